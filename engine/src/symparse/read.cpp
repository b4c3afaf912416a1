// The entry of the reader: the length limit, the rewrites of everyday notation into the
// grammar's (special characters, powers of functions, runs of letters, implicit
// multiplication), tokens and parse, the node limit, the conversion and the last check
// that the result is defined.
#include <algorithm>

#include "lib/invariant.h"
#include "lib/utf8.h"
#include "py/text.h"
#include "py/unicode.h"
#include "pyre/regex.h"
#include "symparse/stages.h"
#include "symparse/symparse.h"

namespace veltra {

namespace {

// The function powers of one text rewritten at most this many times.
constexpr int MAX_FUNCTION_POWER_REWRITES = 4;

PyError reader_failure(std::string message) { return PyError::value(std::move(message)); }
PyError cannot_read(std::string_view text) { return reader_failure("cannot read the expression " + str_repr(text)); }

const CompiledPattern& fixed_pattern(PyValue& holder, std::string_view pattern) {
  PyResult<PyValue> p = re_compile(pattern, 0);
  if (p.is_error()) internal_error("a fixed pattern");
  holder = p.release_value();
  return pattern_of(holder);
}

// The special characters of everyday notation; none of the replacements holds another.
std::string_view character_rewrite(char32_t c) {
  switch (c) {
    case U'^': return "**";
    case U'\u2212': return "-";    // minus sign
    case U'\u00B7': return "*";    // middle dot
    case U'\u00D7': return "*";    // multiplication sign
    case U'\u03C0': return "pi";   // Greek small letter pi
    case U'\u00B2': return "**2";  // superscript two
    case U'\u00B3': return "**3";  // superscript three
    case U'\u03B8': return "theta";
    case U'{':
    case U'[': return "(";
    case U'}':
    case U']': return ")";
    default: return {};
  }
}

std::string rewrite_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t at = 0; at < text.size();) {
    DecodedChar d = decode_utf8(text.substr(at));
    const size_t len = d.len == 0 ? 1 : d.len;  // a malformed byte stands alone
    std::string_view rewrite = d.len == 0 ? std::string_view() : character_rewrite(d.c);
    out += rewrite.empty() ? text.substr(at, len) : rewrite;
    at += len;
  }
  return out;
}

const std::string& function_power_pattern() {
  static const std::string pattern = [] {
    std::vector<std::string_view> names;
    for (const ExprFunctionName& f : expr_function_names()) names.push_back(f.name);
    return "\\b(" + join_str_slices(names, "|") + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
  }();
  return pattern;
}

// sin**2(x) becomes (sin(x))**2, at most four times in one text.
std::string rewrite_function_powers(std::string text) {
  PyValue holder;
  const CompiledPattern& pattern = fixed_pattern(holder, function_power_pattern());
  for (int round = 0; round < MAX_FUNCTION_POWER_REWRITES; ++round) {
    PyResult<PyValue> found = re_search(pattern, "search", new_str(text), 0);
    if (found.is_error() || !found.value().is(Kind::Match)) break;
    const MatchSpans& spans = match_of(found.value()).spans;
    const size_t open = spans[0].end - 1;
    size_t close = open, depth = 0;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    if (close == text.size()) break;
    std::string_view s = text;
    std::string out;
    out.reserve(text.size() + 4);
    out += s.substr(0, spans[0].start);
    out += '(';
    out += s.substr(spans[1].start, spans[1].end - spans[1].start);
    out += s.substr(open, close + 1 - open);
    out += ")**";
    out += s.substr(spans[2].start, spans[2].end - spans[2].start);
    out += s.substr(close + 1);
    text = std::move(out);
  }
  return text;
}

// The names of values: a "(" right after one of them multiplies.
constexpr std::string_view VALUE_NAMES[] = {"e", "pi", "t", "x", "y", "z"};

bool is_function_name(std::string_view run) {
  for (const ExprFunctionName& f : expr_function_names()) {
    if (f.name == run) return true;
  }
  return false;
}

// A run of letters made only of the one-letter names of the reader's vocabulary.
bool is_product_of_letters(std::string_view run) { return run.find_first_not_of("xyzte") == std::string_view::npos; }

