/*
 * Fills a template's {prefix:name} placeholders from a JSON context and turns JSON values into
 * display text. render_explanation copies text up to each "{", asks parse_placeholder whether a
 * known prefix, a colon, a name and a "}" follow, and hands a match to fill. fill looks the name
 * up in "inputs", "outputs" or outputs before inputs, as the prefix's rule says, and writes the
 * value through format_display_value with the entry's unit after it, or the unit alone. Scanning
 * always reaches the end, but a single failed placeholder makes the whole render give nothing.
 */
#include "explain/explain.h"

#include <array>
#include <cmath>
#include <limits>

#include "num/num.h"

namespace veltra {
namespace {

// Where each prefix looks its name up, and whether it writes the value or the unit alone.
enum class Lookup { Inputs, Outputs, OutputsThenInputs };
// unit_only marks the prefix that writes just the entry's unit text, and fails when the entry has
// no unit.
struct PrefixRule {
  std::string_view prefix;
  Lookup lookup;
  bool unit_only;
};
constexpr std::array<PrefixRule, 4> PREFIXES{{
    {"in", Lookup::Inputs, false},
    {"out", Lookup::Outputs, false},
    {"val", Lookup::OutputsThenInputs, false},
    {"unit", Lookup::OutputsThenInputs, true},
}};

// Gives a pointer into the static table, or nullptr for an unknown prefix; parse_placeholder
// rejects those, so every Placeholder it returns has a rule.
const PrefixRule* find_prefix(std::string_view prefix) {
  for (const PrefixRule& r : PREFIXES)
    if (r.prefix == prefix) return &r;
  return nullptr;
}

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// An identifier: a letter or underscore, then letters, digits or underscores. For example "RA" and
// "_x1" pass; "2x", "a b" and "" fail.
bool is_name(std::string_view s) {
  if (s.empty() || !is_name_start(s.front())) return false;
  for (char c : s)
    if (!is_name_char(c)) return false;
  return true;
}

// A member that is missing or no object counts as an empty object.
const JsonValue* entry_in(const JsonValue& context, std::string_view group, std::string_view name) {
  // A context without the group, or with a group that is not an object, gives nullptr just as a
  // missing name does.
  const JsonValue* members = context.find(group);
  if (!members || !members->is_object()) return nullptr;
  return members->find(name);
}

const JsonValue* find_entry(const JsonValue& context, Lookup lookup, std::string_view name) {
  switch (lookup) {
    case Lookup::Inputs: return entry_in(context, "inputs", name);
    case Lookup::Outputs: return entry_in(context, "outputs", name);
    case Lookup::OutputsThenInputs:
      // An output of that name is final, whatever it holds.
      if (const JsonValue* e = entry_in(context, "outputs", name)) return e;
      // Inputs are reached only when outputs has no member of that name.
      return entry_in(context, "inputs", name);
  }
  return nullptr;
}

// The dimensionless unit "1" is not shown.
std::string entry_unit(const JsonValue& entry) {
  // A string unit is used as it stands, any other non-null JSON is written as JSON text, and a
  // missing or null unit is empty.
  const JsonValue* unit = entry.find("unit");
  std::string text;
  if (unit && unit->is_string()) {
    text = unit->as_string();
  } else if (unit && !unit->is_null()) {
    text = write_json(*unit);
  }
  // Both the string "1" and the number 1 end here as "1", so neither is shown.
  if (text == "1") text.clear();
  return text;
}

std::optional<std::string> fill(const JsonValue& context, const Placeholder& p) {
  // rule is never null here, because p came from parse_placeholder, which accepts only prefixes in
  // PREFIXES.
  const PrefixRule* rule = find_prefix(p.prefix);
  const JsonValue* entry = find_entry(context, rule->lookup, p.name);
  if (!entry || !entry->is_object()) return std::nullopt;
  std::string unit = entry_unit(*entry);
  if (rule->unit_only) {
    // An entry without a unit makes a {unit:...} placeholder fail, and with it the whole render.
    if (unit.empty()) return std::nullopt;
    return unit;
  }
  const JsonValue* value = entry->find("value");
  if (!value) return std::nullopt;
  std::optional<std::string> text = format_display_value(*value);
  if (!text) return std::nullopt;
  // For example value 3.5 and unit "m" give "3.5 m"; an empty unit adds no trailing space.
  if (!unit.empty()) text->append(" ").append(unit);
  return text;
}

std::optional<double> number_value(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  return json_number_to_f64(v.number_text());
}

// Text with ".", "e" or "E" is read as a double and cut to six significant digits; text that
// cannot be read goes on as NaN. Integer text is returned verbatim, so "12345678901234567890"
// keeps all its digits.
std::optional<std::string> format_number(const std::string& text) {
  if (text.find_first_of(".eE") != std::string::npos) {
    const double x = json_number_to_f64(text).value_or(std::numeric_limits<double>::quiet_NaN());
    return format_significant(x, 6);
  }
  // An integer keeps every digit, whatever its length.
  if (text == "-0") return std::string("0");
  return text;
}

// {"re", "im"} as '1.5 - 2i'; nothing when a part is no number.
std::optional<std::string> format_complex(const JsonValue& re, const JsonValue& im) {
  std::optional<double> x = number_value(re);
  std::optional<double> y = number_value(im);
  if (!x || !y) return std::nullopt;
  // A negative zero imaginary part counts as negative: re 1.5 and im -2 give "1.5 - 2i", im -0.0
  // gives "1.5 - 0i".
  const bool negative = *y < 0 || (*y == 0 && std::signbit(*y));
  return format_significant(*x, 6) + (negative ? " - " : " + ") + format_significant(std::fabs(*y), 6) + "i";
}

}  // namespace

// text starts just after the "{". For "out:T} K", the prefix is "out", the name is "T" and the
// length is 6. Everything before the first colon must be a known prefix, so "{ in:x}" fails.
std::optional<Placeholder> parse_placeholder(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = text.substr(0, colon);
  if (!find_prefix(prefix)) return std::nullopt;
  // The name runs to the first "}" after the colon and must be a whole name, so "in:a b}" fails.
  const size_t close = text.find('}', colon + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = text.substr(colon + 1, close - colon - 1);
  if (!is_name(name)) return std::nullopt;
  return Placeholder{prefix, name, close + 1};
}

std::optional<std::string> render_explanation(std::string_view template_text, const JsonValue& context) {
  std::string out;
  bool failed = false;
  std::string_view rest = template_text;
  for (;;) {
    const size_t open = rest.find('{');
    if (open == std::string_view::npos) {
      out.append(rest);
      break;
    }
    out.append(rest.substr(0, open));
    // Drops the copied text and the "{" itself; a Placeholder's length is counted from there.
    rest.remove_prefix(open + 1);
    std::optional<Placeholder> p = parse_placeholder(rest);
    if (!p) {
      // Not a placeholder: the brace is text, and what follows it is scanned again.
      out.push_back('{');
      // Only the brace is consumed, so "{{in:x}" writes "{" and then fills the placeholder that
      // follows.
      continue;
    }
    // Scanning goes on past a placeholder that cannot be filled; the whole text is dropped at the end.
    if (std::optional<std::string> text = fill(context, *p)) {
      out.append(*text);
    } else {
      failed = true;
    }
    rest.remove_prefix(p->length);
  }
  if (failed) return std::nullopt;
  return out;
}

// Recurses through arrays and objects, so a null at any depth makes the whole value fail.
std::optional<std::string> format_display_value(const JsonValue& value) {
  switch (value.type()) {
    case JsonType::Null: return std::nullopt;
    case JsonType::Bool: return std::string(value.as_bool() ? "yes" : "no");
    case JsonType::Number: return format_number(value.number_text());
    case JsonType::String: return value.as_string();
    case JsonType::Array: {
      std::string out = "[";
      bool first = true;
      for (const JsonValue& item : value.items()) {
        std::optional<std::string> text = format_display_value(item);
        if (!text) return std::nullopt;
        if (!first) out.append(", ");
        first = false;
        out.append(*text);
      }
      out.push_back(']');
      return out;
    }
    case JsonType::Object: {
      const JsonObject& members = value.members();
      // Only an object of exactly two members named "re" and "im" is a complex number; if either
      // part is not a number, the result is nothing and the general object form is not tried.
      if (members.size() == 2) {
        const JsonValue* re = nullptr;
        const JsonValue* im = nullptr;
        for (const JsonMember& m : members) {
          if (m.key == "re") re = &m.value;
          if (m.key == "im") im = &m.value;
        }
        if (re && im) return format_complex(*re, *im);
      }
      std::string out = "{";
      bool first = true;
      for (const JsonMember& m : members) {
        std::optional<std::string> text = format_display_value(m.value);
        if (!text) return std::nullopt;
        if (!first) out.append(", ");
        first = false;
        // Keys are written without quotes, so {"a":1,"b":true} shows as "{a: 1, b: yes}".
        out.append(m.key).append(": ").append(*text);
      }
      out.push_back('}');
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace veltra
