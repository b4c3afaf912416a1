// What a written number is beyond its token: a whole value or a piece of something written
// around it, the measure, decibels or base written with it, and a question's leading label.
#include "ask/stated_numbers.h"

#include <algorithm>
#include <cstdint>

#include "ask/forms.h"
#include "ask/phrases.h"
#include "lib/utf8.h"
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

// Marks that make two numbers one expression ("1/0.01", "2*3", "3-5").
bool is_operator_mark(const QuestionToken& t) {
  return t.cls == TokenClass::Punctuation && t.text.size() == 1 &&
         std::string_view("/*-+").find(t.text[0]) != std::string_view::npos;
}

constexpr std::string_view OPERATOR_WORDS[] = {"x", "times", "plus", "minus", "over"};
constexpr std::string_view SIGN_WORDS[] = {"minus", "negative", "plus"};
constexpr std::string_view ORDINAL_SUFFIXES[] = {"st", "nd", "rd", "th"};

// "5th", "2nd-order": an ordinal, which is the number written.
bool is_ordinal_suffix(std::string_view lower) {
  return std::any_of(std::begin(ORDINAL_SUFFIXES), std::end(ORDINAL_SUFFIXES), [&](std::string_view s) {
    return lower.starts_with(s) && (lower.size() == s.size() || lower[s.size()] == '-');
  });
}

// A superscript or subscript digit or sign written as its own mark after a number ("2²", "12₂").
bool is_script_mark(const QuestionToken& t) {
  if (t.cls != TokenClass::Punctuation) return false;
  const DecodedChar d = decode_utf8(t.text);
  const char32_t c = d.c;
  return d.len != 0 && (c == 0x00B2 || c == 0x00B3 || c == 0x00B9 || (c >= 0x2070 && c <= 0x208E));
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
// ("1010 binary", "1010 in binary", "1010 (binary)").
const BaseWord* named_base(TokenSpan tokens, size_t at) {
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
  if (const BaseWord* b = base_word(tokens, j)) return b;
  if (is_word(tokens, j) && tokens[j].lower == "in") return base_word(tokens, j + 1);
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
  // Arithmetic with the number after it.
  if (is_number(tokens, at + 2)) {
    const QuestionToken& op = tokens[at + 1];
    if (is_operator_mark(op) || (op.cls == TokenClass::Word && listed(OPERATOR_WORDS, op.lower)))
      return make_piece(tokens, at, at + 2);
  }
  // Arithmetic with the number before it, or a sign written apart from it after a word.
  if (at > 0) {
    const QuestionToken& op = tokens[at - 1];
    const bool mark = is_operator_mark(op);
    const bool word = op.cls == TokenClass::Word && (listed(OPERATOR_WORDS, op.lower) || listed(SIGN_WORDS, op.lower));
    if ((mark || word) && at > 1 && is_number(tokens, at - 2)) return make_piece(tokens, at - 2, at);
    if ((mark && is_sign_mark(op)) || (op.cls == TokenClass::Word && listed(SIGN_WORDS, op.lower)))
      return make_piece(tokens, at - 1, at);
  }
  if (at + 1 < n && !tokens[at + 1].spaced) {
    const QuestionToken& next = tokens[at + 1];
    if (next.cls == TokenClass::Word && !is_ordinal_suffix(next.lower) && !listed(DECIBEL_WORDS, next.lower) &&
        !scan_unit_text(tokens, at))
      return make_piece(tokens, at, at + 1);
    if (is_script_mark(next)) {
      size_t last = at + 1;
      while (last + 1 < n && !tokens[last + 1].spaced && is_script_mark(tokens[last + 1])) ++last;
      return make_piece(tokens, at, last);
    }
    if (next.text == "," && is_number(tokens, at + 2) && !tokens[at + 2].spaced) return make_piece(tokens, at, at + 2, true);
  }
  if (at > 1 && !tokens[at].spaced && tokens[at - 1].text == "," && !tokens[at - 1].spaced && is_number(tokens, at - 2))
    return make_piece(tokens, at - 2, at, true);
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
    if (const QualifierWord* q = qualifier_word(tokens[j].lower)) return Qualifier{q->measure, tokens[j].text, value};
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
  for (size_t k = at; k > 0 && words < 3; --k) {
    const QuestionToken& t = tokens[k - 1];
    if (passes_between(t)) continue;
    if (t.cls != TokenClass::Word || listed(LINKING_WORDS, t.lower)) break;
    if (const QualifierWord* q = qualifier_word(t.lower); q && q->before) return Qualifier{q->measure, t.text, value};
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
  const BaseWord* b = named_base(tokens, at);
  if (!b || b->base == 10) return std::nullopt;
  uint64_t value = 0;
  bool digits = !t.text.empty();
  for (char c : t.text) {
    const unsigned d = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 16;
    digits = digits && d < b->base;
    value = value * b->base + (d < b->base ? d : 0);
    if (value > (uint64_t{1} << 53)) digits = false;
  }
  if (!digits) return BasedNumber{std::nullopt, "'" + t.text + "' is not a " + std::string(b->name) + " number"};
  return BasedNumber{static_cast<double>(value), ""};
}

size_t leading_label_end(TokenSpan tokens) {
  const size_t n = tokens.size();
  size_t end = enumerator_end(tokens);
  for (size_t labels = 0; labels < MAX_LEADING_LABELS; ++labels) {
    size_t j = end;
    if (!is_word(tokens, j) || !listed(LABEL_WORDS, tokens[j].lower)) break;
    ++j;
    if (text_at(tokens, j, ".")) ++j;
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
