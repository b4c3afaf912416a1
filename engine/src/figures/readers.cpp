// Readers of what the user typed and of answers: assignment lists and boolean formulas in text
// inputs (recognised, never evaluated), a number with its unit, and a matrix answer.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

// Recognises typed text without evaluating it: assignment lists such as "p = T, q: 0", boolean
// formulas whose variable names and byte spans are collected, a leading number followed by a unit,
// and a JSON array of equal-length numeric rows. Every reader returns std::nullopt on anything it
// does not accept, so a caller gets either a complete result or none. The limits below bound input
// bytes, distinct variables and matrix sides. Letters and word characters are ASCII only, and only
// the formula reader decodes UTF-8, for characters it cannot match as ASCII.
constexpr size_t MAX_READ_BYTES = 400;
constexpr size_t MAX_VARIABLES = 6;
constexpr size_t MAX_MATRIX_SIDE = 40;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_word_start(char c) { return is_letter(c) || c == '_'; }
bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Assignment values are compared after ASCII lowering, so "T", "True" and "TRUE" all match.
constexpr std::string_view TRUTH_VALUES[] = {"true", "false", "t", "f", "1", "0"};
constexpr std::string_view OPERATOR_WORDS[] = {"and", "or", "not", "nor", "xor", "iff", "nand", "xnor", "implies"};
constexpr std::string_view CONSTANT_WORDS[] = {"true", "false"};
// Code points accepted as operators when a formula character falls through to UTF-8 decoding; each
// counts as one operator.
constexpr char32_t OPERATOR_SIGNS[] = {U'!', U'&', U'^', U'|', U'~', U'\u00AC', U'\u2192', U'\u2194',
                                       U'\u21D2', U'\u21D4', U'\u2227', U'\u2228', U'\u2295'};

template <class Table, class T>
bool contains(const Table& table, const T& x) {
  return std::find(std::begin(table), std::end(table), x) != std::end(table);
}

}  // namespace

// Reads name/value pairs joined by "=" or ":", separated by any run of whitespace, commas or
// semicolons. Each item keeps the byte span of its value in text; for "p = T; q:0", p gets [4,5)
// and q gets [9,10). A repeated name, a seventh name or text made only of separators rejects the
// whole list.
std::optional<std::vector<AssignmentItem>> parse_assignment_list(std::string_view text) {
  if (text.empty() || text.size() > MAX_READ_BYTES) return std::nullopt;
  std::vector<AssignmentItem> items;
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && (is_ascii_space(text[i]) || text[i] == ',' || text[i] == ';')) ++i;
    if (i == n) break;
    if (!is_word_start(text[i])) return std::nullopt;
    const size_t name_start = i;
    while (i < n && is_word_char(text[i])) ++i;
    std::string name(text.substr(name_start, i - name_start));
    while (i < n && is_ascii_space(text[i])) ++i;
    if (i == n || (text[i] != '=' && text[i] != ':')) return std::nullopt;
    ++i;
    while (i < n && is_ascii_space(text[i])) ++i;
    const size_t value_start = i;
    while (i < n && (is_letter(text[i]) || is_digit(text[i]))) ++i;
    if (i == value_start) return std::nullopt;
    if (!contains(TRUTH_VALUES, std::string_view(lowered(text.substr(value_start, i - value_start)))))
      return std::nullopt;
    for (const AssignmentItem& item : items) {
      if (item.name == name) return std::nullopt;
    }
    if (items.size() == MAX_VARIABLES) return std::nullopt;
    items.push_back({std::move(name), value_start, i});
  }
  if (items.empty()) return std::nullopt;
  return items;
}

