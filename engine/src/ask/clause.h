// Inside the question reader: the clause of a stated value, and the words that may stand in it.
//
// The one rule every placed value answers to:
// - A value is tied to an input only by a name that names that input alone: its symbol, or words
//   of its name that tell it from every other input and output. A kind or part noun alone ("the
//   voltage", "the resistor") names no input; a hyphenated name word counts whole and in its
//   order ("source-gate" is not "gate-source").
// - Every token of the clause is read: the input's own names, a joiner, the number, its unit, a
//   qualifier the input takes, a kind or part noun of the value's own kind ("a 10 nF capacitor"),
//   the capability's name or the asked quantity written as names, a designator, or a word or
//   phrase of the one closed list, which cannot change a value. Any other token, a word that names
//   another quantity ("capacitor" in "the capacitor voltage") included, leaves the value for the
//   user to fill in, and the doubt names it.
// - The clause runs out to the separators (a comma, a semicolon, a full stop, "and", a dash
//   written apart, the asked clause), to a word that opens a given ("with", "if" ...) or to what
//   names or states another value; joiners, articles and relative words ("of", "the", "which")
//   end nothing. A stretch after a separator that holds neither a value nor a name is still the
//   value's (", doubled", "; which we halve").
// - Every other mention of the input, with a number or without ("if RB is doubled"), is read the
//   same way.
// - A value of the same kind right beside it that no name claims (a correction, a second
//   spelling, the other end of a range) leaves both unplaced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words.h"
#include "units/units.h"

