// What a written number is beyond its token: a whole value or a piece of something written
// around it, the measure, decibels or base written with it, and a question's leading label.
#include "ask/stated_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ask/clause.h"
#include "ask/forms.h"
#include "ask/no_values.h"
#include "ask/phrases.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"
#include "units/units.h"

namespace veltra {

namespace {

bool is_sign_mark(const QuestionToken& t) {
  return t.cls == TokenClass::Punctuation && (t.text == "-" || t.text == "+");
}

// Marks that make two numbers one expression ("1/0.01", "2*3", "3-5", "5 ± 0.1").
bool is_operator_mark(const QuestionToken& t) {
  if (t.cls != TokenClass::Punctuation) return false;
  return t.text == "\u00b1" ||
         (t.text.size() == 1 && std::string_view("/*-+").find(t.text[0]) != std::string_view::npos);
}

// Marks that join digits with nothing around them: "1,5" (a decimal comma), "200'000".
bool is_digit_joiner(const QuestionToken& t) { return t.text == "," || t.text == "'"; }

constexpr std::string_view OPERATOR_WORDS[] = {"x", "times", "plus", "minus", "over"};
// A multiplier written apart from its number ("1.5 k", "2 million"): no unit, so no value as
// written.
constexpr std::string_view MULTIPLIER_WORDS[] = {"k",     "m",     "g",     "t",     "u",     "\u00b5",
                                                 "\u03bc", "n",     "p",     "f",     "meg",   "kilo",
                                                 "mega",  "giga",  "milli", "micro", "nano",  "pico",
                                                 "hundred", "thousand", "million", "billion", "trillion"};
constexpr std::string_view SIGN_WORDS[] = {"minus", "negative", "plus"};
constexpr std::string_view ORDINAL_SUFFIXES[] = {"st", "nd", "rd", "th"};

// The number at `at` is joined to the digits after it or before it with nothing around the mark
// between: "2,35", "200'000".
bool joined_to_digits_after(TokenSpan tokens, size_t at) {
  return at + 2 < tokens.size() && !tokens[at + 1].spaced && is_digit_joiner(tokens[at + 1]) &&
         is_number(tokens, at + 2) && !tokens[at + 2].spaced;
}

bool joined_to_digits_before(TokenSpan tokens, size_t at) {
  return at > 1 && !tokens[at].spaced && is_digit_joiner(tokens[at - 1]) && !tokens[at - 1].spaced &&
         is_number(tokens, at - 2);
}

// "5th", "2nd-order": an ordinal, which is the number written.
bool is_ordinal_suffix(std::string_view lower) {
  return std::any_of(std::begin(ORDINAL_SUFFIXES), std::end(ORDINAL_SUFFIXES), [&](std::string_view s) {
    return lower.starts_with(s) && (lower.size() == s.size() || lower[s.size()] == '-');
  });
}

// A digit that is no ASCII digit, or the sign of a superscript or subscript, written as its own
// mark right after a number ("2²", "12₂", "1½").
bool is_numeric_mark(const QuestionToken& t) {
  if (t.cls != TokenClass::Punctuation) return false;
  const DecodedChar d = decode_utf8(t.text);
  return d.len != 0 && (is_numeric(d.c) || (d.c >= 0x207A && d.c <= 0x207B) || (d.c >= 0x208A && d.c <= 0x208B));
}

// The digit a superscript mark writes ("³" is 3), -1 for any other mark.
int superscript_value(const QuestionToken& t) {
  const DecodedChar d = decode_utf8(t.text);
  if (d.len == 0 || d.len != t.text.size()) return -1;
  switch (d.c) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    default: return d.c >= 0x2074 && d.c <= 0x2079 ? static_cast<int>(d.c - 0x2070) : -1;
  }
}

// A unit text with its exponents written in superscripts ("cm⁻³") written with "^" ("cm^-3").
std::string with_caret_exponents(TokenSpan tokens, size_t first, size_t last) {
  std::string out;
  bool in_exponent = false;
  for (size_t k = first; k <= last; ++k) {
    const QuestionToken& t = tokens[k];
    const bool sign = t.text == "\u207b" || t.text == "\u207a";
    const int digit = superscript_value(t);
    if (sign || digit >= 0) {
      if (!in_exponent) out += '^';
      in_exponent = true;
      if (sign) out += t.text == "\u207b" ? "-" : "";
      else out.push_back(static_cast<char>('0' + digit));
      continue;
    }
    in_exponent = false;
    out += t.text;
  }
  return out;
}

// "e3", "E-2": an exponent written as a word of its own.
bool is_exponent_word(std::string_view lower) {
  if (lower.size() < 2 || lower[0] != 'e') return false;
  std::string_view digits = lower.substr(1);
  if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}


NumberPiece make_piece(TokenSpan tokens, size_t first, size_t last, bool comma_only = false) {
  return NumberPiece{first, last, written_text(tokens, first, last), comma_only};
}

}  // namespace

std::string written_text(TokenSpan tokens, size_t first, size_t last) {
  std::string out;
  for (size_t k = first; k <= last && k < tokens.size(); ++k) {
    if (k > first && tokens[k].spaced) out += ' ';
    out += tokens[k].text;
  }
  return out;
}

