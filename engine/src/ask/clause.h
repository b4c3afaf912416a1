// Inside the question reader: the clause of a stated value, and the words that may stand in it.
// A value is placed on an input only when every token of its clause is accounted for: the
// input's own symbol or name words, a joiner, the number, its unit, a qualifier the input
// accepts, or a word that cannot change a value. Any other token, known to the reader or not,
// leaves the value for the user to fill in: a word that may change the value ("reverse", "two",
// "max") is never passed over, however it is spelt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ask/words.h"

namespace veltra {

// The words of a name written in words (an input's meaning, a capability's name): every word,
// stop words and the pieces of hyphenated ones included, and its marks ("+", "/"). A note in
// parentheses counts only when it is another name ("natural (cutoff) frequency"), not an
// explanation ("diode voltage (negative for reverse bias)"), and the name ends at its first comma
// or semicolon; with `notes_too` all of the text counts.
WordSet name_words(std::string_view text, bool notes_too = false);

// The word (lower-cased) is a word of the name: whole, as another form of a long one
// ("dissipation" of "dissipated", "quantization" of "quantisation"), or every piece of it when
// hyphenated ("zero-bias", not "Vp-p").
bool names_word(const WordSet& set, std::string_view lower);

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
  // The word names the circuit the question is about ("ADC" of "a 10-bit ADC").
  virtual bool names_the_circuit(size_t k) const = 0;
  // The token was read with the value: a qualifier it carries that the input accepts, the words
  // of the base its digits are in.
  virtual bool is_read_with_value(size_t k) const = 0;
};

struct ValueTokens {
  size_t name_first;  // the name the reader read the value after ("Vin" of "Vin = V0 = 1 V"), else `first`
  size_t first;       // the number (or list)
  size_t last;        // its last token: unit, measure or base words after it
};

struct ClauseVerdict {
  std::optional<size_t> unread;  // the token nearest the value that nothing accounts for
  bool tied = false;             // the clause names the input
};

// Walks the value's clause both ways, up to the separators on either side (a comma, a semicolon,
// a full stop, "and", a dash written apart, the asked clause, a word that opens a clause, another
// input's symbol, the words that name the next value), and accounts for each token in it.
ClauseVerdict judge_value_clause(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names);

// The doubt of a value left unplaced by its clause: "'reverse' after VD = 2 V was not read, so
// VD is left for you to fill in".
// The unread text runs from `verdict.unread` to `unread_last` when that is later (a value and
// its unit).
std::string clause_doubt(TokenSpan tokens, const ValueTokens& value, const ClauseVerdict& verdict,
                         std::string_view symbol, size_t unread_last = 0);

}  // namespace veltra
