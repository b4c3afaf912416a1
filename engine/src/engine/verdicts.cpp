// The sentences that tell a user why a relation has no single value for the asked quantity: the
// quantity in words and by its symbol, the offending value with its unit, and what to check.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

#include "engine/formula.h"
#include "lib/utf8.h"
#include "num/num.h"

namespace veltra {
namespace {

// Closing sentence shared by the root-sign, no-real-value and out-of-range-sign sentences, all of
// which blame the inputs taken together rather than one of them.
constexpr std::string_view CANNOT_ALL_HOLD = "These inputs cannot all hold at once: check each value and its unit.";

// Returns the first symbol whose name matches exactly, or nullptr. A null result makes choose_root
// return empty text and needed_quantities leave the description and unit blank.
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return &s;
  return nullptr;
}

// Gives an empty unit for a kind the model lacks, so sentences then show the bare number.
std::string kind_unit(const Model& model, std::string_view kind_name) {
  const QuantityKind* kind = find_kind(model, kind_name);
  return kind ? kind->unit : std::string();
}

std::string spaced(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// Uses the description when there is one; otherwise the kind with underscores turned to blanks.
std::string quantity_phrase(const RelationSymbol& s) { return s.desc.empty() ? spaced(s.kind) : s.desc; }

// Any sign other than these two, including none, is worded "valid".
std::string_view sign_wording(std::string_view sign) {
  if (sign == "positive") return "greater than zero";
  if (sign == "nonnegative") return "zero or more";
  return "valid";
}

// floor(log10) as a whole number: -320.2 gives -321.
std::string decade_text(double log10) {
  std::array<char, 32> buf;
  // Flooring before printing with zero fraction digits keeps the exponent from rounding up. The
  // buffer is not zero-terminated, so r.ptr marks where the digits end.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::floor(log10), std::chars_format::fixed, 0);
  return std::string(buf.data(), r.ptr);
}

// The symbol a verdict is about: the stated symbol of a sign violation, else the target.
std::string_view verdict_symbol(const SolveFailure& verdict) {
  // Every alternative other than GivenSignViolation must carry a target member, or this visit does
  // not compile.
  return std::visit(
      [](const auto& v) -> std::string_view {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, GivenSignViolation>) {
          return v.symbol;
        } else {
          return v.target;
        }
      },
      verdict);
}

// What every sentence needs of its symbol.
struct Wording {
  std::string name;    // the symbol
  std::string phrase;  // the quantity in words
  std::string_view sign;
  std::string unit;
  // Passing an empty number yields just " unit", or nothing for a plain number, so it can follow
  // "1e310".
  std::string suffix() const { return with_unit(std::string(), unit); }
};

std::string sentence(const Wording& w, const GivenSignViolation& v, const TextMap<std::string>& text_map) {
  auto stated = text_map.find(w.name);
  // The user's own text for the input is preferred. Only when it is absent is the SI value
  // rewritten to four significant digits with the kind's unit.
  const std::string given = stated != text_map.end() ? stated->second : value_with_unit_text(v.value, w.unit);
  return w.phrase + " (" + w.name + ") must be " + std::string(w.sign) + ", but it was given as " + given +
         ". Check this input.";
}

std::string sentence(const Wording& w, const RootSignViolation& v, const TextMap<std::string>&) {
  // Only the first sign-violating value is quoted; an empty list gives an empty sentence.
  if (v.values.empty()) return {};
  return "with these inputs, " + w.phrase + " (" + w.name + ") would come out as " +
         value_with_unit_text(v.values.front(), w.unit) + ", which is impossible: it must be " + std::string(w.sign) +
         ". " + std::string(CANNOT_ALL_HOLD);
}

std::string sentence(const Wording& w, const NoRealValue&, const TextMap<std::string>&) {
  return "with these inputs, no real value of " + w.phrase + " (" + w.name +
         ") satisfies the formula (it would need, for example, the square root or logarithm of a negative number, "
         "or a division by zero). " +
         std::string(CANNOT_ALL_HOLD);
}

std::string sentence(const Wording& w, const SeveralValues& v, const TextMap<std::string>&) {
  if (v.values.empty()) return {};
  std::vector<std::string> texts;
  texts.reserve(v.values.size());
  // Every candidate is quoted, each with the unit, and their count leads the sentence.
  for (double x : v.values) texts.push_back(value_with_unit_text(x, w.unit));
  return "these inputs allow " + std::to_string(v.values.size()) + " values of " + w.phrase + " (" + w.name +
         "): " + join_str_slices(texts, ", ") +
         ". The formula alone cannot choose between them; use a capability or a condition that tells them apart.";
}

std::string sentence(const Wording& w, const OutOfRange& v, const TextMap<std::string>&) {
  // With log10 = 310.4 and unit "m" this reads "comes out at about 1e310 m".
  std::string m = "with these inputs, " + w.phrase + " (" + w.name + ") comes out at about 1e" +
                  decade_text(v.log10) + w.suffix();
  // The sign of the exponent alone picks the wording: zero or more means too large, negative means
  // effectively zero.
  if (v.log10 >= 0) return m + ", larger than the largest number this program can represent (about 1e308).";
  return m + ", smaller than the smallest number this program can represent (about 1e-308): it is effectively zero.";
}

std::string sentence(const Wording& w, const NoDigits&, const TextMap<std::string>&) {
  return "with these inputs " + w.phrase + " (" + w.name +
         ") cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the result "
         "survives in double precision. Check each value and its unit.";
}

std::string sentence(const Wording& w, const OutOfRangeSignViolation& v, const TextMap<std::string>&) {
  // The minus sign comes from the recorded sign, so a value of about -1e310 reads as such.
  return "with these inputs, " + w.phrase + " (" + w.name + ") would come out at about " +
         (v.sign < 0 ? "-" : "") + "1e" + decade_text(v.log10) + w.suffix() + ", which is impossible: it must be " +
         std::string(w.sign) + ". " + std::string(CANNOT_ALL_HOLD);
}

}  // namespace