namespace veltra {

// The words of a name written in words (an input's meaning, a capability's name): every word,
// stop words and hyphenated ones whole included, and its marks ("+", "/"). A note in parentheses
// counts only when it is another name ("natural (cutoff) frequency"), not an explanation ("diode
// voltage (negative for reverse bias)"), and the name ends at its first comma or semicolon; with
// `notes_too` all of the text counts.
WordSet name_words(std::string_view text, bool notes_too = false);

// The word (lower-cased) is a word of the name: whole, as another form of a long one
// ("dissipation" of "dissipated", "quantization" of "quantisation"), or a hyphenated word whose
// pieces stand in that order in a hyphenated word of the name or are each a word of it.
bool names_word(const WordSet& set, std::string_view lower);

// The same for the token at k, which may also be a piece of a hyphenated word of the name written
// apart, with the other pieces beside it in their order ("gate source voltage").
bool names_word_at(const WordSet& set, TokenSpan tokens, size_t k);

// The unit of the kind a kind or part noun names ("voltage" V, "resistor" ohm); nullptr for any
// other word.
const Unit* noun_kind(std::string_view lower);

// "NE555", "LM741", "MCP6002", "2N3904", "1N4148": a part number, which designates a part and
// states nothing.
bool is_part_number(const QuestionToken& t);

// The word at k asks: an asking word, but not "which" relating to what stands before it (", which
// we double", "of which half"), "give or take", one before a number, "=" or ":", or one an article
// makes a noun ("a find").
bool asks_at(TokenSpan tokens, size_t k);

// The word opens a given or the next phrase ("when", "with", "for", "and"), as the closed list says;
// "at", "by", "from" join a name to a value and may stand inside a name ("delay at each node").
bool has_role_opening(std::string_view lower);

// A word that combines or scales values ("ratio", "difference", "twice").
bool is_arithmetic_word(std::string_view word);

// A word that cannot change the value it stands beside: the one closed list of them.
bool is_value_neutral_word(std::string_view lower);

// The word at k is on that list where it stands ("to" only in "set to", "equal to" ...).
bool is_value_neutral_word_at(TokenSpan tokens, size_t k);

// What the placing reader knows of the tokens around one value.
class ClauseNames {
 public:
  virtual ~ClauseNames() = default;
  // The token names the value's own input: its symbol, or a word of its name.
  virtual bool is_own_name(size_t k) const = 0;
  // The token is the input's own symbol, as distinct from a word of its name.
  virtual bool is_own_symbol(size_t k) const = 0;
  // The token is written as the symbol of another input: the value's clause ends before it.
  virtual bool is_other_name(size_t k) const = 0;
  // The word is a word of another input's name ("input" of "input voltage"), no stop word.
  virtual bool is_other_input_word(size_t k) const = 0;
  // The word names anything the question may speak of: an input, an output, the circuit.
  virtual bool names_anything(size_t k) const = 0;
  // The token belongs to another value written before this one (its unit: "0.5 V/us at 10 V").
  virtual bool is_other_value(size_t k) const = 0;
  // The word names an input or an output of the capability.
  virtual bool names_a_quantity(size_t k) const = 0;
  // The word names the circuit the question is about ("ADC" of "a 10-bit ADC").
  virtual bool names_the_circuit(size_t k) const = 0;
  // The token designates a part: a part number, or a reference designator in parentheses ("(U1)").
  virtual bool is_designator(size_t k) const = 0;
  // The word is a word of the asked quantity's name ("closed-loop gain").
  virtual bool names_the_asked(size_t k) const = 0;
  // The token was read with the value: a qualifier it carries that the input accepts, the words
  // of the base its digits are in.
  virtual bool is_read_with_value(size_t k) const = 0;
  // The words (lower-cased, as written) tell the input from every other input of the value's
  // kind (whose unit tells the others apart), or with `any_kind` from every other input.
  virtual bool tell_apart(const std::vector<std::string>& words, bool any_kind) const = 0;
  // The dimension of the value's kind; nullptr for a plain number, a list or a choice.
  virtual const Dimension* value_dimension() const = 0;
  // The number at k, or the number whose unit k is, is placed on another input.
  virtual bool is_placed_value(size_t k) const = 0;
  // ... and is of the value's own kind (both plain, or units of one dimension).
  virtual bool is_value_of_kind(size_t k) const = 0;
  // The words (lower-cased) are all the words of the input's name ("resistance").
  virtual bool is_whole_name(const std::vector<std::string>& words) const = 0;
  // Some input of the capability is a temperature ("at room temperature" may then state it).
  virtual bool takes_temperature() const = 0;
};

struct ValueTokens {
  size_t name_first;  // the name the reader read the value after ("Vin" of "Vin = V0 = 1 V"), else `first`
  size_t first;       // the number (or list, or the words of a choice)
  size_t last;        // its last token: unit, measure or base words after it
  bool choice = false;  // a choice written in words, which names itself
};

struct ClauseVerdict {
  std::optional<size_t> unread;  // the token nearest the value that nothing accounts for
  bool tied = false;             // the clause names the input
  size_t first = 0, last = 0;    // the tokens the walks read
};

// Walks the value's clause both ways and accounts for each token in it.
ClauseVerdict judge_value_clause(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names);

// Reads the clause of a mention of the input that states no value, its symbol or the words of its
// name from `first` to `last` ("if RB is doubled", "halve the timing resistor"): the token
// nothing accounts for, if any. Words that do not name the input alone mention nothing, unless
// they stand away from every value: then they mention each input they name.
enum class MentionPlace { InAValuesClause, OutsideClauses, AwayFromValues };
std::optional<size_t> judge_mention(TokenSpan tokens, size_t first, size_t last, const ClauseNames& names,
                                    MentionPlace place);

// The doubt of a value left unplaced by its clause: "'reverse' after VD = 2 V was not read, so
// VD is left for you to fill in".
// The unread text runs from `verdict.unread` to `unread_last` when that is later (a value and
// its unit).
std::string clause_doubt(TokenSpan tokens, const ValueTokens& value, const ClauseVerdict& verdict,
                         std::string_view symbol, size_t unread_last = 0);

// The doubt of a mention of the input whose clause holds an unread token: "'doubled' after RB
// was not read, so RB is left for you to fill in".
std::string mention_doubt(TokenSpan tokens, size_t first, size_t last, size_t unread, std::string_view symbol);

}  // namespace veltra
