// Question tokens and normalised words.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <unicode/uchar.h>

#include "ask/words.h"
#include "lib/decimal.h"
#include "lib/utf8.h"
#include "py/unicode.h"

#include <unicode/uchar.h>

namespace veltra {

// Dropped from the words that rank and match capabilities. They are no closed table: "per",
// "only", "not" and "before" change values, and a stop word is read only where the table or a
// reading reads it.
constexpr std::array<std::string_view, 110> STOP_WORDS = {
    "a",     "an",      "the",     "of",       "in",      "on",     "at",       "to",      "for",      "and",
    "or",    "is",      "are",     "was",      "were",    "be",     "been",     "by",      "with",     "from",
    "as",    "that",    "this",    "these",    "those",   "it",     "its",      "what",    "which",    "who",
    "whom",  "find",    "compute", "calculate", "determine", "given", "give",   "using",   "use",      "how",
    "does",  "do",      "if",      "when",     "where",   "there",  "then",     "than",    "into",     "per",
    "has",   "have",    "had",     "will",     "would",   "can",    "could",    "should",  "must",     "we",
    "you",   "your",    "our",     "i",        "me",      "my",     "they",     "their",   "he",       "she",
    "his",   "her",     "them",    "so",       "such",    "each",   "any",      "all",     "some",     "about",
    "after", "before",  "over",    "under",    "between", "through", "during",  "out",     "up",       "down",
    "off",   "not",     "no",      "only",     "also",    "very",   "just",     "please",  "evaluate", "obtain",
    "get",   "whats",   "what's",  "let",      "suppose", "assume", "consider", "value",   "result",   "answer",
};

namespace {

constexpr std::array<std::string_view, 110> SORTED_STOP_WORDS = [] {
  std::array<std::string_view, 110> words = STOP_WORDS;
  std::sort(words.begin(), words.end());
  return words;
}();

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_word_start(char32_t c) { return c == '_' || is_alphabetic(c); }

bool is_word_char(char32_t c) { return c == '_' || is_alphabetic(c) || is_numeric(c); }

bool breaks_line(char32_t c) { return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x2028 || c == 0x2029 || c == 0x85; }

// Pasted typography folded to the plain characters the readers compare.
void append_normalized(std::vector<char32_t>& out, char32_t c) {
  switch (c) {
    case 0x00A0: out.push_back(' '); return;
    case 0x00B7:
    case 0x00D7:
    case 0x22C5: out.push_back('*'); return;
    case 0x2013:
    case 0x2014:
    case 0x2212: out.push_back('-'); return;
    case 0x2018:
    case 0x2019: out.push_back('\''); return;
    case 0x201C:
    case 0x201D: out.push_back('"'); return;
    // The ohm and kelvin signs are the letters they are written as ("10 kΩ", "300 K").
    case 0x2126: out.push_back(0x03A9); return;
    case 0x212A: out.push_back('K'); return;
    // "R ≈ 4.7 kΩ" states its value as "=" does.
    case 0x2248: out.push_back('='); return;
    case 0x2264:
      out.push_back('<');
      out.push_back('=');
      return;
    case 0x2265:
      out.push_back('>');
      out.push_back('=');
      return;
    default: out.push_back(c);
  }
}

std::string lower_text(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) return text_lower(text);
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An optional sign, digits with at most one point (one digit at least), an optional exponent.
bool is_plain_decimal(const char32_t* p, const char32_t* end) {
  if (p != end && (*p == '+' || *p == '-')) ++p;
  size_t digits = 0;
  bool point = false;
  for (; p != end && (is_ascii_digit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      if (point) return false;
      point = true;
    } else {
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (p == end) return true;
  if (*p != 'e' && *p != 'E') return false;
  ++p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end) return false;
  for (; p != end; ++p)
    if (!is_ascii_digit(*p)) return false;
  return true;
}

const char32_t* trim_start(const char32_t* p, const char32_t* end) {
  while (p != end && is_white_space(*p)) ++p;
  return p;
}

const char32_t* trim_end(const char32_t* begin, const char32_t* p) {
  while (p != begin && is_white_space(p[-1])) --p;
  return p;
}

bool is_decimal_piece(const char32_t* b, const char32_t* e) {
  bool digit = false;
  for (const char32_t* p = b; p != e; ++p) {
    if (is_ascii_digit(*p)) digit = true;
    else if (*p != '+' && *p != '-' && *p != '.' && *p != 'e' && *p != 'E') return false;
  }
  return digit && is_plain_decimal(b, e);
}

// A parenthesised list of at least two numbers, rewritten as "(a, b, c)"; the caller has found
// the ')' that closes it with no '(' between. A piece written as a number in a form of its own
// ("1 x 10^-3") is rewritten in the decimal form of its number token.
std::optional<std::string> parenthesised_list(const char32_t* inner, const char32_t* close) {
  std::string out = "(";
  size_t pieces = 0;
  const char32_t* piece = inner;
  while (true) {
    const char32_t* comma = std::find(piece, close, U',');
    if (++pieces > 2000) return std::nullopt;
    const char32_t* b = trim_start(piece, comma);
    const char32_t* e = trim_end(b, comma);
    if (pieces > 1) out += ", ";
    if (is_decimal_piece(b, e)) {
      out += encode_code_points(b, e);
    } else {
      // No digits are grouped inside brackets: "(2 000, 3)" is no list of two numbers.
      const Tokens number = tokenize_question(encode_code_points(b, e));
      if (number.size() != 1 || !number[0].rewritten || number[0].grouping != 0) return std::nullopt;
      out += number[0].text;
    }
    if (comma == close) break;
    piece = comma + 1;
  }
  if (pieces < 2) return std::nullopt;
  out += ')';
  return out;
}

// The value of a superscript digit ("10²", "10⁻¹⁴"), or -1.
int superscript_digit(char32_t c) {
  switch (c) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    default: return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
  }
}

constexpr char32_t SUPERSCRIPT_MINUS = 0x207B;
constexpr char32_t SUPERSCRIPT_PLUS = 0x207A;

// The value of a subscript digit ("1010₂"), or -1.
int subscript_digit(char32_t c) { return c >= 0x2080 && c <= 0x2089 ? static_cast<int>(c - 0x2080) : -1; }

// The value of a digit in bases up to 16, or 16.
unsigned digit_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

// Integers in other bases are read only while every value is exact in a double.
constexpr uint64_t EXACT_INTEGER_LIMIT = uint64_t{1} << 53;

// The digits b..e read in the base; nothing when one is no digit of it or the value is not exact.
std::optional<uint64_t> integer_in_base(const char32_t* b, const char32_t* e, unsigned base) {
  if (b == e) return std::nullopt;
  uint64_t value = 0;
  for (const char32_t* p = b; p != e; ++p) {
    const unsigned d = digit_value(*p);
    if (d >= base) return std::nullopt;
    value = value * base + d;
    if (value > EXACT_INTEGER_LIMIT) return std::nullopt;
  }
  return value;
}

std::string decimal_text(uint64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

bool opens_signed_number(char32_t before) {
  return is_white_space(before) || std::u32string_view(U"([{,=:;<>\"'`*").find(before) != std::u32string_view::npos;
}

class Scanner {
 public:
  explicit Scanner(std::vector<char32_t> chars) : cs_(std::move(chars)), n_(cs_.size()) {}

  Tokens run() {
    Tokens tokens;
    size_t i = 0;
    while (tokens.size() < QUESTION_MAX_TOKENS) {
      bool line_break = false;
      while (i < n_ && is_white_space(cs_[i])) {
        line_break = line_break || breaks_line(cs_[i]);
        ++i;
      }
      if (i >= n_) break;
      const bool spaced = i == 0 || is_white_space(cs_[i - 1]);
      const size_t first = tokens.size();
      i = scan_one(tokens, i, spaced);
      if (line_break && first < tokens.size() && !wraps_line(tokens, first)) tokens[first].line_start = true;
    }
    return tokens;
  }

 private:
  char32_t at(size_t i) const { return i < n_ ? cs_[i] : 0; }

  // A line break within a sentence of prose, as pasted text wraps it ("half the⏎timing resistor",
  // "What is the⏎frequency?"): a line that ends on a joining word (an article, a preposition) and
  // goes on in lower case. An item of a list or a table ends on its value.
  static bool wraps_line(const Tokens& tokens, size_t first) {
    // (As written: "0 A" ends on a unit, not on the article "a".)
    // Words that cannot end a sentence: articles, joiners and possessives. ("value" and "find" are
    // stop words, but "... 20 V peak value⏎find the RMS voltage" is two lines.)
    static constexpr std::string_view JOINING[] = {"a",    "an",   "the",  "of",      "in",   "on",    "at",
                                                   "to",   "for",  "and",  "or",      "by",   "with",  "from",
                                                   "as",   "into", "than", "through", "over", "under", "between",
                                                   "is",   "are",  "was",  "were",    "be",   "its",   "their",
                                                   "my",   "your", "our",  "his",     "her",  "this",  "these"};
    if (first == 0 || tokens[first].cls != TokenClass::Word || tokens[first - 1].cls != TokenClass::Word ||
        std::find(std::begin(JOINING), std::end(JOINING), tokens[first - 1].text) == std::end(JOINING))
      return false;
    const std::vector<char32_t> cps = decode_code_points(tokens[first].text);
    return !cps.empty() && u_islower(static_cast<UChar32>(cps[0]));
  }
  std::string text_of(size_t b, size_t e) const { return encode_code_points(cs_.data() + b, cs_.data() + e); }

  static void push(Tokens& tokens, std::string text, TokenClass cls, bool spaced,
                   double value = std::numeric_limits<double>::quiet_NaN()) {
    std::string lower = lower_text(text);
    tokens.push_back({std::move(lower), std::move(text), value, spaced, cls});
  }

  // The end of a fill run that leads from a name to its number ("CL.....100 fF", "Vin ____ 5 V",
  // "R … 10 kΩ"): three dots or more, two underscores or more, or ellipses; i when none starts at
  // i. The run is a mark, never the number's decimal point.
  size_t fill_run_end(size_t i) const {
    const char32_t c = cs_[i];
    if (c != '.' && c != '_' && c != 0x2026) return i;
    size_t j = i;
    while (j < n_ && cs_[j] == c) ++j;
    const size_t least = c == '.' ? 3 : c == '_' ? 2 : 1;
    if (j - i < least) return i;
    const size_t body = skip_blanks(j);
    const bool signed_body = (at(body) == '-' || at(body) == '+') && starts_body(body + 1);
    return starts_body(body) || signed_body ? j : i;
  }

  // The underscore at i opens emphasis that another one closes on the same line ("_Thanks!_", "_1
  // kΩ_"), as "_x1" does not.
  bool closes_emphasis(size_t i) const {
    for (size_t j = i + 2; j < n_ && j < i + 60 && !breaks_line(cs_[j]); ++j) {
      if (cs_[j] != '_') continue;
      if (!is_white_space(cs_[j - 1]) && (j + 1 == n_ || !is_word_char(cs_[j + 1]))) return true;
      if (!is_word_char(cs_[j - 1])) return false;  // another opens first
    }
    return false;
  }

  // Appends the token that starts at i; returns the position after it.
  size_t scan_one(Tokens& tokens, size_t i, bool spaced) {
    const char32_t c = cs_[i];
    // Read as the colon that joins a name to its value, which is what a leader says.
    if (const size_t end = fill_run_end(i); end > i) {
      push(tokens, ":", TokenClass::Punctuation, spaced);
      return end;
    }
    if (c == '[') {
      size_t depth = 0;
      for (size_t j = i; j < n_; ++j) {
        if (cs_[j] == '[') ++depth;
        if (cs_[j] == ']' && --depth == 0) {
          push(tokens, text_of(i, j + 1), TokenClass::List, spaced);
          return j + 1;
        }
      }
      push(tokens, "[", TokenClass::Punctuation, spaced);
      return i + 1;
    }
    if (c == '(' && i + 1 < n_) {
      size_t j = i + 1;
      while (j < n_ && cs_[j] != '(' && cs_[j] != ')') ++j;
      if (j < n_ && cs_[j] == ')') {
        if (std::optional<std::string> list = parenthesised_list(cs_.data() + i + 1, cs_.data() + j)) {
          std::string lower = *list;
          tokens.push_back({std::move(lower), std::move(*list), std::numeric_limits<double>::quiet_NaN(), spaced,
                            TokenClass::List});
          return j + 1;
        }
      }
    }
    if (starts_number(i)) return scan_number(tokens, i, spaced);
    // "_Thanks!_": underscores around a word emphasise it, as asterisks do.
    if (c == '_' && (((i == 0 || !is_word_char(cs_[i - 1])) && i + 1 < n_ && is_word_char(cs_[i + 1]) && closes_emphasis(i)) ||
                     i + 1 == n_ || !is_word_char(cs_[i + 1]))) {
      push(tokens, "_", TokenClass::Punctuation, spaced);
      return i + 1;
    }
    if (is_word_start(c)) {
      size_t j = i + 1;
      while (j < n_) {
        if (is_word_char(cs_[j])) ++j;
        else if ((cs_[j] == '-' || cs_[j] == '\'') && j + 1 < n_ && is_alphabetic(cs_[j + 1])) ++j;
        else break;
      }
      if (j - i > 1 && cs_[j - 1] == '_' && cs_[i] != '_') {
        push(tokens, text_of(i, j - 1), TokenClass::Word, spaced);
        push(tokens, "_", TokenClass::Punctuation, false);
        return j;
      }
      if (const char sign = sign_word(i, j)) {
        const size_t before = tokens.size();
        const size_t end = scan_body(tokens, skip_blanks(j), std::string(1, sign), spaced);
        tokens[before].rewritten = true;
        return end;
      }
      push(tokens, text_of(i, j), TokenClass::Word, spaced);
      return j;
    }
    push(tokens, text_of(i, i + 1), TokenClass::Punctuation, spaced);
    return i + 1;
  }

  bool starts_number(size_t i) const {
    const char32_t c = cs_[i];
    if (is_ascii_digit(c)) return true;
    if (c == '.') return is_ascii_digit(at(i + 1));
    if (c != '+' && c != '-') return false;
    const bool digits_follow = is_ascii_digit(at(i + 1)) || (at(i + 1) == '.' && is_ascii_digit(at(i + 2)));
    if (digits_follow) return i == 0 || opens_signed_number(cs_[i - 1]);
    // A sign written apart from its number right after "=" ("Vin = - 0.5 V") is still its sign;
    // after ":" it may open an item of a list (": - 3 LEDs"), and anywhere else it may be a minus
    // between two numbers.
    const size_t body = skip_blanks(i + 1);
    return body > i + 1 && starts_body(body) && mark_before(i) == '=';
  }

  bool starts_body(size_t j) const { return is_ascii_digit(at(j)) || (at(j) == '.' && is_ascii_digit(at(j + 1))); }

  size_t skip_blanks(size_t j) const {
    while (j < n_ && is_white_space(cs_[j])) ++j;
    return j;
  }

  size_t digits_from(size_t j) const {
    while (j < n_ && is_ascii_digit(cs_[j])) ++j;
    return j;
  }

  // The last character before i that is not white space, or 0.
  char32_t mark_before(size_t i) const {
    while (i > 0 && is_white_space(cs_[i - 1])) --i;
    return i > 0 ? cs_[i - 1] : 0;
  }

  // That character is "=" or ":".
  bool after_assignment(size_t i) const { return mark_before(i) == '=' || mark_before(i) == ':'; }

  // "minus", "negative" or "plus" written for the sign of the number after "=" or ":"
  // ("Vin = minus 0.5 V"): the sign, or 0.
  char sign_word(size_t i, size_t end) const {
    const size_t body = skip_blanks(end);
    if (body == end || !starts_body(body) || !after_assignment(i)) return 0;
    const std::string word = lower_text(text_of(i, end));
    if (word == "minus" || word == "negative") return '-';
    return word == "plus" ? '+' : 0;
  }

  size_t scan_number(Tokens& tokens, size_t i, bool spaced) {
    std::string sign;
    size_t body = i;
    if (cs_[body] == '+' || cs_[body] == '-') {
      sign.push_back(static_cast<char>(cs_[body]));
      body = skip_blanks(body + 1);
    }
    return scan_body(tokens, body, std::move(sign), spaced);
  }

  // A number written in a form of its own, as one value: the position after it and its text.
  struct Composite {
    size_t end;
    std::string text;
    char grouping = 0;
  };

  size_t scan_body(Tokens& tokens, size_t body, std::string sign, bool spaced) {
    size_t j = digits_from(body);
    bool fraction = false, exponent = false;
    if (at(j) == '.' && is_ascii_digit(at(j + 1))) {
      fraction = true;
      j = digits_from(j + 1);
    }
    // An exponent ends at its digits, also where a unit is glued to it ("1.5E0dB", "2e3Hz").
    if (at(j) == 'e' || at(j) == 'E') {
      size_t k = j + 1;
      if (at(k) == '+' || at(k) == '-') ++k;
      if (is_ascii_digit(at(k))) {
        j = digits_from(k);
        exponent = true;
      }
    }
    std::optional<Composite> composite;
    if (!exponent && !fraction) composite = binary_groups(body, j);
    if (!composite && !exponent && !fraction) composite = digit_groups(body, j);
    if (!composite && !exponent && !fraction) composite = based_integer(body, j);
    if (!composite && !exponent) composite = power_of_ten(body, j, !fraction);
    std::string text = sign + (composite ? composite->text : text_of(body, j));
    // The scan admits only texts of the standard decimal form, so the reading cannot fail.
    const double value = parse_standard_decimal(text).value_or(std::numeric_limits<double>::quiet_NaN());
    push(tokens, std::move(text), TokenClass::Number, spaced, value);
    tokens.back().rewritten = composite.has_value() || (!sign.empty() && is_white_space(at(body - 1)));
    if (composite) tokens.back().grouping = composite->grouping;
    return composite ? composite->end : j;
  }

  // "200 000" or "200,000": one to three digits, then groups of exactly three, each after the
  // same single separator (one blank, or a comma with nothing around it). A first group "0" is
  // no group: "0,169" is a decimal comma.
  std::optional<Composite> digit_groups(size_t body, size_t j) const {
    if (j - body > 3 || cs_[body] == '0') return std::nullopt;
    const char32_t separator = at(j);
    // A line break ends the number: "Problem 3⏎555 astable" is two.
    if (separator != ',' && (!is_white_space(separator) || breaks_line(separator))) return std::nullopt;
    auto group_at = [&](size_t k) { return at(k) == separator && digits_from(k + 1) == k + 4; };
    std::string digits = text_of(body, j);
    size_t k = j;
    for (; group_at(k); k += 4) digits += text_of(k + 1, k + 4);
    if (k == j) return std::nullopt;
    if (at(k) == '.' && is_ascii_digit(at(k + 1))) {
      const size_t end = digits_from(k + 1);
      digits += text_of(k, end);
      k = end;
    }
    return Composite{k, std::move(digits), static_cast<char>(separator == ',' ? ',' : ' ')};
  }

  // Binary digits in groups of four with the binary mark after the last: "1010 1010b",
  // "1010_1010b". The groups share one separator, a blank or "_".
  std::optional<Composite> binary_groups(size_t body, size_t j) const {
    auto binary = [&](size_t b, size_t e) {
      return std::all_of(cs_.begin() + static_cast<long>(b), cs_.begin() + static_cast<long>(e),
                         [](char32_t c) { return c == '0' || c == '1'; });
    };
    if (j - body > 4 || !binary(body, j)) return std::nullopt;
    const char32_t separator = at(j);
    if (separator != '_' && separator != ' ') return std::nullopt;
    size_t k = j;
    while (at(k) == separator && digits_from(k + 1) == k + 5 && binary(k + 1, k + 5)) k += 5;
    if (k == j || (at(k) != 'b' && at(k) != 'B') || is_word_char(at(k + 1))) return std::nullopt;
    uint64_t value = 0;
    for (size_t p = body; p < k; ++p)
      if (cs_[p] == '0' || cs_[p] == '1') value = value * 2 + (cs_[p] - '0');
    if (value > EXACT_INTEGER_LIMIT) return std::nullopt;
    return Composite{k + 1, decimal_text(value)};
  }

  // An integer written in another base: "0xC8", "0b1010", "0o17", "0Ah", "1010b", "1010₂". A
  // letter or digit right after it leaves it unread here.
  std::optional<Composite> based_integer(size_t body, size_t j) const {
    const char32_t* cs = cs_.data();
    auto read = [&](size_t b, size_t e, unsigned base, size_t end) -> std::optional<Composite> {
      if (is_word_char(at(end))) return std::nullopt;
      const std::optional<uint64_t> value = integer_in_base(cs + b, cs + e, base);
      if (!value) return std::nullopt;
      return Composite{end, decimal_text(*value)};
    };
    // "0b1010_1010", "0xDEAD_BEEF": a "_" between two digits groups them.
    auto digits_end = [&](size_t k, unsigned base) {
      while (digit_value(at(k)) < base || (at(k) == '_' && digit_value(at(k + 1)) < base && k > 0 &&
                                           digit_value(at(k - 1)) < base))
        ++k;
      return k;
    };
    auto hex_end = [&](size_t k) {
      while (digit_value(at(k)) < 16) ++k;
      return k;
    };
    // The digits after a base mark at `from`, "_" groups dropped.
    auto marked = [&](size_t from, unsigned base) -> std::optional<Composite> {
      const size_t end = digits_end(from, base);
      std::vector<char32_t> digits;
      for (size_t k = from; k < end; ++k)
        if (cs_[k] != '_') digits.push_back(cs_[k]);
      if (is_word_char(at(end)) || digits.empty()) return std::nullopt;
      const std::optional<uint64_t> value = integer_in_base(digits.data(), digits.data() + digits.size(), base);
      if (!value) return std::nullopt;
      return Composite{end, decimal_text(*value)};
    };
    if (j - body == 1 && cs_[body] == '0') {
      const char32_t mark = at(j) | 0x20;  // ASCII lower case
      const unsigned base = mark == 'x' ? 16 : mark == 'b' ? 2 : mark == 'o' ? 8 : 0;
      if (base != 0)
        if (auto c = marked(j + 1, base)) return c;
    }
    // A trailing "h" reads as hexadecimal only after a leading zero and with a letter digit, as
    // assemblers write it: "2Ah" may be ampere-hours, "10h" and "05h" are hours.
    if (cs_[body] == '0') {
      const size_t end = hex_end(j);
      if (end > j && (at(end) == 'h' || at(end) == 'H'))
        if (auto c = read(body, end, 16, end + 1)) return c;
    }
    if (j - body >= 3 && at(j) == 'b')
      if (auto c = read(body, j, 2, j + 1)) return c;
    // A sized literal as hardware descriptions write it: "8'b11001000", "8'hC8", "12'd200".
    if (at(j) == '\'') {
      const char32_t mark = at(j + 1) | 0x20;
      const unsigned base = mark == 'b' ? 2 : mark == 'h' ? 16 : mark == 'o' ? 8 : mark == 'd' ? 10 : 0;
      if (base != 0)
        if (auto c = marked(j + 2, base)) return c;
    }
    // A base written in subscript digits after decimal digits: "1010₂", "777₈", "12₁₀", "10₁₆".
    unsigned base = 0;
    size_t end = j;
    for (; subscript_digit(at(end)) >= 0 && end - j < 2; ++end)
      base = base * 10 + static_cast<unsigned>(subscript_digit(at(end)));
    if ((base == 2 || base == 8 || base == 10 || base == 16) && subscript_digit(at(end)) < 0)
      return read(body, j, base, end);
    return std::nullopt;
  }

  // A power of ten written as such: "10^5", "10^-14", "10^(-3)", "10²", "10⁻¹⁴" after a written
  // "10", or "x 10^3", "*10^3" after any mantissa ("x" and the folded "×" are times only here).
  std::optional<Composite> power_of_ten(size_t body, size_t j, bool integer) const {
    const std::string mantissa = text_of(body, j);
    // "**10** 3" is a bold 10 followed by a 3: stars glued on both sides of the number and a
    // blank after the closing pair make emphasis, not a power.
    const bool emphasised = body >= 2 && at(body - 1) == '*' && at(body - 2) == '*' && at(j) == '*' &&
                            at(j + 1) == '*' && skip_blanks(j + 2) > j + 2;
    if (emphasised) return std::nullopt;
    if (integer && mantissa == "10")
      if (auto p = exponent_of_ten(j)) return Composite{p->end, "1e" + p->text};
    size_t k = skip_blanks(j);
    if (at(k) != 'x' && at(k) != '*') return std::nullopt;
    k = skip_blanks(k + 1);
    if (at(k) != '1' || at(k + 1) != '0' || is_ascii_digit(at(k + 2))) return std::nullopt;
    if (auto p = exponent_of_ten(k + 2)) return Composite{p->end, mantissa + "e" + p->text};
    return std::nullopt;
  }

  // The exponent written after a "10" that ends before j: superscripts right after it, or "^"
  // (or "**") with an integer, in parentheses or not.
  std::optional<Composite> exponent_of_ten(size_t j) const {
    std::string exponent;
    size_t k = j;
    if (superscript_digit(at(k)) >= 0 || at(k) == SUPERSCRIPT_MINUS || at(k) == SUPERSCRIPT_PLUS) {
      if (at(k) == SUPERSCRIPT_MINUS || at(k) == SUPERSCRIPT_PLUS) exponent = at(k++) == SUPERSCRIPT_MINUS ? "-" : "";
      const size_t first = k;
      for (; superscript_digit(at(k)) >= 0; ++k) exponent.push_back(static_cast<char>('0' + superscript_digit(at(k))));
      if (k == first) return std::nullopt;
      return Composite{k, std::move(exponent)};
    }
    k = skip_blanks(j);
    if (at(k) == '^') ++k;
    else if (at(k) == '*' && at(k + 1) == '*') k += 2;
    else return std::nullopt;
    k = skip_blanks(k);
    const bool parenthesised = at(k) == '(';
    if (parenthesised) k = skip_blanks(k + 1);
    if (at(k) == '+' || at(k) == '-') exponent = at(k++) == '-' ? "-" : "";
    const size_t first = k;
    k = digits_from(k);
    if (k == first) return std::nullopt;
    exponent += text_of(first, k);
    if (parenthesised) {
      k = skip_blanks(k);
      if (at(k) != ')') return std::nullopt;
      ++k;
    } else if (at(k) == '.' && is_ascii_digit(at(k + 1))) {
      return std::nullopt;  // a fractional power is no power of ten written as a number
    }
    return Composite{k, std::move(exponent)};
  }

  std::vector<char32_t> cs_;
  size_t n_;
};

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

struct GreekName {
  std::string_view letter;
  std::string_view name;
};

constexpr GreekName GREEK_NAMES[] = {
    {"σ", "sigma"}, {"μ", "mu"},    {"µ", "mu"},     {"λ", "lambda"}, {"α", "alpha"}, {"β", "beta"},
    {"ρ", "rho"},   {"θ", "theta"}, {"ω", "omega"}, {"δ", "delta"},  {"Δ", "delta"}, {"π", "pi"},
};

// "->" and "=>" typed for an arrow join a name to its value as "→" does.
void fold_typed_arrows(std::vector<char32_t>& chars) {
  size_t out = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if ((chars[i] == '-' || chars[i] == '=') && i + 1 < chars.size() && chars[i + 1] == '>') {
      chars[out++] = 0x2192;
      ++i;
      continue;
    }
    chars[out++] = chars[i];
  }
  chars.resize(out);
}

// A subscript in braces after "_" ("V_{CC}", "R_{1}") is written as the subscript itself
// ("V_CC", "R_1"): one word that names its input, whose digits are no value.
void fold_braced_subscripts(std::vector<char32_t>& chars) {
  size_t out = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == '{' && out > 1 && chars[out - 1] == '_' && is_word_char(chars[out - 2])) {
      size_t close = i + 1;
      while (close < chars.size() && is_word_char(chars[close]) && chars[close] != '_') ++close;
      if (close > i + 1 && close < chars.size() && chars[close] == '}') {
        for (size_t k = i + 1; k < close; ++k) chars[out++] = chars[k];
        i = close;
        continue;
      }
    }
    chars[out++] = chars[i];
  }
  chars.resize(out);
}

}  // namespace

