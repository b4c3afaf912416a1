// The stages of the reader of typed expressions, shared by its files and its tests: the
// tokenizer and the recursive-descent parser with the parse tree they build, and the
// conversion of a tree into an expression. The grammar reads far more than the
// conversion takes, so that every construct is counted against the size limit before it
// is rejected; constructs the conversion never takes are kept only as their node count.
// The tokenizer and the parser fail without a message.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "py/value.h"
#include "sym/sym.h"

namespace veltra {

enum class TokenKind : uint8_t { Number, Name, Quoted, Op, End };

struct ExprToken {
  TokenKind kind;
  std::string text;  // a Number's, Name's or Op's text; empty for Quoted and End
};

// The tokens of the characters of a rewritten text, ending with End; nothing when a
// character starts no token, a string or a bracket is left open, a closing bracket has
// no opening one, a backslash is not followed by a line break, or a line after a line
// break at depth 0 holds more than a comment.
std::optional<std::vector<ExprToken>> tokenize_expression(std::span<const char32_t> chars);

enum class ParseKind : uint8_t { Integer, Decimal, Constant, Name, BinOp, UnaryOp, Call, Opaque };

struct ParseNode;
using ParseTree = std::unique_ptr<ParseNode>;

struct ParseNode {
  ParseKind kind;
  char op = 0;                  // BinOp: * + - / ^ (the power); UnaryOp: + -
  mpz_class integer;            // Integer
  double decimal = 0;           // Decimal
  std::string name;             // Name; the callee of a Call
  ParseTree left;               // BinOp's left side; UnaryOp's operand
  ParseTree right;              // BinOp's right side
  std::vector<ParseTree> args;  // Call's positional arguments
  uint64_t count = 0;           // Call's keyword count; Opaque's node count
};

// The tokens and the index of the current one. No rule moves past End.
struct TokenReader {
  std::span<const ExprToken> tokens;
  size_t pos = 0;

  const ExprToken& current() const { return tokens[pos]; }
  const ExprToken& next() const { return tokens[pos + 1 < tokens.size() ? pos + 1 : pos]; }
  void advance() {
    if (tokens[pos].kind != TokenKind::End) ++pos;
  }
  bool at_op(std::string_view op) const { return current().kind == TokenKind::Op && current().text == op; }
  bool at_name(std::string_view name) const { return current().kind == TokenKind::Name && current().text == name; }
  bool at_end() const { return current().kind == TokenKind::End; }
};

// One element, the entry of the grammar: the rules below it (conditional and lambda,
// "or", "and", "not" and comparison, bit-or, bit-and, shift, additive, multiplicative,
// unary and power, primary with its postfix forms) are private to the parser. Nothing
// when the tokens do not parse.
ParseTree parse_named_or_starred(TokenReader& r);
// Takes the one-character Op `c` and says whether it was there.
bool expect_op_char(TokenReader& r, char c);

// An Integer, Decimal or Constant node for the text of a Number token.
ParseTree parse_number_literal(std::string_view text);
// The text without its underscores, each of which must stand between two characters
// from 0-9 and a-f; nothing when one does not.
std::optional<std::string> strip_digit_underscores(std::string_view text);

// The size of a tree by the counts of its kinds of node.
uint64_t count_parse_nodes(const ParseNode& node);

ParseTree make_opaque(uint64_t count);

// ---------------------------------------------------------------------------
// From tree to expression

// A function name the reader takes, and the function it gives (nothing: the square root).
struct ExprFunctionName {
  std::string_view name;
  std::optional<SymFunc> func;
};
// The 19 names, longest first (the order of the pattern that rewrites powers of functions).
std::span<const ExprFunctionName> expr_function_names();

// The expression of a tree; `text` is the text as typed, for the messages. A failure is
// a Value error whose message is for the person who typed the text.
PyResult<SymExpr> expr_from_tree(const ParseNode& tree, std::string_view text);
// |e| as a double when e holds no symbol and evaluates to one.
std::optional<double> exponent_magnitude(const SymExpr& e);

// ---------------------------------------------------------------------------
// Entry helpers

// re.sub(pattern, replacement, text) through the thread's pattern cache; the text
// unchanged when the substitution gives none.
std::string rewrite_with_pattern(std::string_view pattern, std::string_view replacement, std::string text);
// Whether complex infinity or not-a-number occurs anywhere in e.
bool expr_is_undefined(const SymExpr& e);
// The character of `text` at byte `at` as a text of its own; `at` moves past it.
std::string_view next_char_text(std::string_view text, size_t& at);

}  // namespace veltra