// Runs of letters: names kept, xy split into x*y, and "*" before a "(" after a name of
// a value.
std::string rewrite_name_runs(const std::string& text) {
  PyValue holder;
  const CompiledPattern& pattern = fixed_pattern(holder, "[A-Za-z_]+");
  PyResult<std::vector<MatchSpans>> runs = re_collect_captures(pattern, text);
  if (runs.is_error()) return text;
  std::string out;
  out.reserve(text.size() * 2);
  size_t kept = 0;
  for (const MatchSpans& spans : runs.value()) {
    const size_t start = spans[0].start, end = spans[0].end;
    const std::string_view run = std::string_view(text).substr(start, end - start);
    const bool before_call = end < text.size() && text[end] == '(';
    out.append(text, kept, start - kept);
    kept = end;
    if (std::ranges::find(VALUE_NAMES, run) != std::end(VALUE_NAMES)) {
      out += run;
      if (before_call) out += '*';
    } else if (is_function_name(run)) {
      out += run;
    } else if (is_product_of_letters(run)) {
      std::vector<std::string_view> letters;
      for (size_t at = 0; at < run.size();) letters.push_back(next_char_text(run, at));
      out += join_str_slices(letters, "*");
      if (before_call) out += '*';
    } else {
      out += run;
    }
  }
  out.append(text, kept, std::string::npos);
  return out;
}

// One element or more separated by commas (a trailing comma allowed); several make one
// Opaque node.
ParseTree parse_elements(TokenReader& r) {
  ParseTree first = parse_named_or_starred(r);
  if (!first || !r.at_op(",")) return first;
  uint64_t total = count_parse_nodes(*first);
  while (r.at_op(",")) {
    r.advance();
    if (r.at_end()) break;
    ParseTree next = parse_named_or_starred(r);
    if (!next) return nullptr;
    total += count_parse_nodes(*next);
  }
  return make_opaque(2 + total);
}

// Stops at the first complex infinity or not-a-number.
struct UndefinedWalk {
  struct Result {
    bool undefined;
  };
  static size_t arity(const SymExpr& e) { return sym_child_count(e); }
  static bool stops(Result r) { return r.undefined; }
  static Result finish(const SymExpr& e, std::span<Result>) {
    return {e.is(SymKind::ComplexInfinity) || e.is(SymKind::NaN)};
  }
};

}  // namespace

std::string_view next_char_text(std::string_view text, size_t& at) {
  DecodedChar d = decode_utf8(text.substr(at));
  size_t len = d.len == 0 ? 1 : d.len;  // a malformed byte stands alone
  std::string_view ch = text.substr(at, len);
  at += len;
  return ch;
}

std::string rewrite_with_pattern(std::string_view pattern, std::string_view replacement, std::string text) {
  PyValue holder;
  const CompiledPattern& p = fixed_pattern(holder, pattern);
  PyResult<PyValue> r = re_sub(p, new_str(replacement), new_str(text));
  if (r.is_error() || !r.value().is(Kind::Str)) return text;
  return r.value().as_str();
}

bool expr_is_undefined(const SymExpr& e) {
  UndefinedWalk walk;
  return fold_expr(e, walk).undefined;
}

PyResult<SymExpr> parse_expression(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || count_code_points(text) > MAX_EXPRESSION_CHARS) {
    return reader_failure("the expression is missing or too long");
  }
  std::string work = rewrite_characters(trimmed);
  work = rewrite_function_powers(std::move(work));
  work = rewrite_name_runs(work);
  // 2x, 3 (x+1) and 2e take a "*"; the exponent of 1e5 or 2.5E-3 does not.
  work = rewrite_with_pattern("(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])", "\\1*\\2", std::move(work));
  // (x+1)(x-1), (x)2 and (x) y take a "*".
  work = rewrite_with_pattern("\\)\\s*([A-Za-z0-9(])", ")*\\1", std::move(work));

  const std::vector<char32_t> chars = decode_code_points(work);
  std::optional<std::vector<ExprToken>> tokens = tokenize_expression(chars);
  if (!tokens || tokens->front().kind == TokenKind::End) return cannot_read(text);
  TokenReader reader{*tokens};
  ParseTree tree = parse_elements(reader);
  if (!tree || !reader.at_end()) return cannot_read(text);
  if (count_parse_nodes(*tree) > MAX_PARSE_NODES) return reader_failure("the expression is too complex");

  SymExpr e = TRY(expr_from_tree(*tree, text));
  if (expr_is_undefined(e)) return reader_failure("the expression is undefined");
  return e;
}

}  // namespace veltra
