// What a written number is beyond its token: a whole value or a piece of something written
// around it, the measure, decibels or base written with it, and a question's leading label.
#include "ask/stated_numbers.h"

#include <algorithm>
#include <cstdint>

#include "ask/forms.h"
#include "ask/phrases.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"
#include "units/units.h"

namespace veltra {

namespace {

template <class List>
bool listed(const List& list, std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool is_number(TokenSpan tokens, size_t k) { return k < tokens.size() && tokens[k].cls == TokenClass::Number; }
bool is_word(TokenSpan tokens, size_t k) { return k < tokens.size() && tokens[k].cls == TokenClass::Word; }
bool text_at(TokenSpan tokens, size_t k, std::string_view text) { return k < tokens.size() && tokens[k].text == text; }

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

// "e3", "E-2": an exponent written as a word of its own.
bool is_exponent_word(std::string_view lower) {
  if (lower.size() < 2 || lower[0] != 'e') return false;
  std::string_view digits = lower.substr(1);
  if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string written_text(TokenSpan tokens, size_t first, size_t last) {
  std::string out;
  for (size_t k = first; k <= last && k < tokens.size(); ++k) {
    if (k > first && tokens[k].spaced) out += ' ';
    out += tokens[k].text;
  }
  return out;
}

NumberPiece make_piece(TokenSpan tokens, size_t first, size_t last, bool comma_only = false) {
  return NumberPiece{first, last, written_text(tokens, first, last), comma_only};
}

struct QualifierWord {
  std::string_view word;
  Measure measure;
  bool before;  // also read before the value, in its own phrase
};

constexpr QualifierWord QUALIFIER_WORDS[] = {
    {"peak-to-peak", Measure::PeakToPeak, true}, {"peak-peak", Measure::PeakToPeak, true},
    {"p-p", Measure::PeakToPeak, true},          {"pk-pk", Measure::PeakToPeak, true},
    {"pp", Measure::PeakToPeak, false},          {"ptp", Measure::PeakToPeak, false},
    {"peak", Measure::Peak, true},               {"pk", Measure::Peak, false},
    {"rms", Measure::Rms, true},                 {"average", Measure::Average, false},
    {"avg", Measure::Average, false},            {"mean", Measure::Average, false},
};

// The suffixes a unit word carries its measure with: "Vpp", "Vp-p", "mVrms", "V_rms".
constexpr std::string_view UNIT_QUALIFIER_SUFFIXES[] = {"pk-pk", "p-p", "pp", "rms", "pk"};

const QualifierWord* qualifier_word(std::string_view lower) {
  for (const QualifierWord& q : QUALIFIER_WORDS)
    if (q.word == lower) return &q;
  return nullptr;
}

struct MeasureWords {
  Measure measure;
  bool before;
  size_t first, last;  // the words that name it
};

// The measure the word at k names, with its words; "peak" written in "peak to peak" names
// peak-to-peak.
std::optional<MeasureWords> measure_word(TokenSpan tokens, size_t k) {
  const QualifierWord* q = qualifier_word(tokens[k].lower);
  if (!q) return std::nullopt;
  auto word_is = [&](size_t i, std::string_view w) { return i < tokens.size() && tokens[i].lower == w; };
  if (q->measure == Measure::Peak) {
    if (word_is(k + 1, "to") && word_is(k + 2, "peak")) return MeasureWords{Measure::PeakToPeak, true, k, k + 2};
    if (k >= 2 && word_is(k - 1, "to") && word_is(k - 2, "peak"))
      return MeasureWords{Measure::PeakToPeak, true, k - 2, k};
  }
  return MeasureWords{q->measure, q->before, k, k};
}

// How far back a measure is read as the value's own, in words of its phrase.
constexpr size_t QUALIFIER_REACH = 5;

// Words that open the phrase of another quantity: a measure before them is not the value's.
constexpr std::string_view LINKING_WORDS[] = {
    "for", "with", "at", "from", "when", "if", "using", "given", "and", "in", "on", "to",
    "by",  "than", "as", "into", "while", "where", "whose", "assuming", "under",
};

constexpr std::string_view DECIBEL_WORDS[] = {"db",  "dbm",  "dbv",  "dbu",  "dbc",   "dbfs",
                                              "dbw", "dbi",  "dbmv", "dbuv", "dbspl", "dba"};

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

// The base word before the number at `at` ("binary 1010", "binary code 1010") or after it
// ("1010 binary", "1010 in binary", "1010 (binary)", "1010 base 2", where `base_number` is set to
// the token of the 2).
const BaseWord* named_base(TokenSpan tokens, size_t at, std::optional<size_t>& base_number) {
  size_t k = at;
  auto previous_word = [&]() -> std::optional<size_t> {
    while (k > 0 && passes_between(tokens[k - 1])) --k;
    if (k == 0 || !is_word(tokens, k - 1)) return std::nullopt;
    return --k;
  };
  if (std::optional<size_t> w1 = previous_word()) {
    if (const BaseWord* b = base_word(tokens, *w1)) return b;
    if (!listed(LINKING_WORDS, tokens[*w1].lower))
      if (std::optional<size_t> w2 = previous_word())
        if (const BaseWord* b = base_word(tokens, *w2)) return b;
  }
  size_t j = at + 1;
  if (text_at(tokens, j, "(")) ++j;
  if (is_word(tokens, j) && tokens[j].lower == "in") ++j;
  if (const BaseWord* b = base_word(tokens, j)) return b;
  // "1010 base 2", "1010 in base-2", "17 radix 8".
  if (is_word(tokens, j) && (tokens[j].lower == "base" || tokens[j].lower == "radix")) {
    size_t k = j + 1;
    if (text_at(tokens, k, "-")) ++k;
    if (is_number(tokens, k))
      for (const BaseWord& b : BASE_WORDS)
        if (tokens[k].text == i64_to_text(b.base)) {
          base_number = k;
          return &b;
        }
  }
  return nullptr;
}

constexpr std::string_view LABEL_WORDS[] = {
    "exercise", "ex",      "example", "problem", "prob",    "question", "q",        "homework", "hw",
    "lab",      "step",    "rev",     "revision", "part",   "task",     "assignment", "quiz",   "exam",
    "test",     "item",    "case",    "chapter", "section", "sec",      "figure",   "fig",      "page",
    "version",  "ver",     "lecture", "tutorial", "worksheet", "drill",  "practice", "activity", "project",
};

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

std::optional<NumberPiece> number_piece(TokenSpan tokens, size_t at) {
  const size_t n = tokens.size();
  if (is_exponent(tokens, at)) return std::nullopt;
  // A power that is no power of ten written as a number: the piece runs through its exponent.
  size_t power_mark = 0;  // the tokens of "^" or "**" after the number
  if (text_at(tokens, at + 1, "^"))
    power_mark = 1;
  else if (text_at(tokens, at + 1, "*") && text_at(tokens, at + 2, "*") && !tokens[at + 2].spaced)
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
  // Arithmetic with the number before it, or a sign written apart from it after a word, with or
  // without parentheses between ("of - 0.5", "= -(0.5)").
  if (at > 0) {
    size_t before = at;
    while (before > 0 && text_at(tokens, before - 1, "(")) --before;
    const QuestionToken* op = before > 0 ? &tokens[before - 1] : nullptr;
    const bool mark = op && is_operator_mark(*op);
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
        !scan_unit_text(tokens, at))
      return make_piece(tokens, at, at + 1);
    if (is_numeric_mark(next)) {
      size_t last = at + 1;
      while (last + 1 < n && !tokens[last + 1].spaced && is_numeric_mark(tokens[last + 1])) ++last;
      return make_piece(tokens, at, last);
    }
    if (is_digit_joiner(next) && is_number(tokens, at + 2) && !tokens[at + 2].spaced)
      return make_piece(tokens, at, at + 2, next.text == ",");
  }
  if (at > 1 && !tokens[at].spaced && is_digit_joiner(tokens[at - 1]) && !tokens[at - 1].spaced &&
      is_number(tokens, at - 2))
    return make_piece(tokens, at - 2, at, tokens[at - 1].text == ",");
  // A multiplier written apart: "1.5 k", "2 million" (not a name followed by "=").
  if (is_word(tokens, at + 1) && listed(MULTIPLIER_WORDS, tokens[at + 1].lower) && !text_at(tokens, at + 2, "=") &&
      !text_at(tokens, at + 2, ":") && !scan_unit_text(tokens, at))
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

std::string piece_doubt(const NumberPiece& piece) { return "'" + piece.written + "' is not read as a number"; }

std::optional<Qualifier> value_qualifier(TokenSpan tokens, size_t at, size_t extent, bool before) {
  const std::string value = written_text(tokens, at, at + extent);
  size_t j = at + extent + 1;
  if (text_at(tokens, j, "(")) ++j;
  if (is_word(tokens, j))
    if (const std::optional<MeasureWords> m = measure_word(tokens, j))
      return Qualifier{m->measure, written_text(tokens, m->first, m->last), value};
  // A unit word that carries the measure: "20 Vpp", "7.07 Vrms".
  if (extent == 0 && is_word(tokens, at + 1)) {
    const QuestionToken& w = tokens[at + 1];
    for (std::string_view suffix : UNIT_QUALIFIER_SUFFIXES) {
      if (w.lower.size() <= suffix.size() || !w.lower.ends_with(suffix)) continue;
      std::string_view unit = std::string_view(w.text).substr(0, w.text.size() - suffix.size());
      if (unit.ends_with('_')) unit.remove_suffix(1);
      if (!unit.empty() && parse_unit(unit).ok())
        return Qualifier{qualifier_word(suffix)->measure, w.text.substr(w.text.size() - suffix.size()),
                         written_text(tokens, at, at + 1)};
    }
  }
  if (!before) return std::nullopt;
  size_t words = 0;
  for (size_t k = at; k > 0 && words < QUALIFIER_REACH; --k) {
    const QuestionToken& t = tokens[k - 1];
    if (passes_between(t)) continue;
    if (t.cls != TokenClass::Word) break;
    if (const std::optional<MeasureWords> m = measure_word(tokens, k - 1); m && m->before)
      return Qualifier{m->measure, written_text(tokens, m->first, m->last), value};
    if (listed(LINKING_WORDS, t.lower)) break;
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
  std::optional<size_t> base_number;
  const BaseWord* b = named_base(tokens, at, base_number);
  if (!b || b->base == 10) return std::nullopt;
  uint64_t value = 0;
  bool digits = !t.text.empty();
  for (char c : t.text) {
    const unsigned d = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 16;
    digits = digits && d < b->base;
    value = value * b->base + (d < b->base ? d : 0);
    if (value > (uint64_t{1} << 53)) digits = false;
  }
  if (!digits)
    return BasedNumber{std::nullopt, "'" + t.text + "' is not a " + std::string(b->name) + " number", base_number};
  return BasedNumber{static_cast<double>(value), i64_to_text(static_cast<int64_t>(value)), base_number};
}

size_t leading_label_end(TokenSpan tokens) {
  const size_t n = tokens.size();
  size_t end = enumerator_end(tokens);
  for (size_t labels = 0; labels < MAX_LEADING_LABELS; ++labels) {
    size_t j = end;
    if (!is_word(tokens, j) || !listed(LABEL_WORDS, tokens[j].lower)) break;
    ++j;
    if (text_at(tokens, j, ".")) ++j;
    // "Problem No. 3", "Task nr 2", "Problem #3".
    if (is_word(tokens, j) && (tokens[j].lower == "no" || tokens[j].lower == "nr" || tokens[j].lower == "number")) {
      ++j;
      if (text_at(tokens, j, ".")) ++j;
    }
    if (text_at(tokens, j, "#")) ++j;
    bool number = false;
    while (j < n) {
      if (is_number(tokens, j)) {
        number = true;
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
    if (!number || j >= n - 1 || tokens[j].cls != TokenClass::Punctuation || tokens[j].text.size() != 1 ||
        std::string_view(":-.),").find(tokens[j].text[0]) == std::string_view::npos)
      break;
    end = j + 1;
  }
  return end;
}

}  // namespace veltra