// Scans once, counting operators and recording each identifier that is neither an operator word
// nor true/false, with its byte span. For "p and not q" that is 2 operators and the names p and q.
// The result needs at least one operator and 1 to MAX_VARIABLES distinct names, so a bare "p" or
// empty text is rejected.
std::optional<FormulaVariables> parse_bool_formula(std::string_view text) {
  if (text.size() > MAX_READ_BYTES) return std::nullopt;
  size_t operators = 0;
  FormulaVariables out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char b = text[i];
    if (is_word_start(b)) {
      const size_t start = i;
      while (i < n && is_word_char(text[i])) ++i;
      const std::string_view word = text.substr(start, i - start);
      const std::string low = lowered(word);
      if (contains(OPERATOR_WORDS, std::string_view(low))) {
        ++operators;
      } else if (!contains(CONSTANT_WORDS, std::string_view(low))) {
        out.occurrences.push_back({start, i, std::string(word)});
      }
      continue;
    }
    // A lone 0 or 1 is a constant; one followed by a dot, letter or digit, as in "10" or "1.5",
    // rejects the formula.
    if (b == '0' || b == '1') {
      ++i;
      if (i < n && (text[i] == '.' || is_letter(text[i]) || is_digit(text[i]))) return std::nullopt;
      continue;
    }
    if (b == '-' || b == '=') {
      if (i + 1 >= n || text[i + 1] != '>') return std::nullopt;
      ++operators;
      i += 2;
      continue;
    }
    if (b == '<') {
      const std::string_view rest = text.substr(i);
      if (!rest.starts_with("<->") && !rest.starts_with("<=>")) return std::nullopt;
      ++operators;
      i += 3;
      continue;
    }
    if (b == '(' || b == ')') {
      ++i;
      continue;
    }
    // Everything else, ASCII spaces included, is decoded as UTF-8; an undecodable byte, or a code
    // point that is neither white space nor a listed sign (a digit 2 to 9, say), rejects.
    const DecodedChar d = decode_utf8(text.substr(i));
    if (d.len == 0) return std::nullopt;
    if (is_white_space(d.c)) {
      // skipped
    } else if (contains(OPERATOR_SIGNS, d.c)) {
      ++operators;
    } else {
      return std::nullopt;
    }
    i += d.len;
  }
  for (const VariableOccurrence& o : out.occurrences) out.variables.push_back(o.name);
  std::sort(out.variables.begin(), out.variables.end());
  out.variables.erase(std::unique(out.variables.begin(), out.variables.end()), out.variables.end());
  if (operators == 0 || out.variables.empty() || out.variables.size() > MAX_VARIABLES) return std::nullopt;
  return out;
}

// Splits a leading decimal number from the unit after it: "−4.5e3 m/s" gives -4500 and "m/s".
std::optional<NumberText> split_number_text(std::string_view raw) {
  // The minus sign U+2212 reads as a hyphen-minus.
  std::string text;
  const std::string_view trimmed = trim_white_space(raw);
  for (size_t at = 0; at < trimmed.size();) {
    if (trimmed.substr(at).starts_with("\u2212")) {
      text.push_back('-');
      at += 3;
    } else {
      text.push_back(trimmed[at++]);
    }
  }
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false;
  while (i < n && (is_digit(text[i]) || text[i] == '.')) digit = is_digit(text[i++]) || digit;
  if (!digit) return std::nullopt;
  // The exponent is taken only when digits follow it, so in "3e" the number is 3 and "e" becomes
  // the unit.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && is_digit(text[j])) {
      while (j < n && is_digit(text[j])) ++j;
      i = j;
    }
  }
  std::optional<double> value = parse_float_text(std::string_view(text).substr(0, i));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  std::string unit(trim_white_space(std::string_view(text).substr(i)));
  // A unit opening with an operator sign or parenthesis, as in "3-2" or "2*x", marks an expression
  // and is rejected.
  if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
  return NumberText{*value, std::move(unit)};
}

std::optional<std::vector<std::vector<double>>> json_matrix(const JsonValue& value) {
  const JsonArray* rows = value.if_array();
  if (!rows || rows->empty() || rows->size() > MAX_MATRIX_SIDE) return std::nullopt;
  std::vector<std::vector<double>> out;
  for (const JsonValue& row : *rows) {
    const JsonArray* items = row.if_array();
    if (!items) return std::nullopt;
    std::optional<std::vector<double>> numbers = json_numbers(*items);
    if (!numbers) return std::nullopt;
    out.push_back(std::move(*numbers));
  }
  // out[0] exists: rows is non-empty and each row was either pushed or returned early.
  const size_t width = out[0].size();
  if (width == 0 || width > MAX_MATRIX_SIDE) return std::nullopt;
  for (const auto& row : out) {
    if (row.size() != width) return std::nullopt;
  }
  return out;
}

}  // namespace veltra::figures
