// The record of what read each token of a question.
#include "ask/read_record.h"

#include <algorithm>
#include <vector>

#include "ask/clause.h"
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

}  // namespace

ReadRecord::ReadRecord(TokenSpan written) : records_(written.size()), bound_(written.size(), Bound::Free) {
  for (size_t k = 0; k < written.size(); ++k) {
    if (written[k].cls != TokenClass::Word || label_abbreviation(written, k)) continue;
    const Bound bound = holds_value_word(written[k].lower) ? Bound::ValueWord
                        : is_day_word(written[k].lower)    ? Bound::DayWord
                                                           : Bound::Free;
    if (bound != Bound::Free && !in_closed_phrase(written, k)) bound_[k] = bound;
  }
}

std::optional<size_t> ReadRecord::first_unread() const {
  for (size_t k = 0; k < records_.size(); ++k)
    if (records_[k].role == ReadRole::Unread) return k;
  return std::nullopt;
}

std::string ReadRecord::text(TokenSpan written) const {
  std::string out;
  for (size_t k = 0; k < records_.size() && k < written.size(); ++k) {
    out += written[k].text;
    out += '\t';
    out += records_[k].withheld ? "withheld" : read_role_name(records_[k].role);
    if (records_[k].role == ReadRole::Unread && bound_[k] != Bound::Free) {
      out += bound_[k] == Bound::ValueWord ? " (a word that can change a value)" : " (a day, read only as a date)";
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
