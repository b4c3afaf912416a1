// Inside the question reader: what a number written in a question is beyond its own token. It is
// a stated value only when it stands whole; written as a piece of something the readers do not
// read ("1.5k", "2^7", "1/0.01", "- 0.5" after a word), it is no value at all. A value may carry
// a measure ("20 V peak-to-peak"), decibels ("100 dB") or a base named in words ("binary code
// 1010"); and the number of a leading label ("Exercise 12:") is no value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ask/words.h"
#include "pack/records.h"

namespace veltra {

// A number after "^" or "**", with or without its sign: the exponent of a unit ("V^-1", "cm^-3")
// or of a piece ("2^7"), never a value.
bool is_exponent(TokenSpan tokens, size_t at);

struct NumberPiece {
  size_t first;         // the tokens of the whole written thing
  size_t last;
  std::string written;  // as written, for the doubt that names it
  bool comma_only;      // "1,5": only a comma joins it, which a list of numbers may still read
};

// The number at `at` as a piece of something written around it that no reader reads: glued to a
// word that is no unit ("1.5k", "2R"; ordinals such as "5th" are whole) or to another digit
// ("1½", "1.2.3", "200'000"), with a multiplier apart ("1.5 k", "2 million"), raised to a power
// other than a written power of ten ("2^7", "2**7"), in arithmetic with another number
// ("1/0.01", "3-5", "2 x 3", "5 ± 0.1", "3 1/2"), behind a sign written apart from it
// ("of - 0.5", "minus 0.5", "-(0.5)"), with a decimal comma ("1,5") or an exponent written apart
// ("2 E2"). Nothing when it stands whole.
std::optional<NumberPiece> number_piece(TokenSpan tokens, size_t at);

std::string piece_doubt(const NumberPiece& piece);

// The measure a value or an input is of; a value of one measure is no value of another.
enum class Measure { None, Peak, PeakToPeak, Rms, Average };

struct Qualifier {
  Measure measure;
  std::string written;  // the qualifier as written
  std::string value;    // the value it qualifies, as written
};

// The measure written with the value at `at` whose unit spans `extent` tokens: a word right after
// them ("20 V p-p", "7.07 V rms"), a unit word that carries it ("20 Vpp"), and, when `before`, a
// word shortly before it in its own phrase ("a peak-to-peak swing of 20 V").
std::optional<Qualifier> value_qualifier(TokenSpan tokens, size_t at, size_t extent, bool before);

// The measure an input's meaning names ("peak AC voltage", "rms clock jitter").
Measure input_measure(const InputSpec& input);

std::string qualifier_doubt(const Qualifier& q);

// The decibel word written right after the number at `at` ("100 dB", "-3dB", "10 dBm"), as written.
std::optional<std::string> decibel_word(TokenSpan tokens, size_t at);

// The input is a number in decibels: its meaning names dB, and not as what it is not ("a ratio,
// not dB").
bool takes_decibels(const InputSpec& input);

std::string decibel_doubt(TokenSpan tokens, size_t at, const std::string& word);

// A plain integer read in the base a word next to it names ("binary code 1010", "1010 in
// binary", "hex 20"): its value, nothing when no base is named, or a doubt when the number is no
// number of that base.
struct BasedNumber {
  std::optional<double> value;
  std::string text;                   // the value in decimal digits, or the doubt when there is none
  std::optional<size_t> base_number;  // the token of the base written as a number ("base 2")
};
std::optional<BasedNumber> number_in_named_base(TokenSpan tokens, size_t at);

// The end of a leading label ("Exercise 12:", "Part (b) 2:", "Homework 7 -", "Rev 2:", or the
// "1." of a list of questions): the number of tokens it spans, 0 when the question does not open
// with one.
size_t leading_label_end(TokenSpan tokens);

}  // namespace veltra