Tokens tokenize_question(std::string_view text) {
  std::vector<char32_t> chars;
  chars.reserve(std::min(text.size(), QUESTION_MAX_CHARS) + 4);
  size_t pos = 0;
  for (size_t taken = 0; pos < text.size() && taken < QUESTION_MAX_CHARS; ++taken) {
    const DecodedChar d = decode_utf8(text.substr(pos));
    pos += d.len == 0 ? 1 : d.len;
    // A format character (zero-width space, soft hyphen, byte-order or direction mark) is
    // invisible where it was pasted: the question reads as the user sees it.
    if (d.len != 0 && u_charType(static_cast<UChar32>(d.c)) == U_FORMAT_CHAR) continue;
    append_normalized(chars, d.len == 0 ? REPLACEMENT_CHARACTER : d.c);
  }
  fold_braced_subscripts(chars);
  fold_typed_arrows(chars);
  Tokens tokens = Scanner(std::move(chars)).run();
  for (size_t k = 0; k < tokens.size(); ++k) tokens[k].at = static_cast<uint16_t>(k);
  return tokens;
}

bool is_stop_word(std::string_view word) {
  return std::binary_search(SORTED_STOP_WORDS.begin(), SORTED_STOP_WORDS.end(), word);
}

std::string normalize_word(std::string_view word) {
  for (const GreekName& g : GREEK_NAMES)
    if (word == g.letter) return std::string(g.name);
  if (word == "times") return std::string(word);
  const size_t n = char_count(word);
  if (n < 4) return std::string(word);
  if (n > 4 && ends_with(word, "ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
  if (ends_with(word, "s") && !ends_with(word, "ss") && !ends_with(word, "us") && !ends_with(word, "is"))
    return std::string(word.substr(0, word.size() - 1));
  return std::string(word);
}

std::vector<std::string_view> hyphen_pieces(std::string_view word) {
  std::vector<std::string_view> pieces;
  while (true) {
    const size_t dash = word.find('-');
    pieces.push_back(word.substr(0, dash));
    if (dash == std::string_view::npos) return pieces;
    word.remove_prefix(dash + 1);
  }
}

std::vector<std::string> content_words(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokenize_question(text)) {
    if (t.cls != TokenClass::Word) continue;
    const std::string w = without_apostrophes(t.lower);
    std::string normal = normalize_word(w);
    if (!is_stop_word(w) && !is_stop_word(normal)) out.push_back(std::move(normal));
    if (w.find('-') == std::string::npos) continue;
    for (std::string_view piece : hyphen_pieces(w))
      if (!piece.empty() && !is_stop_word(piece)) out.push_back(normalize_word(piece));
  }
  return out;
}

bool word_set_insert(WordSet& set, std::string word) { return !set.insert(std::move(word)).second; }

std::string take_chars(std::string_view text, size_t n) {
  size_t pos = 0;
  for (size_t taken = 0; pos < text.size() && taken < n; ++taken) {
    const DecodedChar d = decode_utf8(text.substr(pos));
    pos += d.len == 0 ? 1 : d.len;
  }
  return std::string(text.substr(0, pos));
}

void sort_strings_small(std::vector<std::string>& items) { std::stable_sort(items.begin(), items.end()); }

void dedup_strings(std::vector<std::string>& items) {
  items.erase(std::unique(items.begin(), items.end()), items.end());
}

std::string without_apostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\'') out.push_back(c);
  return out;
}

size_t char_count(std::string_view text) {
  size_t n = 0;
  for (size_t pos = 0; pos < text.size(); ++n) {
    const DecodedChar d = decode_utf8(text.substr(pos));
    pos += d.len == 0 ? 1 : d.len;
  }
  return n;
}

}  // namespace veltra
