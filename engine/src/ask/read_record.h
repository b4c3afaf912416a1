// Inside the question reader: what read each token of the question, and in what role. Every step
// that uses a token records it there, with the sense it understood the token in; a reading is
// computed only when every token of the question as written has a record. The check decides
// nothing of its own: a word counts as read only where some step understood it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words.h"

namespace veltra {

enum class ReadRole : uint8_t {
  Unread,
  TableWord,       // a word or phrase of the closed table; `why` gives its class
  Mark,            // quotes, brackets, separators, bullets, "=", arrows, emphasis
  Label,           // a label or heading of the question or of a part of it ("Exercise 12:", "(a)")
  Reference,       // a number that points elsewhere, and its word ("(page 12)", "see Fig. 3")
  DateOrTime,      // a date or a time of day ("Tue, 3 Mar 2026", "14:20")
  LabelNumber,     // a number that names a room, a bench, a run, a team ("Bench 7")
  Count,           // a count of the paper or the message ("2 quick questions", "(3 marks)")
  Designator,      // a reference designator or a part number ("(U1)", "LM741CN")
  Greeting,        // a greeting and whom it greets ("Dear Dr. Okafor,")
  SignOff,         // thanks or regards that close the message, and the asker's name
  MessageLine,     // a line a mail program or a reply adds ("Sent from my phone", "Re:")
  Signature,       // a line of the signature under the asker's name ("PCB Design Engineer, Acme Ltd")
  Owner,           // whose circuit or which example ("my", "his notebook"), while there is one
  CapabilityName,  // a run of the capability's name, or a number of it ("555 astable")
  MisspeltName,    // a misspelt word of the capability's name, read as the word it misspells
  Synonym,         // another name of the capability ("free-running" of an astable)
  MeaningNote,     // a note after a symbol that says what the input is, as its meaning says it
  Value,           // a placed value: its number, list or choice
  Unit,            // the unit, measure, decibels or base words of a placed value
  InputName,       // the symbol or a word of the name of the input a placed value was read for
  KindNoun,        // a noun of the kind of a placed value, in its clause ("a 10 nF capacitor")
  AskedPhrase,     // an asking word, or the name of an output in an asked phrase
  DocumentedForm,  // a word of a documented question that the question matches
  Vocabulary,      // a phrase of the relations' vocabulary that the relation reader used
  Repeated,        // a word of an earlier message quoted whole, where it repeats the question's own
};

// The roles a step gives a token by its shape or its place (a line, a name, a date, a label, a
// word of the closed table) and not because the pack writes it there. None of them reads a word
// that can change a value (value_words.h), unless the word stands in a phrase of the closed table
// whose sense is fixed ("Many thanks", "How much", "Hi all"): the record refuses it, so that no
// step, present or future, reads "Sent from the old values" or "Thanks,⏎Bigger Values" as
// harmless. A day word ("Yesterday", "Monday") is a date: of these roles, only a date's reads it.
// The roles the pack's own names give (its names, symbols, meanings, units, asked
// outputs, documented questions, vocabulary) read such a word only where the pack writes it, and
// a quoted earlier message only where it repeats the question's own words, which are read there.
constexpr bool given_by_shape(ReadRole role) {
  switch (role) {
    case ReadRole::TableWord:
    case ReadRole::Mark:
    case ReadRole::Label:
    case ReadRole::Reference:
    case ReadRole::DateOrTime:
    case ReadRole::LabelNumber:
    case ReadRole::Count:
    case ReadRole::Designator:
    case ReadRole::Greeting:
    case ReadRole::SignOff:
    case ReadRole::MessageLine:
    case ReadRole::Signature:
    case ReadRole::Owner:
      return true;
    default:
      return false;
  }
}

// The roles a step gives a line or a name by its shape: a greeting's or a sign-off's name, a mail
// program's line, a header. None of them reads a word that names a quantity, a part or a circuit
// ("RB", "kΩ", "x2", "board"): a name or a device holds none ("Sent from R x2", "Thanks,⏎Bumped
// Board").
constexpr bool read_as_a_name(ReadRole role) {
  return role == ReadRole::Greeting || role == ReadRole::SignOff || role == ReadRole::MessageLine;
}

// ... and a signature's lines, which name no quantity either ("Room 3.14, RB doubled"), though a
// title, a department or a firm names parts as it likes ("PCB Design Engineer", "Dept. of Circuits
// and Systems", "Lab 2.14, Bench 7").
constexpr bool names_no_quantity(ReadRole role) { return read_as_a_name(role) || role == ReadRole::Signature; }

// A role in a word: "table word", "capability name".
std::string_view read_role_name(ReadRole role);

// The model's input symbols, by which a word names a quantity: lower-cased, and as declared.
struct InputSymbols {
  const WordSet* lower = nullptr;
  const WordSet* declared = nullptr;
};

struct TokenRecord {
  ReadRole role = ReadRole::Unread;
  std::string_view why;  // a static text: the table's class, the step's own note
  bool withheld = false;  // left unread whatever reads it later; `why` says why
};

// One record for each token of the question as written; a token is recorded by its place there
// (`QuestionToken::at`), so that every reader records into the same record whatever copy of the
// question it reads. A token keeps the first role recorded for it.
class ReadRecord {
 public:
  ReadRecord() = default;
  // The record of the question as written: which of its words can change a value, or name a
  // quantity (`symbols`, the model's input symbols lower-cased and as declared), is known before
  // any step reads one.
  explicit ReadRecord(TokenSpan written, const InputSymbols& symbols = {});

