// The recursive-descent parser of typed expressions, its number literals and the node
// count of its trees. Each rule reads one level of the grammar, loosest binding first,
// and gives nothing when the tokens do not fit; the nodes a failed rule built are freed
// as its owners go out of scope.
#include <algorithm>

#include "num/num.h"
#include "symparse/stages.h"

namespace veltra {

namespace {

// The scripting language's keywords, sorted.
constexpr std::string_view KEYWORDS[] = {
    "False", "None",   "True",    "and",      "as",       "assert", "async",  "await", "break",
    "class", "continue", "def",   "del",      "elif",     "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",      "while",  "with",   "yield",
};
// binary_search in is_keyword only gives right answers on a sorted range, so inserting a keyword
// out of order stops the build instead of silently missing it.
static_assert(std::ranges::is_sorted(KEYWORDS), "KEYWORDS must stay sorted");

bool is_keyword(std::string_view name) { return std::ranges::binary_search(KEYWORDS, name); }

// Used after "." in parse_primary: an attribute must be a name that is not a keyword.
bool at_plain_name(const TokenReader& r) { return r.current().kind == TokenKind::Name && !is_keyword(r.current().text); }

ParseTree make_node(ParseKind kind) {
  auto n = std::make_unique<ParseNode>();
  n->kind = kind;
  return n;
}

ParseTree make_binop(char op, ParseTree left, ParseTree right) {
  ParseTree n = make_node(ParseKind::BinOp);
  n->op = op;
  n->left = std::move(left);
  n->right = std::move(right);
  return n;
}

// Dereferences n, so every caller checks for a null tree before counting.
uint64_t count(const ParseTree& n) { return count_parse_nodes(*n); }

using Rule = ParseTree (*)(TokenReader&);

ParseTree parse_lambda_or_conditional(TokenReader& r);
ParseTree parse_not_or_comparison(TokenReader& r);
ParseTree parse_unary_or_power(TokenReader& r);
ParseTree parse_primary(TokenReader& r);
ParseTree parse_comprehension_tail(TokenReader& r, uint64_t element_count);

// Operands of `operand` separated by the Name `keyword`: Opaque with one keyword or more.
ParseTree parse_bool_level(TokenReader& r, std::string_view keyword, Rule operand) {
  // Without a single keyword the operand comes back unchanged, so arithmetic under it keeps its
  // convertible nodes.
  ParseTree first = operand(r);
  if (!first || !r.at_name(keyword)) return first;
  uint64_t total = count(first);
  while (r.at_name(keyword)) {
    r.advance();
    ParseTree next = operand(r);
    if (!next) return nullptr;
    total += count(next);
  }
  // The Opaque node keeps the node total of the operands it replaces, plus 2; for "x and y" that
  // is 2 + 2 + 2 = 6, so the node limit still sees the freed subtrees.
  return make_opaque(total + 2);
}

ParseTree parse_and(TokenReader& r) { return parse_bool_level(r, "and", parse_not_or_comparison); }
ParseTree parse_or(TokenReader& r) { return parse_bool_level(r, "or", parse_and); }

// An operator of a binary level and the node it makes.
struct BinaryOp {
  std::string_view text;
  char binop;  // the BinOp character, or 0 for an Opaque node
};

// Operands separated by the level's operators, left to right.
template <size_t N>
ParseTree parse_binary_level(TokenReader& r, const BinaryOp (&ops)[N], Rule operand) {
  // Operators at one level group to the left: "x - y - z" becomes BinOp('-', BinOp('-', x, y), z).
  ParseTree left = operand(r);
  while (left) {
    const BinaryOp* op = nullptr;
    if (r.current().kind == TokenKind::Op) {
      for (const BinaryOp& candidate : ops) {
        // The whole token text is compared, so "//" matches only its own entry and never "/".
        if (r.current().text == candidate.text) op = &candidate;
      }
    }
    if (op == nullptr) break;
    r.advance();
    ParseTree right = operand(r);
    if (!right) return nullptr;
    // Operators without a BinOp character make an Opaque node weighing both operands plus 2, which
    // the converter later refuses as unsupported syntax.
    left = op->binop != 0 ? make_binop(op->binop, std::move(left), std::move(right))
                          : make_opaque(count(left) + count(right) + 2);
  }
  return left;
}

// Only "*", "/", "+" and "-" become BinOp nodes the converter can use; the rest are recognised
// only to be counted.
constexpr BinaryOp MULTIPLICATIVE[] = {{"*", '*'}, {"/", '/'}, {"//", 0}, {"%", 0}, {"@", 0}};
constexpr BinaryOp ADDITIVE[] = {{"+", '+'}, {"-", '-'}};
constexpr BinaryOp SHIFT[] = {{"<<", 0}, {">>", 0}};
constexpr BinaryOp BIT_AND[] = {{"&", 0}};
constexpr BinaryOp BIT_OR[] = {{"|", 0}};

ParseTree parse_multiplicative(TokenReader& r) { return parse_binary_level(r, MULTIPLICATIVE, parse_unary_or_power); }
ParseTree parse_additive(TokenReader& r) { return parse_binary_level(r, ADDITIVE, parse_multiplicative); }
ParseTree parse_shift(TokenReader& r) { return parse_binary_level(r, SHIFT, parse_additive); }
ParseTree parse_bit_and(TokenReader& r) { return parse_binary_level(r, BIT_AND, parse_shift); }
// Each level calls the next tighter one: bit_or, bit_and, shift, additive, multiplicative, then
// unary and power. There is no level for "^", which the reader's character rewrite turns into "**"
// before tokens are made.
ParseTree parse_bit_or(TokenReader& r) { return parse_binary_level(r, BIT_OR, parse_bit_and); }

// Lambda parameters up to and including ":": the number of names among them.
std::optional<uint64_t> parse_lambda_parameters(TokenReader& r) {
  // Each token is judged on its own: plain names are counted, the listed separators are passed
  // over, and anything else ends the rule with nothing.
  uint64_t names = 0;
  for (;;) {
    const ExprToken& t = r.current();
    if (t.kind == TokenKind::Name && !is_keyword(t.text)) {
      ++names;
    } else if (t.kind == TokenKind::Op && t.text == ":") {
      r.advance();
      return names;
    } else if (!(t.kind == TokenKind::Op &&
                 (t.text == "*" || t.text == "," || t.text == "/" || t.text == "=" || t.text == "**"))) {
      return std::nullopt;
    }
    r.advance();
  }
}

ParseTree parse_lambda_or_conditional(TokenReader& r) {
  if (r.at_name("lambda")) {
    r.advance();
    std::optional<uint64_t> parameters = parse_lambda_parameters(r);
    if (!parameters) return nullptr;
    ParseTree body = parse_lambda_or_conditional(r);
    if (!body) return nullptr;
    // The weight is the body plus 2 per parameter name plus 2: "lambda x: x" gives 2 + 2 + 2 = 6.
    return make_opaque(count(body) + 2 * *parameters + 2);
  }
  // The value and the condition are read at the "or" level, so the "if" and "else" of a
  // conditional are never taken into an operand.
  ParseTree value = parse_or(r);
  if (!value || !r.at_name("if")) return value;
  r.advance();
  ParseTree condition = parse_or(r);
  if (!condition || !r.at_name("else")) return nullptr;
  r.advance();
  // The branch after "else" is read by this same rule, so chained conditionals nest to the right.
  ParseTree otherwise = parse_lambda_or_conditional(r);
  if (!otherwise) return nullptr;
  return make_opaque(count(value) + count(condition) + count(otherwise) + 1);
}

// Takes a comparison operator (one or two tokens); false when none stands here. A "not"
// that is not followed by "in" is no operator and fails the comparison.
enum class Comparison : uint8_t { None, Taken, Broken };

// Broken consumes no token; Taken has consumed the whole operator, which is two tokens for "not
// in" and for "is not".
Comparison take_comparison(TokenReader& r) {
  const ExprToken& t = r.current();
  if (t.kind == TokenKind::Op) {
    static constexpr std::string_view OPS[] = {"<", ">", "==", ">=", "<=", "!="};
    if (std::ranges::find(OPS, t.text) == std::end(OPS)) return Comparison::None;
    r.advance();
    return Comparison::Taken;
  }
  if (t.kind != TokenKind::Name) return Comparison::None;
  if (t.text == "in") {
    r.advance();
    return Comparison::Taken;
  }
  if (t.text == "not") {
    // One token of lookahead decides between "not in" and a stray "not".
    if (!(r.next().kind == TokenKind::Name && r.next().text == "in")) return Comparison::Broken;
    r.advance();
    r.advance();
    return Comparison::Taken;
  }
  if (t.text == "is") {
    r.advance();
    if (r.at_name("not")) r.advance();
    return Comparison::Taken;
  }
  return Comparison::None;
}

ParseTree parse_not_or_comparison(TokenReader& r) {
  if (r.at_name("not")) {
    r.advance();
    ParseTree operand = parse_not_or_comparison(r);
    if (!operand) return nullptr;
    return make_opaque(count(operand) + 2);
  }
  ParseTree first = parse_bit_or(r);
  if (!first) return nullptr;
  // Chained comparisons such as "x < y < z" make a single Opaque node weighing all operands, each
  // operator and 1; for "x < y" that is 2 + 2 + 1 + 1 = 6.
  uint64_t operands = count(first), operators = 0;
  for (;;) {
    Comparison c = take_comparison(r);
    if (c == Comparison::Broken) return nullptr;
    if (c == Comparison::None) break;
    ++operators;
    ParseTree next = parse_bit_or(r);
    if (!next) return nullptr;
    operands += count(next);
  }
  // Without any comparison the operand is returned as it is, so arithmetic stays convertible.
  if (operators == 0) return first;
  return make_opaque(operands + operators + 1);
}

// The operand of a sign is read by this same rule, which takes "**" first: "-x**2" is the negation
// of x**2.
ParseTree parse_unary_or_power(TokenReader& r) {
  if (r.at_op("+") || r.at_op("-")) {
    char op = r.current().text[0];
    r.advance();
    ParseTree operand = parse_unary_or_power(r);
    if (!operand) return nullptr;
    ParseTree n = make_node(ParseKind::UnaryOp);
    n->op = op;
    n->left = std::move(operand);
    return n;
  }
  if (r.at_op("~")) {
    r.advance();
    ParseTree operand = parse_unary_or_power(r);
    if (!operand) return nullptr;
    return make_opaque(count(operand) + 2);
  }
  if (r.at_name("await")) return nullptr;
  ParseTree base = parse_primary(r);
  if (!base || !r.at_op("**")) return base;
  r.advance();
  // The exponent is read by this rule again, so powers group to the right (x**y**z is x**(y**z))
  // and a signed exponent such as x**-1 is accepted.
  ParseTree exponent = parse_unary_or_power(r);
  if (!exponent) return nullptr;
  return make_binop('^', std::move(base), std::move(exponent));
}

// The arguments of a call after its "(", up to and including ")".
ParseTree parse_call(TokenReader& r, ParseTree callee) {
  // keywords gathers each keyword argument's weight plus 1; starred gathers "*" and "**" arguments
  // and generator arguments; only positional arguments are kept as trees.
  uint64_t keywords = 0, starred = 0, positional_count = 0;
  bool keywords_seen = false;
  std::vector<ParseTree> positional;
  for (;;) {
    if (r.at_op(")")) {
      r.advance();
      break;
    }
    // A name followed by "=" is a keyword argument, found by looking one token ahead.
    if (r.current().kind == TokenKind::Name && r.next().kind == TokenKind::Op && r.next().text == "=") {
      r.advance();
      r.advance();
      ParseTree value = parse_lambda_or_conditional(r);
      if (!value) return nullptr;
      keywords += count(value) + 1;
      keywords_seen = true;
    } else if (r.at_op("*") || r.at_op("**")) {
      const bool mapping = r.at_op("**");
      r.advance();
      ParseTree value = parse_lambda_or_conditional(r);
      if (!value) return nullptr;
      // An unpacked "**" mapping weighs 1 more than its value, a "*" sequence 2 more.
      starred += count(value) + (mapping ? 1 : 2);
      keywords_seen |= mapping;
    } else {
      ParseTree value = parse_lambda_or_conditional(r);
      if (!value) return nullptr;
      if (r.at_name("for")) {
        ParseTree tail = parse_comprehension_tail(r, count(value));
        if (!tail) return nullptr;
        starred += count(tail);
      } else {
        // A positional argument after a keyword argument or a "**" mapping ends the rule with
        // nothing.
        if (keywords_seen) return nullptr;
        positional_count += count(value);
        positional.push_back(std::move(value));
      }
    }
    // Each argument must be followed by "," or ")"; since ")" is tested at the top of the loop, a
    // trailing comma is accepted.
    if (r.at_op(",")) {
      r.advance();
    } else if (!r.at_op(")")) {
      return nullptr;
    }
  }
  // Only a plain name called without unpacking or generator arguments becomes a Call node. Keyword
  // arguments survive only as the weight in count, and the converter refuses any Call whose count
  // is not zero.
  if (callee->kind == ParseKind::Name && starred == 0) {
    ParseTree call = make_node(ParseKind::Call);
    call->name = std::move(callee->name);
    call->args = std::move(positional);
    call->count = keywords;
    return call;
  }
  // Any other call, such as one on an attribute or on a call result, is an Opaque node weighing
  // all arguments, the callee and 1.
  return make_opaque(keywords + starred + positional_count + count(callee) + 1);
}

// What follows "(" of a primary: the empty tuple, a comprehension, parentheses or a tuple.
ParseTree parse_parenthesized(TokenReader& r) {
  // "()" is the empty tuple, weighing 2.
  if (r.at_op(")")) {
    r.advance();
    return make_opaque(2);
  }
  ParseTree first = parse_named_or_starred(r);
  if (!first) return nullptr;
  if (r.at_name("for")) {
    ParseTree tail = parse_comprehension_tail(r, count(first));
    if (!tail || !expect_op_char(r, ')')) return nullptr;
    return tail;
  }
  // A single element in parentheses is returned as it is, so parentheses add nothing to the node
  // count.
  if (r.at_op(")")) {
    r.advance();
    return first;  // parentheses leave no node
  }
  uint64_t total = count(first);
  while (r.at_op(",")) {
    r.advance();
    // A trailing comma is allowed, so "(x,)" is a one-element tuple.
    if (r.at_op(")")) break;
    ParseTree next = parse_named_or_starred(r);
    if (!next) return nullptr;
    total += count(next);
  }
  if (!expect_op_char(r, ')')) return nullptr;
  return make_opaque(2 + total);
}

ParseTree parse_atom(TokenReader& r) {
  const ExprToken& t = r.current();
  switch (t.kind) {
    case TokenKind::Number: {
      ParseTree n = parse_number_literal(t.text);
      // The number token is consumed only when its literal reads; otherwise the rule fails on it.
      if (n) r.advance();
      return n;
    }
    case TokenKind::Name: {
      // These three words are keywords too, so they are tested before the keyword check rejects
      // the name.
      if (t.text == "True" || t.text == "False" || t.text == "None") {
        r.advance();
        return make_node(ParseKind::Constant);
      }
      if (is_keyword(t.text)) return nullptr;
      ParseTree n = make_node(ParseKind::Name);
      n->name = t.text;
      r.advance();
      return n;
    }
    case TokenKind::Quoted:
      while (r.current().kind == TokenKind::Quoted) r.advance();
      return make_node(ParseKind::Constant);
    case TokenKind::Op:
      if (t.text == "(") {
        r.advance();
        return parse_parenthesized(r);
      }
      if (t.text == "...") {
        r.advance();
        return make_node(ParseKind::Constant);
      }
      return nullptr;
    case TokenKind::End: return nullptr;
  }
  return nullptr;
}

ParseTree parse_primary(TokenReader& r) {
  ParseTree value = parse_atom(r);
  while (value) {
    if (r.at_op(".")) {
      r.advance();
      if (!at_plain_name(r)) return nullptr;
      r.advance();
      // Each attribute access wraps the value in an Opaque node weighing the value plus 2; the
      // loop lets accesses and calls chain, as in a.b(c)(d).
      value = make_opaque(count(value) + 2);
    } else if (r.at_op("(")) {
      r.advance();
      value = parse_call(r, std::move(value));
    } else {
      break;
    }
  }
  return value;
}

ParseTree parse_comprehension_tail(TokenReader& r, uint64_t element_count) {
  // The weight starts at the element plus 1, and each "for" clause adds its target, its iterable
  // and 1.
  uint64_t total = element_count + 1;
  while (r.at_name("for")) {
    r.advance();
    // The target is read at the bit_or level, below comparisons, so the clause's "in" is not
    // consumed as a membership test.
    ParseTree target = parse_bit_or(r);
    if (!target || !r.at_name("in")) return nullptr;
    r.advance();
    // The iterable and each condition are read at the "or" level, so a following "if" starts a
    // condition instead of a conditional expression.
    ParseTree iterable = parse_or(r);
    if (!iterable) return nullptr;
    total += count(target) + count(iterable) + 1;
    while (r.at_name("if")) {
      r.advance();
      ParseTree condition = parse_or(r);
      if (!condition) return nullptr;
      total += count(condition);
    }
  }
  return make_opaque(total);
}

// Lowercase hex letters only: literals are lowered before they reach it.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view s) { return std::ranges::all_of(s, is_digit); }

// A lowered, underscore-free literal that is no integer: mantissa, then "e" and exponent.
bool is_decimal_text(std::string_view t) {
  // For "1.5e-3" the mantissa is "1.5" and the exponent "-3" (sign dropped, digits checked); "1e"
  // and "e5" fail, while "1." and ".5" pass.
  size_t e = t.find('e');
  std::string_view mantissa = t.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view exponent = t.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
    if (exponent.empty() || !all_digits(exponent)) return false;
  }
  if (mantissa.empty() || mantissa == ".") return false;
  if (std::ranges::count(mantissa, '.') > 1) return false;
  return std::ranges::all_of(mantissa, [](char c) { return is_digit(c) || c == '.'; });
}

ParseTree parse_lowered_literal(std::string_view text) {
  // A trailing "j" makes an imaginary literal: "2j" yields a Constant, but only if what precedes
  // it is a valid literal.
  if (!text.empty() && text.back() == 'j') {
    if (!parse_lowered_literal(text.substr(0, text.size() - 1))) return nullptr;
    return make_node(ParseKind::Constant);
  }
  std::optional<std::string> plain = strip_digit_underscores(text);
  if (!plain || plain->empty()) return nullptr;
  // A prefixed literal such as "0x1f" is neither all digits nor decimal text, so it yields
  // nothing.
  if (all_digits(*plain)) {
    // Leading zeros are refused unless every digit is zero: "007" fails, while "000" is an
    // Integer.
    if (plain->size() > 1 && (*plain)[0] == '0' && !std::ranges::all_of(*plain, [](char c) { return c == '0'; })) {
      return nullptr;
    }
    ParseTree n = make_node(ParseKind::Integer);
    n->integer.set_str(*plain, 10);
    return n;
  }
  if (!is_decimal_text(*plain)) return nullptr;
  // A decimal whose text does not convert to a double yields nothing.
  std::optional<double> x = parse_float_text(*plain);
  if (!x) return nullptr;
  ParseTree n = make_node(ParseKind::Decimal);
  n->decimal = *x;
  return n;
}

}  // namespace

