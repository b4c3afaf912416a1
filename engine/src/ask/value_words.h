// Inside the question reader: the one list of the words that can change a value wherever they
// stand, by what they do, and the day words, which are dates. Every step that reads a word by its
// shape or its place leaves these words to the record (read_record.h), which refuses them there.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ask/words.h"

namespace veltra {

enum class ValueWordClass : uint8_t {
  Time,         // when a value held: "old", "previous", "after", "now", "originally"
  Amount,       // how much of it: "twice", "half", "ten", "about", "below"
  Comparison,   // how it compares: "bigger", "lower", "highest", "than", "versus"
  Change,       // how it changed: "doubled", "halved", "swapped", "replacing", "tweak"
  Sign,         // its sign: "minus", "negative", "reverse"
  Arithmetic,   // what is made of it: "ratio", "times", "divided", "total"
  Correctness,  // whether it stands: "wrong", "typo", "actually", "instead", "not", "except"
  Another,      // another part or circuit: "other", "another", "different", "same"
};

// The class of a word (lower-cased, in any of its forms: "halving" of "halve", "tenfold" of
// "ten"), if it can change a value.
std::optional<ValueWordClass> value_word_class(std::string_view lower);
inline bool is_value_word(std::string_view lower) { return value_word_class(lower).has_value(); }

// "x2", "2x", "10 x": a mark that scales a value by the number it is written with; a word that can
// change a value, as "twice" is.
bool is_factor_mark(TokenSpan tokens, size_t k);

// A noun of a part, a circuit or a value ("board", "caps", "resistor", "values"): what a value is
// of, which no name of a person or a device holds.
bool is_part_noun(std::string_view lower);

// A word that combines or scales values ("ratio", "difference", "twice"): a capability's name may
// hold one ("difference amplifier"), but alone beside a value it may say how the value is used.
bool is_arithmetic_word(std::string_view word);

// "today", "yesterday", "tomorrow", "Monday", "morning": a day said by its place to today or by
// its name, or a part of a day. A day word is a date, read where a date is read and in no other
// role a step gives by shape; two of them heading the values and the question ("Yesterday: ...
// Today: ...") are two circuits. It is no value word: on its own it says when a message was
// written.
bool is_day_word(std::string_view lower);

}  // namespace veltra