  void read(const QuestionToken& t, ReadRole role, std::string_view why = {}) {
    TokenRecord& r = records_[t.at];
    if (r.role != ReadRole::Unread || r.withheld || !allowed(t, role)) return;
    r = {role, why};
  }
  // Leaves the token unread whatever a later step reads it as: the owners' step withholds the words
  // that say whose the circuit is where they speak of two. `doubt` says so to the user ("two
  // circuits: my teacher's and mine").
  void withhold(const QuestionToken& t, std::string_view why, std::string doubt = {}) {
    TokenRecord& r = records_[t.at];
    if (r.role != ReadRole::Unread || r.withheld) return;
    r = {ReadRole::Unread, why, true};
    if (!doubt.empty()) doubts_.emplace_back(t.at, std::move(doubt));
  }
  // The tokens [first, end) of a copy of the question.
  void read(TokenSpan tokens, size_t first, size_t end, ReadRole role, std::string_view why = {}) {
    for (size_t k = first; k < end && k < tokens.size(); ++k) read(tokens[k], role, why);
  }

  bool is_read(const QuestionToken& t) const { return records_[t.at].role != ReadRole::Unread; }
  // The token is written as an input's symbol, which names a quantity.
  bool names_a_quantity(const QuestionToken& t) const { return bound_[t.at] == Bound::NamesQuantity; }
  const TokenRecord& at(size_t k) const { return records_[k]; }
  size_t size() const { return records_.size(); }

  // The first token of the question as written that nothing read.
  std::optional<size_t> first_unread() const;

  // What the user is told of the unread token k: why it was withheld, or that it was not read
  // ("'trebled' in 'This was trebled.' was not read").
  std::string doubt(TokenSpan written, size_t k) const;

  // A line for each token of the question as written: the token, then its role and why.
  std::string text(TokenSpan written) const;

 private:
  std::vector<TokenRecord> records_;
  std::vector<std::pair<size_t, std::string>> doubts_;  // of the withheld tokens that say why
  // What binds a word outside a phrase of the closed table: it can change a value; it is a day
  // word, a date read only as one; it names a quantity (an input's symbol), which no name or
  // signature holds, or does so if it is a unit; or it names a part or a circuit, which no name
  // holds.
  enum class Bound : uint8_t { Free, ValueWord, DayWord, NamesQuantity, MaybeUnit, NamesPart };
  std::vector<Bound> bound_;
  static Bound word_bound(TokenSpan tokens, size_t k, const InputSymbols& symbols);
  static Bound list_bound(const QuestionToken& list, const InputSymbols& symbols);
  static bool is_unit_word(const QuestionToken& w);

  bool allowed(const QuestionToken& t, ReadRole role) const {
    switch (bound_[t.at]) {
      case Bound::Free: return true;
      case Bound::ValueWord: return !given_by_shape(role);
      case Bound::DayWord: return !given_by_shape(role) || role == ReadRole::DateOrTime;
      case Bound::NamesQuantity: return !names_no_quantity(role);
      case Bound::MaybeUnit: return !names_no_quantity(role) || !is_unit_word(t);
      case Bound::NamesPart: return !read_as_a_name(role);
    }
    return false;
  }
};

}  // namespace veltra