std::string value_with_unit_text(double number, std::string_view unit) {
  // Four significant digits, the precision used in every verdict sentence.
  return with_unit(format_significant(number, 4), unit);
}

std::string choose_root(const std::vector<RelationSymbol>& symbols, const Model& model, const SolveFailure& verdict,
                        const TextMap<std::string>& text_map) {
  // A verdict naming a symbol the relation does not have gives empty text.
  const RelationSymbol* s = find_symbol(symbols, verdict_symbol(verdict));
  if (!s) return {};
  // The wording is built once; the visit then picks the sentence overload matching the failure's
  // type.
  const Wording w{s->name, quantity_phrase(*s), sign_wording(s->sign), kind_unit(model, s->kind)};
  return std::visit([&](const auto& v) { return sentence(w, v, text_map); }, verdict);
}

std::vector<std::string> candidate_texts(const std::vector<double>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  // Six significant digits and no unit, unlike the four-digit values inside sentences.
  for (double x : values) texts.push_back(format_significant(x, 6));
  return texts;
}

std::vector<std::string> needed_quantities(const std::vector<std::string>& names,
                                           const std::vector<RelationSymbol>& symbols, const Model& model) {
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const std::string& name : names) {
    const RelationSymbol* s = find_symbol(symbols, name);
    // Underscores stay: the kind is shown as the pack names it.
    const std::string what = !s ? std::string() : s->desc.empty() ? s->kind : s->desc;
    // Each entry has the form "name (description or kind, unit)"; an unknown symbol gives "name (,
    // )".
    texts.push_back(name + " (" + what + ", " + (s ? kind_unit(model, s->kind) : std::string()) + ")");
  }
  return texts;
}

std::vector<std::string> example_assignments(const std::vector<RelationSymbol>& symbols, const Model& model,
                                             std::string_view left_out) {
  std::vector<std::string> texts;
  texts.reserve(symbols.size());
  for (const RelationSymbol& s : symbols) {
    if (s.name == left_out) continue;
    // One template per symbol, skipping left_out, e.g. a symbol m of a kind in kg gives "m='...
    // kg'"; a plain number leaves a blank before the quote.
    texts.push_back(s.name + "='... " + kind_unit(model, s.kind) + "'");
  }
  return texts;
}

}  // namespace veltra
