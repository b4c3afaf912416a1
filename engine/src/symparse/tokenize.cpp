// The tokenizer of typed expressions: numbers, names, strings (kept only as a token),
// operators and brackets, comments, line continuations and the end of the expression
// at a line break outside brackets.
#include <algorithm>

#include "py/unicode.h"
#include "symparse/stages.h"

namespace veltra {

namespace {

using Chars = std::span<const char32_t>;

// Digits here mean only ASCII 0-9; other numeric code points reach the tokenizer only inside a
// name.
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_quote(char32_t c) { return c == '\'' || c == '"'; }

// A name starts with an ASCII letter, an underscore or any alphabetic code point. Digits and
// numeric code points may follow but cannot start one.
bool starts_name(char32_t c) { return is_ascii_letter(c) || c == '_' || is_alphabetic(c); }
bool continues_name(char32_t c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || is_alphabetic(c) || is_numeric(c);
}
// Either case of r, b, u and f. At most two of these directly before a quote, as in rb'x', are
// dropped by the name branch of tokenize_expression.
bool is_string_prefix_char(char32_t c) {
  switch (c) {
    case 'r': case 'R': case 'b': case 'B': case 'u': case 'U': case 'f': case 'F': return true;
    default: return false;
  }
}

// Longest first: the first entry that matches is taken.
constexpr std::string_view OPERATORS[] = {
    "**=", "//=", ">>=", "<<=", "...",                                                            //
    "**",  "//",  "<<",  ">>",  "<=", ">=", "==", "!=", "->", ":=", "+=", "-=", "*=", "/=", "%=",  //
    "&=",  "|=",  "^=",  "@=",                                                                    //
    "+",   "-",   "*",   "/",   "%",  "@",  "&",  "|",  "^",  "~",  "<",  ">",  "(",  ")",  "[",   //
    "]",   "{",   "}",   ",",   ":",  ".",  ";",  "=",
};

// The operator at `at`, as its length in characters (all are ASCII); 0 when none.
size_t operator_at(Chars s, size_t at, std::string_view& op) {
  // The first match is taken, so "**2" takes "**" (length 2) rather than "*". "**=" is tried first
  // and fails on its third character.
  for (std::string_view candidate : OPERATORS) {
    if (at + candidate.size() > s.size()) continue;
    bool same = true;
    for (size_t i = 0; i < candidate.size() && same; ++i) same = s[at + i] == static_cast<char32_t>(candidate[i]);
    if (same) {
      op = candidate;
      return candidate.size();
    }
  }
  return 0;
}

// Each code point is narrowed to a char. Only Number spans are passed here, and the number loop
// admits only ASCII letters, digits, '.', '_', '+' and '-', so nothing is lost.
std::string ascii_text(Chars s, size_t from, size_t to) {
  std::string out;
  out.reserve(to - from);
  for (size_t i = from; i < to; ++i) out += static_cast<char>(s[i]);
  return out;
}

// Names may hold non-ASCII letters, so they go back to UTF-8 rather than through ascii_text.
std::string utf8_text(Chars s, size_t from, size_t to) { return encode_code_points(s.data() + from, s.data() + to); }

// After a line break at depth 0 only empty lines and comments may follow.
bool only_comments_from(Chars s, size_t at) {
  // Each line, from the break itself on, loses a trailing '\r' and its outer white space, then
  // must be empty or start with '#'. "x\n# note\n" passes; "x\ny" fails.
  while (at < s.size()) {
    size_t end = at;
    while (end < s.size() && s[end] != '\n') ++end;
    size_t last = end;
    if (last > at && s[last - 1] == '\r') --last;
    size_t first = at;
    while (first < last && is_white_space(s[first])) ++first;
    while (last > first && is_white_space(s[last - 1])) --last;
    if (first < last && s[first] != '#') return false;
    at = end + 1;
  }
  return true;
}

// The position after the string whose opening quote is at `at`; nothing when it does
// not end (or, single-quoted, holds a line feed).
std::optional<size_t> string_end(Chars s, size_t at) {
  // After a backslash the next character is skipped, so an escaped quote does not close the
  // string. A skip past the end leaves the loop and gives nothing.
  const char32_t quote = s[at];
  // A triple-quoted string ends only at three quotes, so a lone quote inside it is kept.
  const bool triple = at + 2 < s.size() && s[at + 1] == quote && s[at + 2] == quote;
  size_t i = at + (triple ? 3 : 1);
  while (i < s.size()) {
    char32_t c = s[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (!triple && c == '\n') return std::nullopt;
    if (c == quote) {
      if (!triple) return i + 1;
      if (i + 2 < s.size() && s[i + 1] == quote && s[i + 2] == quote) return i + 3;
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace

// Depth counts the open brackets. Inside brackets, line breaks count as white space.
std::optional<std::vector<ExprToken>> tokenize_expression(Chars s) {
  std::vector<ExprToken> tokens;
  tokens.reserve(s.size() / 2 + 2);
  int64_t depth = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = s[i];
    if (c == '\t' || c == '\f' || c == ' ') {
      ++i;
    } else if (c == '\n' || c == '\r') {
      if (depth > 0) {
        ++i;
        continue;
      }
      // At depth 0 the expression ends at the first line break, so the loop stops. Whatever
      // follows may only be comments.
      if (!only_comments_from(s, i)) return std::nullopt;
      break;
    } else if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '\\') {
      // The backslash and the character after it are both skipped.
      if (i + 1 >= s.size() || (s[i + 1] != '\r' && s[i + 1] != '\n')) return std::nullopt;
      i += 2;
    } else if (is_ascii_digit(c) || (c == '.' && i + 1 < s.size() && is_ascii_digit(s[i + 1]))) {
      // The scan is greedy, so "2x" and "1e-5" each become one Number token. Whether the text is a
      // valid number is left to parse_number_literal.
      size_t end = i + 1;
      while (end < s.size()) {
        char32_t d = s[end];
        // A sign continues the number only right after e or E, so "1e-5" stays whole while "1-5"
        // splits at the minus.
        bool sign_of_exponent = (d == '+' || d == '-') && (s[end - 1] == 'e' || s[end - 1] == 'E');
        if (!(is_ascii_letter(d) || is_ascii_digit(d) || d == '.' || d == '_' || sign_of_exponent)) break;
        ++end;
      }
      tokens.push_back({TokenKind::Number, ascii_text(s, i, end)});
      i = end;
    } else if (starts_name(c)) {
      size_t end = i + 1;
      while (end < s.size() && continues_name(s[end])) ++end;
      // A name of at most two prefix letters directly before a quote is a string prefix. No Name
      // token is made for it, and the string becomes one Quoted token.
      const bool prefix = end < s.size() && is_quote(s[end]) && end - i <= 2 &&
                          std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i),
                                      s.begin() + static_cast<std::ptrdiff_t>(end), is_string_prefix_char);
      if (!prefix) tokens.push_back({TokenKind::Name, utf8_text(s, i, end)});
      i = end;  // a prefix is dropped; its string is read next
    } else if (is_quote(c)) {
      std::optional<size_t> end = string_end(s, i);
      if (!end) return std::nullopt;
      tokens.push_back({TokenKind::Quoted, {}});
      i = *end;
    } else {
      std::string_view op;
      size_t n = operator_at(s, i, op);
      // A character that starts no operator, such as '$' or a lone '!', fails the whole text.
      if (n == 0) return std::nullopt;
      if (op == "(" || op == "[" || op == "{") ++depth;
      // A closing bracket with no open one makes depth negative and fails at once.
      if ((op == ")" || op == "]" || op == "}") && --depth < 0) return std::nullopt;
      tokens.push_back({TokenKind::Op, std::string(op)});
      i += n;
    }
  }
  // Only an end of text inside brackets reaches here with depth above 0; a break at a line break
  // always leaves depth 0.
  if (depth != 0) return std::nullopt;
  // The End token lets TokenReader::advance stop without bounds checks.
  tokens.push_back({TokenKind::End, {}});
  return tokens;
}

}  // namespace veltra
