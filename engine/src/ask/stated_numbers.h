// Inside the question reader: what a number written in a question is beyond its own token. It is
// a stated value only when it stands whole and its reading is the only plausible one; written as
// a piece of something the readers do not read ("1.5k", "2^7", "1/0.01", "- 0.5" after a word),
// or where it could mean something else ("3 100 mA": one number, or a count and a value), it is
// no value at all. A value may carry a unit read whole ("10 mV/V", "3 °C/W"), a measure ("20 V
// peak-to-peak"), decibels ("100 dB") or a base named in words ("1010 base 2"); and a number that
// only labels the question or points elsewhere ("Exercise 12:", "(page 12)", "in 2023") is no
// value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ask/forms.h"
#include "ask/read_record.h"
#include "ask/words.h"
#include "pack/records.h"

namespace veltra {

// The tokens first to last as written, a blank where one stood before a token.
std::string written_text(TokenSpan tokens, size_t first, size_t last);

// A number after "^" or "**", with or without its sign: the exponent of a unit ("V^-1", "cm^-3")
// or of a piece ("2^7"), never a value.
bool is_exponent(TokenSpan tokens, size_t at);

struct NumberPiece {
  size_t first;         // the tokens of the whole written thing
  size_t last;
  std::string written;  // as written, for the doubt that names it
  bool comma_only;      // "1,5": only a comma joins it, which a list of numbers may still read
  bool two_readings = false;  // whole, it is one number or two ("3 100")
  bool out_of_range = false;  // whole, it is beyond the range of a double ("1e400", "1e-400")
};

// The number at `at` as a piece of something written around it that no reader reads: glued to a
// word that is no unit ("1.5k", "2R"; ordinals such as "5th" and counts of bits such as "8bit"
// are whole) or to another digit ("1½", "1.2.3", "200'000"), with a multiplier apart ("1.5 k",
// "2 million"; a word that `names` holds and a number follows is a name, as in "62.5 n 12"),
// raised to a power other than a written power of ten ("2^7", "2**7"), in arithmetic with another
// number ("1/0.01", "3-5", "2 x 3", "5 ± 0.1", "3 1/2"), behind a sign written apart from it
// ("of - 0.5", "minus 0.5", "-(0.5)"), with a decimal comma ("1,5") or an exponent written apart
// ("2 E2"), in a hyphenated adjective with its unit ("a 5-V supply"), grouped with other digits
// before a base named in words ("1010 1010 base 2"), or grouped in threes by blanks where it may
// as well be a count and a number ("3 100 mA"; after "=" or ":" one value is written, and a group
// of "000" is no number of its own). Nothing when it stands whole.
std::optional<NumberPiece> number_piece(TokenSpan tokens, size_t at, const WordSet* names = nullptr);

std::string piece_doubt(const NumberPiece& piece);

// A number whose size a double cannot hold: it reads as infinity, or as zero though a digit of it
// is not zero ("1e400", "1e-400").
bool beyond_double_range(const QuestionToken& t);

// The doubt of a list that holds a number beyond the range of a double; nothing for any other.
std::optional<std::string> list_range_doubt(const JsonValue& list);

// The number at `at` is glued by a comma or an apostrophe to the digits before or after it
// ("2,35", "200'000"): a piece of one written number.
bool is_joined_digits(TokenSpan tokens, size_t at);

// The digits of a number written in groups of three, with their separator as written ("3 100").
std::string grouped_text(const QuestionToken& t);

// A number that names no quantity: the number of a page, figure, chapter, example or the like
// ("(page 12)", "see Fig. 3", "#4"), of an item in a list ("2) Vf = 2 V", a lone "[3]"), or a
// year ("asked in 2023", "(2021 exam)"). No reader takes it, and it counts as no value left out.
bool is_reference_number(TokenSpan tokens, size_t at);

// A unit follows the number at `at`: a unit read whole, "%" or "percent", decibels or a unit spelt
// out ("10 kΩ", "85 %", "74 dB", "12 volts").
bool unit_written_after(TokenSpan tokens, size_t at);

// The word that makes the number at `at` point elsewhere ("page" of "page 12", "Eq" of "Eq.
// (3)"), when it is such a number and a word does.
std::optional<size_t> reference_word_of(TokenSpan tokens, size_t at);

// The unit written after the number at `at`, read whole: the longest unit the tokens glued to the
// number spell ("5 V/us", "3 °C/W" read as the thermal resistance 3 K/W, "3 °C per W" likewise),
// or a doubt when more is glued to it than any unit reads ("10 V/div"). Neither when no unit is
// written.
struct WrittenUnit {
  std::optional<ScannedUnit> unit;
  std::optional<std::string> doubt;
};
WrittenUnit read_unit(TokenSpan tokens, size_t at);

// A pure ratio written after the number at `at` as a unit ("10 mV/V", "100 V/mV", "10 kV/V",
// "10000 ppm", "100 ‰"): its scale and the tokens it spans. A percentage keeps its own rule.
struct RatioUnit {
  double scale;
  size_t used;
};
std::optional<RatioUnit> ratio_unit(TokenSpan tokens, size_t at, const std::optional<ScannedUnit>& unit);

// The number x written with a ratio unit of this scale, exact for a scale 10^-k.
double apply_ratio(double x, double scale);

// The measure a value or an input is of; a value of one measure is no value of another. AC
// written alone says no measure, so no input takes such a value.
enum class Measure { None, Peak, PeakToPeak, Rms, Average, AcUnsaid };

struct Qualifier {
  Measure measure;
  std::string written;  // the qualifier as written
  std::string value;    // the value it qualifies, as written
  size_t first = 0;     // its tokens
  size_t last = 0;
};

// The measure written with the value at `at` whose unit spans `extent` tokens, read by its family
// whatever the spelling ("7.07 V r.m.s.", "20 V pk to pk", "0.7 V eff", "20 V (p-p)"): words right
// after them, a unit word that carries it ("20 Vpp", "7.07 Veff"), and, when `before` and the
// value is a voltage or a current, a word shortly before it in its own phrase ("a peak-to-peak
// swing of 20 V"), never for "a peak ... of 100 ohm".
std::optional<Qualifier> value_qualifier(TokenSpan tokens, size_t at, const std::optional<ScannedUnit>& unit,
                                         size_t extent, bool before);

// A voltage or a current: the values a measure can qualify.
bool can_carry_measure(const std::optional<ScannedUnit>& unit);

// The measure an input's meaning names ("peak AC voltage", "rms clock jitter").
Measure input_measure(const InputSpec& input);

std::string qualifier_doubt(const Qualifier& q);

// The decibel word written right after the number at `at` ("100 dB", "-3dB", "10 dBm"), as written.
std::optional<std::string> decibel_word(TokenSpan tokens, size_t at);

// A decibel word of no reference ("dB", "decibels"): the one a number in decibels is written with.
bool is_plain_decibel(std::string_view word);

// The input is a number in decibels: its meaning names dB, and not as what it is not ("a ratio,
// not dB").
bool takes_decibels(const InputSpec& input);

std::string decibel_doubt(TokenSpan tokens, size_t at, const std::string& word);

// A percentage or a ratio unit written for an input in decibels.
std::string not_decibels_doubt(TokenSpan tokens, size_t at, size_t extent, const InputSpec& input);

// A plain integer read in the base a word next to it names ("binary code 1010", "1010 in
// binary", "hex 20", "1010 base 2", "1010 (base two)", "17 radix 8"): its value, nothing when no
// base is named, or a doubt when the number is no number of that base. Only a code takes it.
struct BasedNumber {
  std::optional<double> value;
  std::string text;                   // the value in decimal digits, or the doubt when there is none
  std::optional<size_t> base_number;  // the token of the base written as a number ("base 2")
  std::string written;                // the digits and their base, for the doubt when no code takes them
  size_t first = 0;                   // the tokens of the digits and the words that name the base
  size_t last = 0;
};
std::optional<BasedNumber> number_in_named_base(TokenSpan tokens, size_t at);

// The number at `at` is the base of a base named in words ("2" in "1010 base 2").
bool is_base_number(TokenSpan tokens, size_t at);

// The input takes a code: an integer whose symbol or meaning says "code".
bool takes_code(const InputSpec& input);

std::string code_only_doubt(const BasedNumber& b);

// A unit spelt out in words ("volts", "kilohms", "picofarads"), as its symbol ("V", "kohm",
// "pF"); nothing for any other word.
std::optional<std::string> spelled_unit(std::string_view word);

// A word written as a unit in another case ("kOhm", "OHM", "KHZ"): no unit the readers read, yet
// no word a plain number may stand before.
bool is_miscased_unit(std::string_view text);

// The end of a leading label ("Exercise 12:", "Part (b) 2:", "Homework 7 -", "Problem 3 LED ...",
// "Ex. 7.3 What ...", "#4", "[3]", or the "1." of a list of questions): the number of tokens it
// spans, 0 when the question does not open with one. A label word that `names` holds ("Q") opens
// a label only as a whole number with ":" or ")" after it ("Q 3:"), never "Q 0.707,".
size_t leading_label_end(TokenSpan tokens, const WordSet& names);

// "No. 3", "nr 2", "number 5", "#3": from j after a label's noun, the end of the words that mark
// the number after them; j where none stands there.
size_t label_number_mark_end(TokenSpan tokens, size_t j);

// Drops the marks that only set off what they enclose: backticks anywhere, and quotes or
// emphasis stars written around a name or a value ("**IB** = 40 µA", "RA = '10 kΩ'"). A star
// between numbers is arithmetic and stays; so does a quote that closes nothing. The marks dropped
// are recorded as read.
void drop_enclosing_marks(Tokens& tokens, ReadRecord& record);

// Drops the "> " that opens a line of a quoted, pasted text: before a word or a label, or on every
// line of a quoted message of more than one line. Alone before a number it may bound it, and stays.
void drop_quote_markers(Tokens& tokens, ReadRecord& record);

}  // namespace veltra