bool beyond_double_range(const QuestionToken& t) {
  if (t.cls != TokenClass::Number) return false;
  if (!std::isfinite(t.number_value)) return true;
  if (t.number_value != 0.0) return false;
  for (char c : t.text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

std::optional<std::string> list_range_doubt(const JsonValue& list) {
  if (const JsonArray* items = list.if_array()) {
    for (const JsonValue& item : *items)
      if (std::optional<std::string> doubt = list_range_doubt(item)) return doubt;
    return std::nullopt;
  }
  if (!list.is_number()) return std::nullopt;
  QuestionToken t{"", list.number_text(), list.if_f64().value_or(HUGE_VAL), true, TokenClass::Number};
  if (!beyond_double_range(t)) return std::nullopt;
  return piece_doubt(NumberPiece{0, 0, t.text, false, false, true});
}

namespace {

// "bit" glued to a count of bits ("8bit", "12bits") leaves the count whole.
constexpr std::string_view COUNT_WORDS[] = {"bit", "bits"};

// The token before the number is "=" or ":": one value is written there.
bool after_assignment_mark(TokenSpan tokens, size_t at) {
  return at > 0 && (tokens[at - 1].text == "=" || tokens[at - 1].text == ":");
}

// One value follows: "=" or ":", "is", "of" or "equals", a name of an input ("code 41 943"), or
// "a" ("a 2 200 ohm resistor", which no count follows).
bool one_value_before(TokenSpan tokens, size_t at, const WordSet* names) {
  if (after_assignment_mark(tokens, at)) return true;
  if (at == 0 || tokens[at - 1].cls != TokenClass::Word) return false;
  const std::string& w = tokens[at - 1].lower;
  return w == "a" || w == "an" || w == "is" || w == "of" || w == "equals" || (names && names->contains(w));
}

// The number at `at` with its unit is followed by a word that it may describe ("3 100 mA LEDs"),
// where a count before a value is written; not by a mark, a linking or stop word, or nothing.
bool names_something_after(TokenSpan tokens, size_t at) {
  const std::optional<ScannedUnit> u = scan_unit_text(tokens, at);
  const size_t next = at + (u ? u->used : 0) + 1;
  return is_word(tokens, next) && !is_stop_word(tokens[next].lower) && !links_quantity_word(tokens[next].lower);
}

// Every group after the first could be a number of its own: none begins with "0".
bool groups_stand_apart(const QuestionToken& t) {
  const std::string written = grouped_text(t);
  for (size_t i = 0; i + 1 < written.size(); ++i)
    if (written[i] == t.grouping && written[i + 1] == '0') return false;
  return true;
}

bool is_plain_integer_text(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Number token of digits only, written as such.
bool is_plain_integer(TokenSpan tokens, size_t k) {
  return is_number(tokens, k) && !tokens[k].rewritten && is_plain_integer_text(tokens[k].text);
}

// A word written as a symbol: short ("G", "pi"), or with a capital, digit or "_" after its first
// letter ("G_ideal", "Vin", "R2"); no stop word.
bool looks_like_symbol_word(const QuestionToken& t) {
  if (t.cls != TokenClass::Word || is_stop_word(t.lower)) return false;
  if (char_count(t.text) < 3) return true;
  return std::any_of(t.text.begin() + 1, t.text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool is_small_integer(const QuestionToken& t) {
  return t.cls == TokenClass::Number && !t.rewritten && t.text.size() <= 3 && is_plain_integer_text(t.text);
}

bool is_one_of_marks(const QuestionToken& t, std::string_view marks) {
  return t.cls == TokenClass::Punctuation && t.text.size() == 1 && marks.find(t.text[0]) != std::string_view::npos;
}

// An opening parenthesis before token k has no closing one between.
bool inside_parentheses(TokenSpan tokens, size_t k) {
  int depth = 0;
  for (size_t i = 0; i < k; ++i) {
    if (tokens[i].text == "(") ++depth;
    if (tokens[i].text == ")" && depth > 0) --depth;
  }
  return depth > 0;
}

// The word before the number at `at` that makes it point elsewhere ("page 12", "Eq. (3)",
// "Fig.3"), if one does.
std::optional<size_t> reference_word_before(TokenSpan tokens, size_t at) {
  if (at == 0 || tokens[at].line_start) return std::nullopt;  // "Question⏎555 astable"
  // "Fig.3", "Eq.5": the abbreviation's dot is glued to the number.
  if (!tokens[at].spaced && tokens[at].text.starts_with('.') && is_word(tokens, at - 1) &&
      label_noun_of(tokens[at - 1].lower, LabelNoun::POINTS | LabelNoun::POINTS_DOTTED))
    return at - 1;
  size_t k = at - 1;
  if ((tokens[k].text == "#" || (tokens[k].text == "(" && text_at(tokens, at + 1, ")"))) && k > 0) --k;
  if (tokens[k].text == "." && k > 0 && is_word(tokens, k - 1) && label_noun_of(tokens[k - 1].lower, LabelNoun::POINTS_DOTTED))
    return k - 1;
  if (is_word(tokens, k) && label_noun_of(tokens[k].lower, LabelNoun::POINTS)) return k;
  return std::nullopt;
}

constexpr std::string_view YEAR_WORDS_BEFORE[] = {
    "in",      "since",    "year",    "during",   "until", "circa",   "spring", "summer", "fall",
    "autumn",  "winter",   "january", "february", "march", "april",   "may",    "june",   "july",
    "august",  "september", "october", "november", "december", "jan", "feb",   "mar",    "apr",
    "jun",     "jul",      "aug",     "sep",      "sept",  "oct",     "nov",    "dec",    "\u00a9"};
constexpr std::string_view YEAR_WORDS_AFTER[] = {"exam",    "edition", "paper",    "test",     "quiz",  "homework",
                                                "problem", "question", "syllabus", "midterm", "final", "semester",
                                                "course",  "class",    "olympiad"};

// A year: four digits from 1900 to 2099 after a word of time ("in 2023"), before a word of a
// paper ("a 2022 exam"), or alone in parentheses ("(2019)").
bool is_year(TokenSpan tokens, size_t at) {
  const QuestionToken& t = tokens[at];
  if (!is_plain_integer(tokens, at) || t.text.size() != 4 || t.number_value < 1900 || t.number_value > 2099) return false;
  if (at > 0 && listed(YEAR_WORDS_BEFORE, tokens[at - 1].lower)) return true;
  if (is_word(tokens, at + 1) && listed(YEAR_WORDS_AFTER, normalize_word(tokens[at + 1].lower))) return true;
  return at > 0 && text_at(tokens, at - 1, "(") && text_at(tokens, at + 1, ")");
}

// The last token glued to the number at `at` that may belong to its unit: the unit's words and
// numbers joined by "/", "^", "*" and parentheses.
size_t glued_unit_end(TokenSpan tokens, size_t at) {
  size_t end = at, open = 0;
  for (size_t k = at + 1; k < tokens.size() && k <= at + 7; ++k) {
    const QuestionToken& t = tokens[k];
    if (k > at + 1 && t.spaced) break;
    if (t.cls == TokenClass::List) break;
    if (t.cls == TokenClass::Punctuation) {
      if (t.text == "(") ++open;
      else if (t.text == ")") {
        if (open == 0) break;
        --open;
      } else if (!is_one_of_marks(t, "/^*%-") && t.text != "\u00b0" && !(k > at + 1 && is_numeric_mark(t))) {
        break;
      }
    } else if (k == at + 1 && t.cls == TokenClass::Number) {
      break;
    }
    // A word followed by "=" names the next value ("C=1nF" after "Q=0.707").
    if (k > at + 1 && t.cls == TokenClass::Word && (text_at(tokens, k + 1, "=") || text_at(tokens, k + 1, ":"))) break;
    if (open == 0 && (t.cls != TokenClass::Punctuation || t.text == ")" || t.text == "%" || t.text == "\u00b0" ||
                      (is_numeric_mark(t) && superscript_value(t) >= 0)))
      end = k;
  }
  return end;
}

// A unit text with degrees Celsius combined with other units ("°C/W"), read with kelvins: a
// difference of temperature, which is all that such a unit can hold.
std::optional<ScannedUnit> in_kelvins(const std::string& text, size_t used) {
  std::string k = text;
  bool replaced = false;
  for (std::string_view celsius : {std::string_view("\u00b0C"), std::string_view("degC")}) {
    for (size_t at = k.find(celsius); at != std::string::npos; at = k.find(celsius, at + 1)) {
      k.replace(at, celsius.size(), "K");
      replaced = true;
    }
  }
  if (!replaced || k == "K") return std::nullopt;
  const UnitResult u = parse_unit(k);
  if (!u.ok()) return std::nullopt;
  return ScannedUnit{k, used, u.unit()};
}

// The families of measures, each spelling folded (lower case, without dots, hyphens, "_",
// parentheses and blanks, and without "to" or "2" between its words): "r.m.s." and "(rms)" are
// "rms", "pk to pk", "pk2pk", "p/p" and "Peak-to-Peak" are "pkpk", "pp" and "peakpeak", "0-pk"
// (zero to peak) is "0pk". `before` marks the
// spellings also read shortly before the value, in its own phrase.
struct MeasureSpelling {
  std::string_view folded;
  Measure measure;
  bool before;
};

constexpr MeasureSpelling MEASURE_SPELLINGS[] = {
    {"rms", Measure::Rms, true},          {"rootmeansquare", Measure::Rms, true},
    {"eff", Measure::Rms, false},         {"effective", Measure::Rms, true},
    {"acrms", Measure::Rms, true},        {"rmsac", Measure::Rms, false},
    {"truerms", Measure::Rms, true},      {"pp", Measure::PeakToPeak, true},
    {"pkpk", Measure::PeakToPeak, true},  {"peakpeak", Measure::PeakToPeak, true},
    {"ptp", Measure::PeakToPeak, false},  {"peak", Measure::Peak, true},
    {"pk", Measure::Peak, false},         {"0pk", Measure::Peak, false},
    {"0p", Measure::Peak, false},         {"0peak", Measure::Peak, false},
    {"zeropeak", Measure::Peak, true},    {"avg", Measure::Average, false},
    {"average", Measure::Average, false}, {"mean", Measure::Average, false},
    {"ac", Measure::AcUnsaid, false},     {"dc", Measure::None, false},
};

const MeasureSpelling* measure_spelling(std::string_view folded) {
  for (const MeasureSpelling& m : MEASURE_SPELLINGS)
    if (m.folded == folded) return &m;
  return nullptr;
}

// Appends the folded pieces of a text: lower case, split at ".", "-", "_", "(", ")" and at a "2"
// between letters ("pk2pk"); the pieces "to" and "2" are left out.
void append_folded(std::string& out, std::string_view lower) {
  std::string piece;
  auto flush = [&] {
    if (piece != "to" && piece != "2") out += piece;
    piece.clear();
  };
  for (size_t i = 0; i < lower.size(); ++i) {
    const char c = lower[i];
    const bool letters_around = i > 0 && i + 1 < lower.size() && std::isalpha(static_cast<unsigned char>(lower[i - 1])) &&
                                std::isalpha(static_cast<unsigned char>(lower[i + 1]));
    if (c == '.' || c == '-' || c == '_' || c == '/' || c == '(' || c == ')' || (c == '2' && letters_around)) {
      flush();
      continue;
    }
    piece.push_back(c);
  }
  flush();
}

// Tokens that may belong to a measure written after a value: words, the marks inside "r.m.s."
// and "(p-p)", and a "2" or "to" between words.
bool may_spell_measure(const QuestionToken& t) {
  if (t.cls == TokenClass::Word) return true;
  if (t.cls == TokenClass::Number) return t.text == "2" || t.text == "0";
  return t.text == "." || t.text == "-" || t.text == "/" || t.text == "(" || t.text == ")";
}

// The token may be the last of a measure: a word whose folded spelling ends one ("peak" of
// "peak to peak"), or the dot or parenthesis that closes one ("r.m.s.", "(p-p)").
bool may_end_measure(const QuestionToken& t) {
  if (t.text == "." || t.text == ")") return true;
  if (t.cls != TokenClass::Word) return false;
  std::string folded;
  append_folded(folded, t.lower);
  if (folded.empty()) return false;
  return std::any_of(std::begin(MEASURE_SPELLINGS), std::end(MEASURE_SPELLINGS),
                     [&](const MeasureSpelling& m) { return m.folded.ends_with(folded); });
}

constexpr size_t MEASURE_MAX_TOKENS = 12;
constexpr size_t MEASURE_MAX_WORDS = 4;

struct MeasureWords {
  Measure measure;
  bool before;
  size_t first, last;  // the tokens that spell it
};

// The longest measure spelt from token k on, of at most four words.
std::optional<MeasureWords> measure_from(TokenSpan tokens, size_t k) {
  std::optional<MeasureWords> best;
  std::string folded;
  size_t words = 0, open = 0;
  for (size_t j = k; j < tokens.size() && j < k + MEASURE_MAX_TOKENS; ++j) {
    const QuestionToken& t = tokens[j];
    // "2" only between the words of one ("pk 2 pk"): "2 peak" is a number before a peak.
    if (!may_spell_measure(t) || (t.text == "2" && words == 0)) break;
    if (t.cls == TokenClass::Word && ++words > MEASURE_MAX_WORDS) break;
    if (t.text == "(") ++open;
    if (t.text == ")" && open-- == 0) break;
    const bool closes = t.text == ")" && open == 0;
    // A dot ends an abbreviation only right after a letter of it: "r.m.s." but not "peak.".
    if (t.text == "." && !(j > k && tokens[j - 1].cls == TokenClass::Word && char_count(tokens[j - 1].text) == 1 &&
                           !t.spaced))
      break;
    append_folded(folded, t.lower);
    if (t.cls != TokenClass::Word && t.text != "." && t.text != ")") continue;
    if (t.cls == TokenClass::Word && t.lower == "to") continue;
    if (open != 0) continue;
    if (const MeasureSpelling* m = measure_spelling(folded)) best = MeasureWords{m->measure, m->before, k, j};
    if (closes) break;  // "(peak) peak AC voltage": the parentheses hold the whole measure
  }
  return best;
}

struct UnitWithMeasure {
  std::string unit;      // the unit part as written ("V", "mV")
  std::string measure;   // the measure part as written ("pp", "_rms", "-pk")
  const MeasureSpelling* spelling;
};

// A unit word that carries its measure: "Vpp", "mVrms", "V_rms", "V-pk", "Vp-p", "VAC".
std::optional<UnitWithMeasure> unit_with_measure(const QuestionToken& w) {
  if (w.cls != TokenClass::Word) return std::nullopt;
  for (size_t cut = 1; cut < w.text.size(); ++cut) {
    std::string folded;
    append_folded(folded, std::string_view(w.lower).substr(cut));
    const MeasureSpelling* m = measure_spelling(folded);
    if (!m) continue;
    std::string_view unit = std::string_view(w.text).substr(0, cut);
    if (unit.ends_with('_') || unit.ends_with('-')) unit.remove_suffix(1);
    if (!unit.empty() && parse_unit(unit).ok()) return UnitWithMeasure{std::string(unit), w.text.substr(cut), m};
  }
  return std::nullopt;
}

// How far back a measure is read as the value's own, in words of its phrase.
constexpr size_t QUALIFIER_REACH = 5;

constexpr std::string_view DECIBEL_WORDS[] = {"db",  "dbm",  "dbv",  "dbu",  "dbc",   "dbfs",
                                              "dbw", "dbi",  "dbmv", "dbuv", "dbspl", "dba",
                                              "decibel", "decibels"};

struct BaseWord {
  std::string_view word;
  unsigned base;
  std::string_view name;
};

constexpr BaseWord BASE_WORDS[] = {
    {"binary", 2, "binary"}, {"octal", 8, "octal"}, {"hex", 16, "hexadecimal"},
    {"hexadecimal", 16, "hexadecimal"}, {"decimal", 10, "decimal"},
};

const BaseWord* base_word(TokenSpan tokens, size_t k) {
  if (!is_word(tokens, k)) return nullptr;
  for (const BaseWord& b : BASE_WORDS)
    if (b.word == tokens[k].lower) return &b;
  return nullptr;
}

// "=", ":" and "(" stand between a name and its value and are passed over.
bool passes_between(const QuestionToken& t) {
  return t.cls == TokenClass::Punctuation && (t.text == "=" || t.text == ":" || t.text == "(");
}

// Words between a base word and the digits it reads ("binary code 1010"); any other word there
// names something else ("a binary DAC 10 bits").
constexpr std::string_view CODE_WORDS[] = {"code", "word", "number", "value", "input", "pattern", "data", "string"};

constexpr std::pair<std::string_view, unsigned> BASE_NUMBER_WORDS[] = {
    {"two", 2}, {"eight", 8}, {"ten", 10}, {"sixteen", 16}};

struct NamedBase {
  unsigned base;  // 0 for a base no reader reads ("base 3")
  std::string name;
  std::optional<size_t> base_number;  // the token of the base written as a number
  size_t end;                         // the last token of the words that name it
};

NamedBase from_word(const BaseWord& b, size_t end) { return NamedBase{b.base, std::string(b.name), std::nullopt, end}; }

// The base word before the number at `at`: "binary 1010", "binary code 1010", "hex = 20".
std::optional<NamedBase> base_before(TokenSpan tokens, size_t at) {
  size_t k = at;
  auto previous_word = [&]() -> std::optional<size_t> {
    while (k > 0 && passes_between(tokens[k - 1])) --k;
    if (k == 0 || !is_word(tokens, k - 1)) return std::nullopt;
    return --k;
  };
  if (std::optional<size_t> w1 = previous_word()) {
    if (const BaseWord* b = base_word(tokens, *w1)) return from_word(*b, *w1);
    if (listed(CODE_WORDS, tokens[*w1].lower))
      if (std::optional<size_t> w2 = previous_word())
        if (const BaseWord* b = base_word(tokens, *w2)) return from_word(*b, *w2);
  }
  return std::nullopt;
}

// The base named after the number at `at`: "1010 binary", "1010 in binary", "1010 (binary)",
// "1010 base 2", "1010 (base 2)", "1010 in base-2", "1010 base two", "17 radix 8".
std::optional<NamedBase> base_after(TokenSpan tokens, size_t at) {
  size_t j = at + 1;
  if (text_at(tokens, j, "(")) ++j;
  if (is_word(tokens, j) && tokens[j].lower == "in") ++j;
  if (const BaseWord* b = base_word(tokens, j)) return from_word(*b, j);
  if (!is_word(tokens, j) || (tokens[j].lower != "base" && tokens[j].lower != "radix")) return std::nullopt;
  size_t k = j + 1;
  if (text_at(tokens, k, "-")) ++k;
  unsigned base = 0;
  std::string written;
  std::optional<size_t> base_number;
  if (is_plain_integer(tokens, k) && tokens[k].text.size() <= 2) {
    base = static_cast<unsigned>(tokens[k].number_value);
    written = tokens[k].text;
    base_number = k;
  } else if (is_word(tokens, k)) {
    for (const auto& [word, value] : BASE_NUMBER_WORDS)
      if (tokens[k].lower == word) base = value;
    if (base == 0) return std::nullopt;
    written = tokens[k].text;
  } else {
    return std::nullopt;
  }
  for (const BaseWord& b : BASE_WORDS)
    if (b.base == base) return NamedBase{base, std::string(b.name), base_number, k};
  return NamedBase{0, "base " + written, base_number, k};
}


// The number written in the base the words name.
BasedNumber based_number(const QuestionToken& t, const NamedBase& b) {
  const std::string written = "'" + t.text + "' in " + b.name;
  if (b.base == 0) return BasedNumber{std::nullopt, written + " is not read", b.base_number, written};
  if (b.base == 10) return BasedNumber{t.number_value, t.text, b.base_number, ""};
  uint64_t value = 0;
  bool digits = !t.text.empty();
  for (char c : t.text) {
    const unsigned d = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 16;
    digits = digits && d < b.base;
    value = value * b.base + (d < b.base ? d : 0);
    if (value > (uint64_t{1} << 53)) digits = false;
  }
  if (!digits) return BasedNumber{std::nullopt, "'" + t.text + "' is not a " + b.name + " number", b.base_number, written};
  return BasedNumber{static_cast<double>(value), i64_to_text(static_cast<int64_t>(value)), b.base_number, written};
}

constexpr size_t MAX_LEADING_LABELS = 3;

// "1.", "2)", "(3)": the number of a question in a list of questions.
size_t enumerator_end(TokenSpan tokens) {
  const size_t n = tokens.size();
  auto small_integer = [&](size_t k) {
    return is_number(tokens, k) && tokens[k].text.size() <= 3 &&
           std::all_of(tokens[k].text.begin(), tokens[k].text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (small_integer(0) && n > 2 && (text_at(tokens, 1, ".") || text_at(tokens, 1, ")") || text_at(tokens, 1, ":")))
    return 2;
  if (text_at(tokens, 0, "(") && small_integer(1) && text_at(tokens, 2, ")") && n > 3) return 3;
  // "#4 LED ...", "[3] Given ...".
  if (text_at(tokens, 0, "#") && small_integer(1) && !tokens[1].spaced && n > 2) return text_at(tokens, 2, ":") ? 3 : 2;
  // "### Problem 3⏎": the marks of a heading on a line of its own, before its label; a number in it
  // is a label's. ("# LEDs = 3" counts, and "# the current is 10 mA" is no heading.)
  size_t marks = 0;
  while (marks < n && marks < 6 && text_at(tokens, marks, "#") && (marks == 0 || !tokens[marks].spaced)) ++marks;
  if (marks > 0 && marks + 1 < n && (is_word(tokens, marks) || is_number(tokens, marks)) && tokens[marks].spaced) {
    size_t j = marks;
    for (; j < n && !tokens[j].line_start; ++j)
      // Words, the marks of a name ("(exact)", "R-2R", "kT/q", "10-90 %") and numbers with no unit; never
      // "=", a number a word states or a value with its unit ("# LEDs = 3", "# the current is 10 mA").
      if (text_at(tokens, j, "=") || tokens[j].cls == TokenClass::List ||
          (is_number(tokens, j) && (scan_unit_text(tokens, j) || (is_word(tokens, j - 1) && is_stating_word(tokens[j - 1].lower)))))
        return 0;
    if (j < n) return marks;
  }
  if (n > 1 && tokens[0].cls == TokenClass::List && is_reference_number(tokens, 0)) return 1;
  return 0;
}

// The mark of a power ("^" or "**") ends right before token k.
bool power_mark_before(TokenSpan tokens, size_t k) {
  if (k > 0 && tokens[k - 1].text == "^") return true;
  return k > 1 && tokens[k - 1].text == "*" && tokens[k - 2].text == "*" && !tokens[k - 1].spaced;
}

}  // namespace

bool is_exponent(TokenSpan tokens, size_t at) {
  return power_mark_before(tokens, at) || (at > 0 && is_sign_mark(tokens[at - 1]) && power_mark_before(tokens, at - 1));
}

std::optional<NumberPiece> number_piece(TokenSpan tokens, size_t at, const WordSet* names) {
  const size_t n = tokens.size();
  if (is_exponent(tokens, at)) return std::nullopt;
  if (beyond_double_range(tokens[at])) return NumberPiece{at, at, tokens[at].text, false, false, true};
  // A ratio written with ':' ("2:1", "1:10") is no number of its own.
  if (at + 2 < tokens.size() && tokens[at + 1].text == ":" && !tokens[at + 1].spaced && !tokens[at + 2].spaced &&
      tokens[at + 2].cls == TokenClass::Number)
    return make_piece(tokens, at, at + 2);
  if (at >= 2 && tokens[at - 1].text == ":" && !tokens[at - 1].spaced && !tokens[at].spaced &&
      tokens[at - 2].cls == TokenClass::Number)
    return make_piece(tokens, at - 2, at);
  // A decimal point glued to a letter before it: "I.5" or "O.5" typed for a digit is no number.
  if (at > 0 && !tokens[at].spaced && tokens[at].text.starts_with('.') && tokens[at - 1].cls == TokenClass::Word &&
      is_alphabetic(decode_code_points(tokens[at - 1].text).back()))
    return make_piece(tokens, at - 1, at);
  // Digits grouped by blanks may be one number or a count and a number ("3 100 mA"), except
  // after "=" or ":", where one value is written, and where a group of "000" stands for no
  // number of its own ("200 000").
  if (tokens[at].grouping == ' ' && !one_value_before(tokens, at, names) && groups_stand_apart(tokens[at]) &&
      names_something_after(tokens, at))
    return NumberPiece{at, at, grouped_text(tokens[at]), false, true};
  // Digits grouped by blanks before a base named in words: "1010 1010 base 2".
  if (is_plain_integer(tokens, at) && is_plain_integer(tokens, at + 1) && tokens[at + 1].spaced)
    if (const std::optional<NamedBase> b = base_after(tokens, at + 1)) return make_piece(tokens, at, b->end);
  // A power that is no power of ten written as a number: the piece runs through its exponent.
  size_t power_mark = 0;  // the tokens of "^" or "**" after the number
  // (Marks that open the next line are emphasis or a bullet: "0.25⏎**Help please!**".)
  if (text_at(tokens, at + 1, "^") && !tokens[at + 1].line_start)
    power_mark = 1;
  else if (text_at(tokens, at + 1, "*") && text_at(tokens, at + 2, "*") && !tokens[at + 2].spaced && !tokens[at + 1].line_start)
    power_mark = 2;
  if (power_mark != 0) {
    size_t k = at + 1 + power_mark;
    const bool parenthesised = text_at(tokens, k, "(");
    if (parenthesised) ++k;
    if (k < n && is_sign_mark(tokens[k])) ++k;
    if (!is_number(tokens, k)) return make_piece(tokens, at, at + power_mark);
    return make_piece(tokens, at, parenthesised && text_at(tokens, k + 1, ")") ? k + 1 : k);
  }
  // Arithmetic with the number after it; a whole number before a fraction ("3 1/2").
  if (is_number(tokens, at + 2)) {
    const QuestionToken& op = tokens[at + 1];
    if (is_operator_mark(op) || (op.cls == TokenClass::Word && listed(OPERATOR_WORDS, op.lower)))
      return make_piece(tokens, at, at + 2);
  }
  if (is_number(tokens, at + 1) && tokens[at + 1].spaced && text_at(tokens, at + 2, "/") && is_number(tokens, at + 3))
    return make_piece(tokens, at, at + 3);
  // Arithmetic with a symbol after it: "1 - G/G_ideal", "2*pi", "1/R". A dash before a word
  // ("34 - find ...") or a hyphen within one ("8-bit") is no minus, and a unit after "/" is the
  // number's own ("5 V/us").
  // (A mark that opens a line is a bullet, no operator.)
  if (at + 2 < n && tokens[at + 1].cls == TokenClass::Punctuation && !tokens[at + 1].line_start &&
      is_one_of_marks(tokens[at + 1], "-+*/") &&
      is_word(tokens, at + 2) && looks_like_symbol_word(tokens[at + 2]) && !scan_unit_text(tokens, at) &&
      !parse_unit(tokens[at + 2].text).ok() && !(tokens[at + 1].text == "-" && !tokens[at + 2].spaced && !tokens[at + 1].spaced))
    return make_piece(tokens, at, at + 2);
  // Arithmetic with the number before it, or a sign written apart from it after a word, with or
  // without parentheses between ("of - 0.5", "= -(0.5)").
  if (at > 0) {
    size_t before = at;
    while (before > 0 && text_at(tokens, before - 1, "(")) --before;
    const QuestionToken* op = before > 0 ? &tokens[before - 1] : nullptr;
    const bool mark = op && is_operator_mark(*op) && !op->line_start;
    const bool word = op && op->cls == TokenClass::Word &&
                      (listed(OPERATOR_WORDS, op->lower) || listed(SIGN_WORDS, op->lower));
    if ((mark || word) && before > 1 && is_number(tokens, before - 2)) return make_piece(tokens, before - 2, at);
    // A "/" after a word is part of what the word names ("f/2"); any other mark or sign word is
    // the number's sign or operator, written apart from it.
    const bool apart = mark ? op->text != "/" : word && listed(SIGN_WORDS, op->lower);
    size_t last = at;
    for (size_t open = before; open < at && text_at(tokens, last + 1, ")"); ++open) ++last;
    if (apart) return make_piece(tokens, before - 1, last);
  }
  if (at + 1 < n && !tokens[at + 1].spaced) {
    const QuestionToken& next = tokens[at + 1];
    if (next.cls == TokenClass::Number) return make_piece(tokens, at, at + 1);  // "1.2.3
    if (next.cls == TokenClass::Word && !is_ordinal_suffix(next.lower) && !listed(DECIBEL_WORDS, next.lower) &&
        !listed(COUNT_WORDS, next.lower) && !scan_unit_text(tokens, at))
      return make_piece(tokens, at, at + 1);
    // A hyphenated adjective with a unit ("a 5-V supply", "a 3-dB point") says what the thing
    // is, not a value of the question.
    if (next.text == "-" && is_word(tokens, at + 2) && !tokens[at + 2].spaced &&
        (parse_unit(tokens[at + 2].text).ok() || spelled_unit(tokens[at + 2].lower) ||
         listed(DECIBEL_WORDS, tokens[at + 2].lower)))
      return make_piece(tokens, at, at + 2);
    if (is_numeric_mark(next)) {
      size_t last = at + 1;
      while (last + 1 < n && !tokens[last + 1].spaced && is_numeric_mark(tokens[last + 1])) ++last;
      return make_piece(tokens, at, last);
    }
    if (joined_to_digits_after(tokens, at)) return make_piece(tokens, at, at + 2, next.text == ",");
  }
  if (joined_to_digits_before(tokens, at)) return make_piece(tokens, at - 2, at, tokens[at - 1].text == ",");
  // A multiplier written apart: "1.5 k", "2 million" (not a name followed by "=", nor a name of
  // an input followed by its number, as in "62.5 n 12").
  if (is_word(tokens, at + 1) && listed(MULTIPLIER_WORDS, tokens[at + 1].lower) && !text_at(tokens, at + 2, "=") &&
      !text_at(tokens, at + 2, ":") && !(names && names->contains(tokens[at + 1].lower) && is_number(tokens, at + 2)) &&
      !scan_unit_text(tokens, at))
    return make_piece(tokens, at, at + 1);
  // An exponent written apart: "2 E2", "2 e-3".
  if (is_word(tokens, at + 1)) {
    const QuestionToken& w = tokens[at + 1];
    if (is_exponent_word(w.lower)) return make_piece(tokens, at, at + 1);
    if (w.lower == "e" && at + 3 < n && is_sign_mark(tokens[at + 2]) && !tokens[at + 2].spaced &&
        is_number(tokens, at + 3) && !tokens[at + 3].spaced)
      return make_piece(tokens, at, at + 3);
  }
  return std::nullopt;
}

bool is_joined_digits(TokenSpan tokens, size_t at) {
  return joined_to_digits_after(tokens, at) || joined_to_digits_before(tokens, at);
}

std::string piece_doubt(const NumberPiece& piece) {
  if (piece.two_readings) return "'" + piece.written + "' may be one number or two";
  if (piece.out_of_range)
    return "'" + piece.written + "' is beyond the range of numbers this program computes with (about 1e-308 to 1e308 in size)";
  return "'" + piece.written + "' is not read as a number";
}

std::string grouped_text(const QuestionToken& t) {
  if (t.grouping == 0) return t.text;
  std::string_view text = t.text;
  std::string out;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    out.push_back(text[0]);
    text.remove_prefix(1);
  }
  const size_t point = std::min(text.find('.'), text.size());
  const size_t first = point % 3 == 0 ? 3 : point % 3;
  for (size_t i = 0; i < point; ++i) {
    if (i >= first && (i - first) % 3 == 0) out.push_back(t.grouping);
    out.push_back(text[i]);
  }
  out += text.substr(point);
  return out;
}

std::optional<size_t> reference_word_of(TokenSpan tokens, size_t at) {
  return is_reference_number(tokens, at) ? reference_word_before(tokens, at) : std::nullopt;
}

namespace {

bool is_marks_word(std::string_view lower) {
  return lower == "mark" || lower == "marks" || lower == "point" || lower == "points" || lower == "pt" || lower == "pts";
}

// "[3 marks]": the marks an exam paper gives a question, written as one bracketed token.
bool exam_marks_list(const QuestionToken& t) {
  if (!t.text.starts_with('[') || !t.text.ends_with(']')) return false;
  const Tokens inner = tokenize_question(std::string_view(t.text).substr(1, t.text.size() - 2));
  return inner.size() == 2 && is_small_integer(inner[0]) && is_word(inner, 1) && is_marks_word(inner[1].lower);
}

}  // namespace

bool is_reference_number(TokenSpan tokens, size_t at) {
  const QuestionToken& t = tokens[at];
  if (t.cls == TokenClass::List && exam_marks_list(t)) return true;
  if (t.cls == TokenClass::List) {
    // A lone "[3]" not after a name: the number of a source or of an item.
    const std::string_view inner = std::string_view(t.text).substr(1, t.text.size() - 2);
    return t.text.starts_with('[') && inner.size() <= 3 && is_plain_integer_text(inner) &&
           !after_assignment_mark(tokens, at);
  }
  if (t.cls != TokenClass::Number || (at > 0 && tokens[at - 1].text == "=")) return false;
  // "1) Vs = 5 V 2) Vf = 2 V": the number of an item, also right after ":".
  if (is_small_integer(t) && text_at(tokens, at + 1, ")") && !tokens[at + 1].spaced && !inside_parentheses(tokens, at) &&
      (is_word(tokens, at + 2) || is_number(tokens, at + 2)))
    return true;
  if (after_assignment_mark(tokens, at)) return false;
  // "(3 marks)", "[2 pts]": what the question is worth on an exam paper.
  if (is_small_integer(t) && at > 0 && (text_at(tokens, at - 1, "(") || text_at(tokens, at - 1, "[")) && is_word(tokens, at + 1) &&
      is_marks_word(tokens[at + 1].lower) && (text_at(tokens, at + 2, ")") || text_at(tokens, at + 2, "]")))
    return true;
  const bool pointer = (at > 0 && tokens[at - 1].text == "#" && !t.spaced) || reference_word_before(tokens, at).has_value() ||
                       (is_small_integer(t) && at > 0 && text_at(tokens, at - 1, "(") && text_at(tokens, at + 1, ")") &&
                        is_word(tokens, at + 2) && (at == 1 || is_one_of_marks(tokens[at - 2], ":,;"))) ||
                       is_year(tokens, at);
  // A number with a unit is a value however it is introduced.
  return pointer && !unit_written_after(tokens, at);
}

bool unit_written_after(TokenSpan tokens, size_t at) {
  return scan_unit_text(tokens, at) || text_at(tokens, at + 1, "%") || decibel_word(tokens, at) ||
         (is_word(tokens, at + 1) && (tokens[at + 1].lower == "percent" || spelled_unit(tokens[at + 1].lower)));
}

WrittenUnit read_unit(TokenSpan tokens, size_t at) {
  WrittenUnit out;
  out.unit = scan_unit_text(tokens, at);
  if (!out.unit) {
    // A unit word that carries a measure ("20 Vpp", "10 V-pk") is that unit; the measure is the
    // value's qualifier.
    if (at + 1 < tokens.size() && !tokens[at + 1].line_start)  // "n = 10⏎ADC ..." is no 10 A DC
      if (const std::optional<UnitWithMeasure> w = unit_with_measure(tokens[at + 1]))
        out.unit = ScannedUnit{w->unit, 1, parse_unit(w->unit).unit()};
    if (!out.unit && is_word(tokens, at + 1) && is_miscased_unit(tokens[at + 1].text))
      out.doubt = "the unit '" + tokens[at + 1].text + "' of " + tokens[at].text + " is not read";
    return out;
  }
  size_t end = glued_unit_end(tokens, at);
  // A parenthesised note glued to the unit ("10 V(pk)") is no part of it.
  if (end > at + out.unit->used && tokens[at + out.unit->used + 1].text == "(") end = at + out.unit->used;
  std::string whole;
  for (size_t k = at + 1; k <= end; ++k) whole += tokens[k].text;
  // A number after "/" divides the value by another ("100 kΩ/1 kΩ"), no unit ("kΩ/1") does.
  for (size_t k = at + 2; k <= at + out.unit->used; ++k)
    if (tokens[k].cls == TokenClass::Number && tokens[k - 1].text == "/") {
      out.unit.reset();
      out.doubt = "'" + written_text(tokens, at, end) + "' is not read as a number";
      return out;
    }
  if (end > at + out.unit->used) {
    // More is glued to the unit than it reads: only exponents in superscripts ("cm⁻³") and a
    // temperature difference read as kelvins ("°C/W" is K/W) make it whole.
    const std::string carets = with_caret_exponents(tokens, at + 1, end);
    if (const UnitResult u = parse_unit(carets); carets != whole && u.ok()) {
      out.unit = ScannedUnit{carets, end - at, u.unit()};
    } else if (std::optional<ScannedUnit> kelvins = in_kelvins(whole, end - at)) {
      out.unit = kelvins;
    } else {
      out.unit.reset();
      out.doubt = "the unit '" + whole + "' of " + tokens[at].text + " is not read";
    }
    return out;
  }
  // "3 °C per W", "0.5 V per us": a unit after "per" divides the one before it.
  const size_t per = at + out.unit->used + 1;
  if (is_word(tokens, per) && tokens[per].lower == "per") {
    std::optional<ScannedUnit> divisor = scan_unit_text(tokens, per);
    // A unit spelt out after "per" ("3 °C per watt") divides as its symbol does.
    if (!divisor && is_word(tokens, per + 1))
      if (const std::optional<std::string> spelled = spelled_unit(tokens[per + 1].lower))
        if (const UnitResult u = parse_unit(*spelled); u.ok()) divisor = ScannedUnit{*spelled, 1, u.unit()};
    if (divisor) {
      const std::string text = out.unit->text + "/" + divisor->text;
      const size_t used = out.unit->used + 1 + divisor->used;
      if (const UnitResult u = parse_unit(text); u.ok())
        out.unit = ScannedUnit{text, used, u.unit()};
      else if (std::optional<ScannedUnit> kelvins = in_kelvins(text, used))
        out.unit = kelvins;
      else {
        out.unit.reset();
        out.doubt = "the unit '" + written_text(tokens, at + 1, per + divisor->used) + "' of " + tokens[at].text +
                    " is not read";
      }
    }
  }
  return out;
}

std::optional<RatioUnit> ratio_unit(TokenSpan tokens, size_t at, const std::optional<ScannedUnit>& unit) {
  if (unit) {
    if (unit->text == "%" || !unit->unit.dimension.is_dimensionless()) return std::nullopt;
    return RatioUnit{unit->unit.scale, unit->used};
  }
  if (at + 1 >= tokens.size()) return std::nullopt;
  const std::string& w = tokens[at + 1].lower;
  if (w == "ppm") return RatioUnit{1e-6, 1};
  if (w == "ppb") return RatioUnit{1e-9, 1};
  if (w == "\u2030" || w == "permille" || w == "permil") return RatioUnit{1e-3, 1};
  return std::nullopt;
}

double apply_ratio(double x, double scale) {
  if (scale < 1.0) {
    const double inverse = 1.0 / scale;
    if (inverse == std::round(inverse) && inverse <= 1e18) return x / inverse;
  }
  return x * scale;
}

bool can_carry_measure(const std::optional<ScannedUnit>& unit) {
  if (!unit) return false;
  static const Dimension volt = parse_unit("V").unit().dimension;
  static const Dimension ampere = parse_unit("A").unit().dimension;
  return unit->unit.dimension == volt || unit->unit.dimension == ampere;
}

std::optional<Qualifier> value_qualifier(TokenSpan tokens, size_t at, const std::optional<ScannedUnit>& unit,
                                         size_t extent, bool before) {
  const std::string value = written_text(tokens, at, at + extent);
  // A unit word that carries the measure, glued to the value: "20 Vpp", "7.07 Vrms", "1 mV_rms".
  if (extent <= 1 && is_word(tokens, at + 1))
    if (const std::optional<UnitWithMeasure> w = unit_with_measure(tokens[at + 1]);
        w && !parse_unit(tokens[at + 1].text).ok())
      return Qualifier{w->spelling->measure, w->measure, written_text(tokens, at, at + 1), at + 1, at + 1};
  // (A measure is written on the value's own line: "n equals 17⏎Effective number of bits ...".)
  const bool next_line = at + extent + 1 < tokens.size() && tokens[at + extent + 1].line_start;
  if (const std::optional<MeasureWords> m = next_line ? std::nullopt : measure_from(tokens, at + extent + 1)) {
    // The measure as written, without parentheses around it: "(p-p)" is named as "p-p".
    const bool enclosed = tokens[m->first].text == "(" && tokens[m->last].text == ")";
    return Qualifier{m->measure, written_text(tokens, m->first + enclosed, m->last - enclosed), value, m->first,
                     m->last};
  }
  if (!before || !can_carry_measure(unit)) return std::nullopt;
  size_t words = 0;
  for (size_t k = at; k > 0 && words < QUALIFIER_REACH; --k) {
    const QuestionToken& t = tokens[k - 1];
    if (passes_between(t)) continue;
    // The dot that ends an abbreviation ("an r.m.s. output") may end the measure.
    const bool abbreviation_dot = t.text == "." && !t.spaced && k >= 2 && is_word(tokens, k - 2) &&
                                  char_count(tokens[k - 2].text) == 1;
    if (t.cls != TokenClass::Word && !abbreviation_dot) break;
    // The longest measure that ends here: "a peak to peak swing", "an r.m.s. input".
    if (may_end_measure(t)) {
      size_t lo = k - 1;
      while (lo > 0 && k - lo < MEASURE_MAX_TOKENS && may_spell_measure(tokens[lo - 1])) --lo;
      for (size_t start = lo; start < k; ++start)
        if (const std::optional<MeasureWords> m = measure_from(tokens, start); m && m->last == k - 1 && m->before)
          return Qualifier{m->measure, written_text(tokens, m->first, m->last), value, m->first, m->last};
    }
    if (abbreviation_dot) continue;
    if (links_quantity_word(t.lower)) break;
    ++words;
  }
  return std::nullopt;
}

Measure input_measure(const InputSpec& input) {
  const std::string meaning = text_lower(input.meaning);
  if (meaning.find("peak-to-peak") != std::string::npos) return Measure::PeakToPeak;
  const std::vector<std::string> words = question_words(tokenize_question(meaning));
  auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
  if (has("peak")) return Measure::Peak;
  if (has("rms")) return Measure::Rms;
  if (has("average") || has("mean")) return Measure::Average;
  return Measure::None;
}

std::string qualifier_doubt(const Qualifier& q) {
  return "the qualifier '" + q.written + "' of " + q.value + " is not read";
}

std::optional<std::string> decibel_word(TokenSpan tokens, size_t at) {
  if (is_word(tokens, at + 1) && listed(DECIBEL_WORDS, tokens[at + 1].lower)) return tokens[at + 1].text;
  return std::nullopt;
}

bool is_plain_decibel(std::string_view word) {
  const std::string lower = text_lower(word);
  return lower == "db" || lower == "decibel" || lower == "decibels";
}

bool takes_decibels(const InputSpec& input) {
  const std::vector<std::string> words = question_words(tokenize_question(input.meaning));
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == "db" && (i == 0 || words[i - 1] != "not")) return true;
  return false;
}

std::string decibel_doubt(TokenSpan tokens, size_t at, const std::string& word) {
  return "'" + tokens[at].text + " " + word + "' is in decibels, not a plain ratio";
}

std::optional<BasedNumber> number_in_named_base(TokenSpan tokens, size_t at) {
  const QuestionToken& t = tokens[at];
  if (t.rewritten) return std::nullopt;
  std::optional<NamedBase> b = base_after(tokens, at);
  if (!b) b = base_before(tokens, at);
  if (!b) return std::nullopt;
  BasedNumber out = based_number(t, *b);
  out.first = std::min(at, b->end);
  out.last = std::max(at, b->end);
  if (b->end > at && text_at(tokens, b->end + 1, ")")) ++out.last;  // "1010 (base 2)"
  return out;
}

bool is_base_number(TokenSpan tokens, size_t at) {
  size_t k = at;
  if (k > 0 && tokens[k - 1].text == "-") --k;
  return k > 0 && is_word(tokens, k - 1) && (tokens[k - 1].lower == "base" || tokens[k - 1].lower == "radix");
}

bool takes_code(const InputSpec& input) {
  if (input.type != "integer") return false;
  if (text_lower(input.symbol).find("code") != std::string::npos) return true;
  const std::vector<std::string> words = content_words(input.meaning);
  return std::find(words.begin(), words.end(), "code") != words.end();
}

std::string code_only_doubt(const BasedNumber& b) { return b.written + " is read only as a code"; }

std::string not_decibels_doubt(TokenSpan tokens, size_t at, size_t extent, const InputSpec& input) {
  const bool percent = text_at(tokens, at + 1, "%") || (is_word(tokens, at + 1) && tokens[at + 1].lower == "percent");
  return "'" + written_text(tokens, at, at + extent) + "' is " + (percent ? "a percentage" : "a plain ratio") + ", but " +
         input.symbol + " is in decibels";
}

std::optional<std::string> spelled_unit(std::string_view word) {
  static constexpr std::pair<std::string_view, std::string_view> PREFIXES[] = {
      {"kilo", "k"}, {"kil", "k"}, {"mega", "M"}, {"meg", "M"}, {"giga", "G"}, {"milli", "m"},
      {"micro", "u"}, {"nano", "n"}, {"pico", "p"}, {"femto", "f"}, {"", ""}};
  static constexpr std::pair<std::string_view, std::string_view> BASES[] = {
      {"volt", "V"}, {"amp", "A"}, {"ampere", "A"}, {"ohm", "ohm"}, {"watt", "W"}, {"farad", "F"},
      {"henry", "H"}, {"henrie", "H"}, {"hertz", "Hz"}, {"second", "s"}};
  for (const auto& [prefix, symbol] : PREFIXES) {
    if (!word.starts_with(prefix)) continue;
    std::string_view base = word.substr(prefix.size());
    for (const auto& [name, unit] : BASES)
      if (base == name || (base.size() == name.size() + 1 && base.starts_with(name) && base.back() == 's'))
        return std::string(symbol) + std::string(unit);
  }
  return std::nullopt;
}

bool is_miscased_unit(std::string_view text) {
  static constexpr std::string_view BASES[] = {"ohm", "ohms", "v", "a", "f", "h", "hz", "w", "s"};
  // The units' letters are ASCII: only those are folded.
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto spells_unit = [&] {
    // "HZ"; a single letter ("f", "v") is rather a symbol.
    if (listed(BASES, lower)) return lower.size() >= 2;
    const std::string_view prefixes = "kKMGmunpf";
    if (text.size() >= 2 && prefixes.find(text[0]) != std::string_view::npos)
      return listed(BASES, std::string_view(lower).substr(1));
    // "µ" and "μ" are two bytes each.
    for (std::string_view micro : {std::string_view("\u00b5"), std::string_view("\u03bc")})
      if (text.starts_with(micro) && text.size() > micro.size())
        return listed(BASES, std::string_view(lower).substr(micro.size()));
    return false;
  };
  // A unit as written, or spelt out ("Ohms", read as "volts" is), is no miscased unit.
  return !text.empty() && spells_unit() && !parse_unit(text).ok() && !spelled_unit(lower);
}

size_t label_number_mark_end(TokenSpan tokens, size_t j) {
  if (is_word(tokens, j) && (tokens[j].lower == "no" || tokens[j].lower == "nr" || tokens[j].lower == "number")) {
    ++j;
    if (text_at(tokens, j, ".")) ++j;
  }
  if (text_at(tokens, j, "#")) ++j;
  return j;
}

size_t leading_label_end(TokenSpan tokens, const WordSet& names) {
  const size_t n = tokens.size();
  size_t end = enumerator_end(tokens);
  for (size_t labels = 0; labels < MAX_LEADING_LABELS; ++labels) {
    size_t j = end;
    // "Q7.", "Ex3:": the label word and its number written as one word.
    // ("Q2 (b) ...": the label of a part of it may follow.)
    const bool part_after = j + 4 < n && text_at(tokens, j + 1, "(") && is_word(tokens, j + 2) &&
                            char_count(tokens[j + 2].text) <= 3 && text_at(tokens, j + 3, ")");
    if (is_word(tokens, j) && j + 2 < n && tokens[j + 1].cls == TokenClass::Punctuation &&
        (part_after || (std::string_view(":.)").find(tokens[j + 1].text) != std::string_view::npos && tokens[j + 1].text.size() == 1))) {
      const std::string& w = tokens[j].lower;
      const size_t digits = w.find_first_of("0123456789");
      if (digits != std::string::npos && digits > 0 && !names.contains(w) &&
          label_noun_of(std::string_view(w).substr(0, digits), LabelNoun::NUMBERS) &&
          w.find_first_not_of("0123456789", digits) == std::string::npos) {
        end = part_after ? j + 4 : j + 2;
        continue;
      }
    }
    if (!is_word(tokens, j) || !label_noun_of(tokens[j].lower, LabelNoun::NUMBERS)) break;
    const std::string& word = tokens[j].lower;
    ++j;
    if (text_at(tokens, j, ".")) ++j;
    j = label_number_mark_end(tokens, j);  // "Problem No. 3", "Task nr 2", "Problem #3"
    // "Q.3", "Ex.2": the label's dot is glued to its number.
    const bool glued_dot = is_number(tokens, j) && !tokens[j].spaced && tokens[j].text.starts_with('.') &&
                           is_plain_integer_text(std::string_view(tokens[j].text).substr(1));
    bool number = false, whole = true;
    size_t last_number = j;
    while (j < n && !tokens[j].line_start) {  // "Question⏎555 astable": the label ends with its line
      if (is_number(tokens, j)) {
        number = true;
        whole = whole && is_plain_integer(tokens, j);
        last_number = j;
        ++j;
        // "12b": a letter or two glued to the number names a sub-part.
        if (is_word(tokens, j) && !tokens[j].spaced && char_count(tokens[j].text) <= 2) ++j;
      } else if (text_at(tokens, j, "(") && j + 2 < n && tokens[j + 1].cls != TokenClass::Punctuation &&
                 tokens[j + 2].text == ")") {
        j += 3;
      } else {
        break;
      }
    }
    // "Question 3 (b) [4 marks]": the marks the paper gives it stand with the label.
    while (number && j + 1 < n && !tokens[j].line_start && tokens[j].cls == TokenClass::List && exam_marks_list(tokens[j])) ++j;
    if (!number || j >= n - 1) break;
    const QuestionToken& after = tokens[j];
    const bool mark = after.cls == TokenClass::Punctuation && after.text.size() == 1 &&
                      std::string_view(":-.),").find(after.text[0]) != std::string_view::npos;
    if (glued_dot) {
      whole = true;
      if (!mark && (after.cls != TokenClass::Word || spelled_unit(after.lower) || scan_unit_text(tokens, last_number)))
        break;
      end = mark ? j + 1 : j;
      continue;
    }
    if (names.contains(word)) {
      // "Q 3:" is a label, "Q 0.707," a value of Q.
      if (!whole || !(after.text == ":" || after.text == ")")) break;
    } else if (!mark && after.line_start && whole) {
      end = j;  // "### Problem 3⏎A 555 astable ...": a label on a line of its own
      continue;
    } else if (!mark) {
      // Without a mark the label is read only where the words after it cannot be the number's
      // own: a word that is no unit of it ("Problem 3 LED series resistor").
      if (!label_noun_of(word, LabelNoun::UNMARKED) || after.cls != TokenClass::Word || scan_unit_text(tokens, last_number) ||
          decibel_word(tokens, last_number) || after.lower == "percent" || spelled_unit(after.lower))
        break;
      end = j;
      continue;
    }
    end = j + 1;
  }
  return end;
}

namespace {

bool encloses_mark(const QuestionToken& t) { return t.text == "*" || t.text == "_" || t.text == "\"" || t.text == "'"; }

// The run of one mark that starts at i, written without blanks ("**"); 0 when i holds none.
size_t mark_run(TokenSpan tokens, size_t i, std::string_view mark) {
  size_t j = i;
  while (j < tokens.size() && tokens[j].text == mark && (j == i || !tokens[j].spaced)) ++j;
  return j - i;
}

bool ends_sentence_mark(const QuestionToken& t) {
  return t.cls == TokenClass::Punctuation && (t.text == "." || t.text == "?" || t.text == "!");
}

}  // namespace

void drop_quote_markers(Tokens& tokens, ReadRecord& record) {
  auto line_marker = [&](size_t i) {
    return tokens[i].text == ">" && (i == 0 || tokens[i].line_start) && i + 1 < tokens.size() && tokens[i + 1].spaced;
  };
  // Before a word or a label ("> (a) ..."), or on every line of a quoted message of more than one
  // line with a marked line of words: "> 6.8 %" alone may as well bound a value.
  size_t lines = 0;
  bool every_line = !tokens.empty(), before_words = false;
  for (size_t i = 0; i < tokens.size() && every_line; ++i)
    if (i == 0 || tokens[i].line_start) {
      ++lines;
      every_line = line_marker(i);
      before_words = before_words || (every_line && tokens[i + 1].cls == TokenClass::Word);
    }
  every_line = every_line && lines > 1 && before_words;
  auto opens_words = [&](size_t i) {
    return tokens[i + 1].cls == TokenClass::Word ||
           (tokens[i + 1].text == "(" && i + 2 < tokens.size() && tokens[i + 2].cls == TokenClass::Word);
  };
  for (size_t i = 0; i < tokens.size();) {
    if (!line_marker(i) || !(every_line || opens_words(i))) {
      ++i;
      continue;
    }
    tokens[i + 1].line_start = tokens[i].line_start;
    record.read(tokens[i], ReadRole::Mark, "a quote marker");
    tokens.erase(tokens.begin() + static_cast<long>(i));
  }
}

void drop_enclosing_marks(Tokens& tokens, ReadRecord& record) {
  std::vector<bool> drop(tokens.size(), false);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == "`") drop[i] = true;
    if (drop[i] || !encloses_mark(tokens[i])) continue;
    const std::string mark = tokens[i].text;
    const size_t run = mark_run(tokens, i, mark);
    const size_t inside = i + run;
    // It opens: a blank, the start or an opening mark before it, and a word, number or list
    // glued to it after.
    const bool opens = i == 0 || tokens[i].spaced || tokens[i - 1].cls == TokenClass::Punctuation;
    const bool opens_bracket = inside < tokens.size() && (tokens[inside].text == "(" || tokens[inside].text == "{");
    if (!opens || inside >= tokens.size() || tokens[inside].spaced ||
        (tokens[inside].cls == TokenClass::Punctuation && !opens_bracket) ||
        (mark == "*" && i > 0 && tokens[i - 1].cls == TokenClass::Number)) {
      i = inside - 1;
      continue;
    }
    // It closes: the same run glued to what it encloses, in the same sentence.
    size_t close = inside + 1;
    // The dot of an abbreviation glued to what follows ("r.m.s.**") ends no sentence.
    auto ends_here = [&](size_t k) {
      return ends_sentence_mark(tokens[k]) && (k + 1 >= tokens.size() || tokens[k + 1].spaced);
    };
    while (close < tokens.size() && !ends_here(close) &&
           !(tokens[close].text == mark && !tokens[close].spaced && mark_run(tokens, close, mark) == run))
      ++close;
    if (close >= tokens.size() || tokens[close].text != mark ||
        (mark == "*" && close + run < tokens.size() && tokens[close + run].cls == TokenClass::Number &&
         !tokens[close + run].spaced)) {
      i = inside - 1;
      continue;
    }
    for (size_t k = 0; k < run; ++k) drop[i + k] = drop[close + k] = true;
    i = close + run - 1;
  }
  size_t out = 0;
  bool blank_before = false;  // a dropped mark had a blank before it
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (drop[i]) {
      blank_before = blank_before || tokens[i].spaced;
      record.read(tokens[i], ReadRole::Mark, "sets off what it encloses");
      continue;
    }
    QuestionToken t = std::move(tokens[i]);
    t.spaced = t.spaced || blank_before;
    blank_before = false;
    tokens[out++] = std::move(t);
  }
  tokens.resize(out);
}

}  // namespace veltra
