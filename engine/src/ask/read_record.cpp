// The record of what read each token of a question.
#include "ask/read_record.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ask/clause.h"
#include "ask/no_values.h"
#include "ask/stated_numbers.h"
#include "ask/value_words.h"

namespace veltra {

std::string_view read_role_name(ReadRole role) {
  switch (role) {
    case ReadRole::Unread: return "unread";
    case ReadRole::TableWord: return "table word";
    case ReadRole::Mark: return "mark";
    case ReadRole::Label: return "label";
    case ReadRole::Reference: return "reference";
    case ReadRole::DateOrTime: return "date or time";
    case ReadRole::LabelNumber: return "label number";
    case ReadRole::Count: return "count";
    case ReadRole::Designator: return "designator";
    case ReadRole::Greeting: return "greeting";
    case ReadRole::SignOff: return "sign-off";
    case ReadRole::MessageLine: return "message line";
    case ReadRole::Signature: return "signature";
    case ReadRole::Owner: return "owner";
    case ReadRole::CapabilityName: return "capability name";
    case ReadRole::MisspeltName: return "misspelt name";
    case ReadRole::Synonym: return "synonym";
    case ReadRole::MeaningNote: return "meaning note";
    case ReadRole::Value: return "value";
    case ReadRole::Unit: return "unit";
    case ReadRole::InputName: return "input name";
    case ReadRole::KindNoun: return "kind noun";
    case ReadRole::AskedPhrase: return "asked phrase";
    case ReadRole::DocumentedForm: return "documented form";
    case ReadRole::Vocabulary: return "vocabulary";
    case ReadRole::Repeated: return "repeated";
  }
  return "";
}

namespace {

// The word, or a piece of it between hyphens ("Half-Values"), can change a value.
bool holds_value_word(std::string_view lower) {
  if (is_value_word(lower)) return true;
  if (lower.find('-') == std::string_view::npos) return false;
  const std::vector<std::string_view> pieces = hyphen_pieces(lower);
  return std::any_of(pieces.begin(), pieces.end(), [](std::string_view p) { return !p.empty() && is_value_word(p); });
}

// "Ex. 3", "Ex 3": the short form of "exercise" before its number, where "ex" says "former"
// elsewhere ("ex values").
bool label_abbreviation(TokenSpan t, size_t k) {
  if (t[k].lower != "ex") return false;
  size_t j = k + 1;
  if (j < t.size() && (t[j].text == "." || t[j].text == "#")) ++j;
  return j < t.size() && t[j].cls == TokenClass::Number;
}

// An input's symbol in any case a word is written in: as declared ("Vin", "beta"), in small letters
// ("rb"), with a capital first ("Rb", "Beta") or in capitals ("BETA", "VCC"), camel case aside ("nA"
// is a unit, "iOS" a name); no stop word ("As", "is"). (A symbol declared as a name is, in capitals,
// a title as much: "TA" of "Ta".)
bool is_input_symbol(std::string_view text, std::string_view lower, const InputSymbols& symbols) {
  if (!symbols.lower || text.size() > 12 || !symbols.lower->contains(lower) || is_stop_word(lower)) return false;
  if (text == lower || symbols.declared->contains(text)) return true;
  constexpr auto small = [](char c) { return c >= 'a' && c <= 'z'; };
  constexpr auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  const bool capitals = std::none_of(text.begin(), text.end(), small);
  if (!capitals && std::any_of(text.begin() + 1, text.end(), capital)) return false;
  if (!capitals || symbols.declared->contains(lower)) return true;
  std::array<char, 12> name{};  // the word written as a name: "Ta" of "TA"
  std::transform(text.begin(), text.end(), name.begin(), [&](char c) { return capital(c) ? static_cast<char>(c - 'A' + 'a') : c; });
  name[0] = text[0];
  return !symbols.declared->contains(std::string_view(name.data(), text.size()));
}

// A noun of a part in the name of a firm: "Acme Circuits Ltd", "Printed Circuit Boards Inc".
bool in_firms_name(TokenSpan t, size_t k) {
  if (!written_as_a_name(t[k])) return false;
  for (size_t j = k + 1; j < t.size() && j < k + 4 && !t[j].line_start; ++j)
    if (is_firm_word(t[j].lower)) return true;
  return false;
}

// An initial, a line's key or a piece of an address names nothing, whatever it is written as.
bool names_nothing(TokenSpan t, size_t k) { return initial_at(t, k) || keys_its_line(t, k) || in_address(t, k); }

// A noun of a part, or a piece of a hyphenated word that is one ("bumped-up board").
bool holds_part_noun(std::string_view lower) {
  if (lower.find('-') == std::string_view::npos) return is_part_noun(lower);
  const std::vector<std::string_view> pieces = hyphen_pieces(lower);
  return std::any_of(pieces.begin(), pieces.end(), [](std::string_view p) { return is_part_noun(p); });
}

// The noun of a part at k is a word of a person's name that stands alone on its line ("Chip", "Anna
// Bench", "— Dr. Anna Bench"), or alone after a greeting ("Hi Chip,"), and closes it: one noun, written as a name and as one part, among at most three
// words written as names and their initials and dots, none of which is bound otherwise. ("Chip
// Board", "Upsized Caps", "Bumped Board", "Rb Bench" are no such names.)
bool names_a_person(TokenSpan t, size_t k, const InputSymbols& symbols) {
  if (!written_as_a_name(t[k]) || normalize_word(t[k].lower) != t[k].lower) return false;
  size_t first = k, end = k + 1;
  while (first > 0 && !t[first].line_start) --first;
  while (end < t.size() && !t[end].line_start) ++end;
  if (t[first].text == "-" || t[first].text == "\u2014") ++first;
  // A greeting that is its line whole greets the name ("Hi Chip,", "Dear Anna Bench,").
  if (const size_t greeting = greeting_at(t, first); greeting > k) {
    while (end > greeting && t[end - 1].cls == TokenClass::Punctuation) --end;
    if (greeting < end) return false;
    while (end > k + 1 && t[end - 1].cls == TokenClass::Punctuation) --end;
    while (first < k && (is_value_neutral_word_at(t, first) || (t[first].text == "." && !t[first].spaced))) ++first;
  }
  // (It closes the name, as a surname does: "Diode Backwards", "Chip Blown" say what became of a part.)
  while (end > k + 1 && t[end - 1].cls == TokenClass::Punctuation) --end;
  if (end != k + 1) return false;
  // (A participle before it says so too: "Heated Diode", "Missing Chip".)
  auto participle = [](std::string_view w) { return w.size() > 4 && (w.ends_with("ed") || w.ends_with("ing")); };
  size_t words = 0;
  for (size_t j = first; j < end; ++j) {
    if (t[j].text == "." && j > first && t[j - 1].cls == TokenClass::Word && !t[j].spaced) continue;
    if (!written_as_a_name(t[j]) && !initial_at(t, j)) return false;
    if (++words > 3) return false;
    if (j != k && (holds_value_word(t[j].lower) || is_day_word(t[j].lower) || holds_part_noun(t[j].lower) ||
                   is_input_symbol(t[j].text, t[j].lower, symbols) || participle(t[j].lower)))
      return false;
  }
  return true;
}

}  // namespace

// The word at k names a quantity, a part or a circuit, which no name holds: an input's symbol, a
// noun of a part ("board", "caps"), but in a firm's name ("Acme Circuits Ltd") or a person's
// ("Anna Bench"), or a unit ("kΩ", "mA") where it is written as no name ("Ms", "Pa") and is no
// word of the closed table; whether it is a unit is asked only where a name reads it.
ReadRecord::Bound ReadRecord::word_bound(TokenSpan t, size_t k, const InputSymbols& symbols) {
  const QuestionToken& w = t[k];
  if (holds_value_word(w.lower) || is_factor_mark(t, k)) return Bound::ValueWord;
  if (is_day_word(w.lower)) return Bound::DayWord;
  if (is_input_symbol(w.text, w.lower, symbols)) return names_nothing(t, k) ? Bound::Free : Bound::NamesQuantity;
  if (holds_part_noun(w.lower) && !in_firms_name(t, k))
    return names_nothing(t, k) || names_a_person(t, k, symbols) ? Bound::Free : Bound::NamesPart;
  return w.text.size() > 16 || names_nothing(t, k) ? Bound::Free : Bound::MaybeUnit;
}

// (A word in capitals is a code or a short name, "MA 02115", "ECE", whatever unit it spells.)
bool ReadRecord::is_unit_word(const QuestionToken& w) {
  if (written_as_a_name(w) || in_capitals(w.text) || is_value_neutral_word(w.lower)) return false;
  return parse_unit(w.text).ok() || spelled_unit(w.lower).has_value();
}

ReadRecord::Bound ReadRecord::list_bound(const QuestionToken& list, const InputSymbols& symbols) {
  if (list.text.size() < 2) return Bound::Free;
  const Tokens inner = tokenize_question(std::string_view(list.text).substr(1, list.text.size() - 2));
  bool day = false, quantity = false, part = false;
  for (size_t k = 0; k < inner.size(); ++k) {
    Bound b = Bound::Free;
    if (inner[k].cls == TokenClass::List) b = list_bound(inner[k], symbols);
    else if (inner[k].cls == TokenClass::Word && !in_closed_phrase(inner, k)) b = word_bound(inner, k, symbols);
    if (b == Bound::ValueWord) return b;
    day = day || b == Bound::DayWord;
    quantity = quantity || b == Bound::NamesQuantity || (b == Bound::MaybeUnit && is_unit_word(inner[k]));
    part = part || b == Bound::NamesPart;
  }
  return day ? Bound::DayWord : quantity ? Bound::NamesQuantity : part ? Bound::NamesPart : Bound::Free;
}

ReadRecord::ReadRecord(TokenSpan written, const InputSymbols& symbols)
    : records_(written.size()), bound_(written.size(), Bound::Free) {
  for (size_t k = 0; k < written.size(); ++k) {
    const QuestionToken& w = written[k];
    Bound bound = Bound::Free;
    if (w.cls == TokenClass::List) {
      bound = list_bound(w, symbols);  // "[doubled, halved]": the words inside are read as any
    } else if (w.cls == TokenClass::Word && !label_abbreviation(written, k)) {
      bound = word_bound(written, k, symbols);
    }
    // (A phrase of the table frees a word that changes a value or is a day, "Many thanks", "Good
    // morning"; no phrase of it holds a word that names a quantity.)
    if (bound == Bound::MaybeUnit || bound == Bound::NamesQuantity || bound == Bound::NamesPart ||
        (bound != Bound::Free && !in_closed_phrase(written, k)))
      bound_[k] = bound;
  }
}

std::optional<size_t> ReadRecord::first_unread() const {
  for (size_t k = 0; k < records_.size(); ++k)
    if (records_[k].role == ReadRole::Unread) return k;
  return std::nullopt;
}

std::string ReadRecord::doubt(TokenSpan written, size_t k) const {
  for (const auto& [at, doubt] : doubts_)
    if (at == k) return doubt;
  return unread_token_doubt(written, k);
}

std::string ReadRecord::text(TokenSpan written) const {
  std::string out;
  for (size_t k = 0; k < records_.size() && k < written.size(); ++k) {
    out += written[k].text;
    out += '\t';
    out += records_[k].withheld ? "withheld" : read_role_name(records_[k].role);
    if (records_[k].role == ReadRole::Unread && bound_[k] != Bound::Free && bound_[k] != Bound::MaybeUnit) {
      out += bound_[k] == Bound::ValueWord       ? " (a word that can change a value)"
             : bound_[k] == Bound::DayWord       ? " (a day, read only as a date)"
             : bound_[k] == Bound::NamesQuantity ? " (names a quantity, which no name or signature holds)"
                                                 : " (names a part or a circuit, which no name holds)";
    } else if (!records_[k].why.empty()) {
      out += " (";
      out += records_[k].why;
      out += ')';
    }
    out += '\n';
  }
  return out;
}

}  // namespace veltra