// The subtree an Opaque node stands for has already been freed; count holds its node weight so
// count_parse_nodes still measures the whole expression for the node limit.
ParseTree make_opaque(uint64_t count) {
  ParseTree n = make_node(ParseKind::Opaque);
  n->count = count;
  return n;
}

// The token is consumed only when it is the single-character operator c.
bool expect_op_char(TokenReader& r, char c) {
  if (!(r.current().kind == TokenKind::Op && r.current().text.size() == 1 && r.current().text[0] == c)) return false;
  r.advance();
  return true;
}

ParseTree parse_named_or_starred(TokenReader& r) {
  // "*x" weighs its operand plus 2; "a := b" weighs both sides plus 1.
  if (r.at_op("*")) {
    r.advance();
    ParseTree operand = parse_bit_or(r);
    if (!operand) return nullptr;
    return make_opaque(count(operand) + 2);
  }
  ParseTree first = parse_lambda_or_conditional(r);
  if (!first || !r.at_op(":=")) return first;
  r.advance();
  ParseTree second = parse_lambda_or_conditional(r);
  if (!second) return nullptr;
  return make_opaque(count(first) + count(second) + 1);
}

std::optional<std::string> strip_digit_underscores(std::string_view text) {
  // Refusing a leading underscore also means any underscore met in the loop has i ≥ 1, so text[i -
  // 1] stays in range.
  if (!text.empty() && text[0] == '_') return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
    } else if (i + 1 >= text.size() || !is_hex_digit(text[i - 1]) || !is_hex_digit(text[i + 1])) {
      return std::nullopt;
    }
  }
  return out;
}

ParseTree parse_number_literal(std::string_view text) {
  // Lowering ASCII letters lets "1E5", "2J" and "0X1F" meet the lowercase checks that follow.
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return parse_lowered_literal(lowered);
}

// Weights: a number or constant is 1, a name 2, an operator its operands plus 2, a call 3 plus its
// keyword weight plus its arguments. For example "x + 1" is 2 + 1 + 2 = 5 and "sin(x)" is 3 + 0 +
// 2 = 5.
uint64_t count_parse_nodes(const ParseNode& node) {
  switch (node.kind) {
    case ParseKind::Integer:
    case ParseKind::Decimal:
    case ParseKind::Constant: return 1;
    case ParseKind::Name: return 2;
    case ParseKind::BinOp: return count_parse_nodes(*node.left) + count_parse_nodes(*node.right) + 2;
    case ParseKind::UnaryOp: return count_parse_nodes(*node.left) + 2;
    case ParseKind::Call: {
      uint64_t total = 3 + node.count;
      for (const ParseTree& a : node.args) total += count_parse_nodes(*a);
      return total;
    }
    case ParseKind::Opaque: return node.count;
  }
  // Reached only for a kind value outside the enumeration.
  return 0;
}

}  // namespace veltra
