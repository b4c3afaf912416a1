// The grammar of typed expressions below the reader's entry: the shapes and node counts of
// parse trees, number literals and the tokenizer's refusals. What a person's text reads
// as, and every message of the reader, is in the rt-eval table parse_expression.txt.
#include <gtest/gtest.h>

#include <string>

#include "lib/utf8.h"
#include "num/num.h"
#include "symparse/stages.h"
#include "symparse/symparse.h"

namespace veltra {
namespace {

// A tree as a compact text: leaves as themselves, operators as (op operands...), calls
// as name(args; keywords), everything the conversion refuses as opaque:COUNT.
std::string shape(const ParseNode& n) {
  switch (n.kind) {
    case ParseKind::Integer: return n.integer.get_str();
    case ParseKind::Decimal: return float_repr(n.decimal);
    case ParseKind::Constant: return "const";
    case ParseKind::Name: return n.name;
    case ParseKind::BinOp: return std::string("(") + n.op + " " + shape(*n.left) + " " + shape(*n.right) + ")";
    case ParseKind::UnaryOp: return std::string("(") + n.op + " " + shape(*n.left) + ")";
    case ParseKind::Call: {
      std::string out = n.name + "(";
      for (size_t i = 0; i < n.args.size(); ++i) out += (i ? " " : "") + shape(*n.args[i]);
      return out + "; " + std::to_string(n.count) + ")";
    }
    case ParseKind::Opaque: return "opaque:" + std::to_string(n.count);
  }
  return "?";
}

// The tree of one element of a formal text (no rewrites), or nothing.
ParseTree parse_formal(const std::string& text) {
  std::vector<char32_t> chars = decode_code_points(text);
  std::optional<std::vector<ExprToken>> tokens = tokenize_expression(chars);
  if (!tokens) return nullptr;
  TokenReader r{*tokens};
  ParseTree tree = parse_named_or_starred(r);
  if (!tree || !r.at_end()) return nullptr;
  return tree;
}

std::string sum_of_names(int n) {
  std::string out = "x";
  for (int i = 1; i < n; ++i) out += "+x";
  return out;
}

TEST(ExpressionGrammar, TreesHaveTheirShapesAndNodeCounts) {
  struct Case {
    std::string text;
    const char* shape;  // nullptr: does not parse
    uint64_t count;
  };
  const Case cases[] = {
      {"x+1", "(+ x 1)", 5},
      {"f(x, y=1)", "f(x; 2)", 7},
      {"x<y<z", "opaque:9", 9},
      {sum_of_names(40), nullptr, 158},  // shape left unchecked
      {sum_of_names(41), nullptr, 162},
      {"-x**2", "(- (^ x 2))", 7},
      {"2**3**2", "(^ 2 (^ 3 2))", 7},
      {"2**-x", "(^ 2 (- x))", 7},
      {"--x", "(- (- x))", 6},
      {"(x-y)-z", "(- (- x y) z)", 10},
      {"x*y/z", "(/ (* x y) z)", 10},
      {"()", "opaque:2", 2},
      {"(x)", "x", 2},
      {"(x,)", "opaque:4", 4},
      {"(x, y)", "opaque:6", 6},
      {"f(*x)", "opaque:7", 7},
      {"f(**x)", "opaque:6", 6},
      {"f(x for x in y)", "opaque:11", 11},
      {"f(x,)", "f(x; 0)", 5},
      {"f()", "f(; 0)", 3},
      {"f(x)(y)", "opaque:8", 8},
      {"x if y else z", "opaque:7", 7},
      {"not x", "opaque:4", 4},
      {"x and y", "opaque:6", 6},
      {"x or y and z", "opaque:10", 10},
      {"lambda x: x", "opaque:6", 6},
      {"lambda x, *y, **z: x", "opaque:10", 10},
      {"x.y", "opaque:4", 4},
      {"-(~x)", "(- opaque:4)", 6},
      {"x | y", "opaque:6", 6},
      {"x & y", "opaque:6", 6},
      {"x << y", "opaque:6", 6},
      {"x // y", "opaque:6", 6},
      {"x % y", "opaque:6", 6},
      {"x @ y", "opaque:6", 6},
      {"x not in y", "opaque:6", 6},
      {"x is not y", "opaque:6", 6},
      {"(x for x in y if z)", "opaque:10", 10},
      {"*x", "opaque:4", 4},
      {"x := y", "opaque:5", 5},
      {"True", "const", 1},
      {"...", "const", 1},
      {"'a' \"b\"", "const", 1},
      {"r'a'", "const", 1},
      {"rb'a'", "const", 1},
      {"'''a\nb'''", "const", 1},
      {"f(y=1, x)", nullptr, 0},
      {"lambda x=1: x", nullptr, 0},
      {"await x", nullptr, 0},
      {"x not y", nullptr, 0},
      {"abc'x'", nullptr, 0},
      {"x if y", nullptr, 0},
      {"x.1", nullptr, 0},
      {"x.if", nullptr, 0},
      {"if", nullptr, 0},
      {"(x y)", nullptr, 0},
      {"f(x y)", nullptr, 0},
      {"[x]", nullptr, 0},  // brackets are rewritten before the grammar sees them
      {"x +", nullptr, 0},
  };
  for (const Case& c : cases) {
    ParseTree tree = parse_formal(c.text);
    if (c.shape == nullptr && c.count == 0) {
      EXPECT_FALSE(tree) << c.text << " parsed as " << shape(*tree);
      continue;
    }
    ASSERT_TRUE(tree) << c.text;
    if (c.shape != nullptr) {
      EXPECT_EQ(shape(*tree), c.shape) << c.text;
    }
    EXPECT_EQ(count_parse_nodes(*tree), c.count) << c.text;
  }
}

TEST(ExpressionGrammar, TokenizerRefusesWhatStartsNoTokenOrIsLeftOpen) {
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"x \\\n+ 1", true},  // a continuation line
      {"x \\ + 1", false},  // a backslash before anything but a line break
      {"x \\", false},
      {"'abc", false},       // a string that does not end
      {"'a\nb'", false},     // a single-quoted string holding a line feed
      {"'''a", false},
      {"'a\\'b'", true},     // an escaped quote stays in the string
      {"x $ y", false},      // a character that starts no token
      {"x ? y", false},
      {"x)", false},         // a closing bracket without its opening one
      {"(x", false},         // brackets still open at the end
      {"x\n+1", false},      // a line after a line break at depth 0
      {"x\n  # note\n\n", true},
      {"x\r\n", true},
      {"(x\n+1)", true},     // inside brackets a line break is white space
      {"x # note", true},
      {"\u03b1\u00b2", true},  // letters and numerals of any script make names
      {"x\u00a0y", false},   // a no-break space is no separator of the grammar
  };
  for (const Case& c : cases) {
    std::vector<char32_t> chars = decode_code_points(c.text);
    EXPECT_EQ(tokenize_expression(chars).has_value(), c.reads) << c.text;
  }
  // A line break at depth 0 ends the tokens there.
  std::vector<char32_t> chars = decode_code_points("x\n# rest");
  std::optional<std::vector<ExprToken>> tokens = tokenize_expression(chars);
  ASSERT_TRUE(tokens);
  ASSERT_EQ(tokens->size(), 2u);
  EXPECT_EQ((*tokens)[1].kind, TokenKind::End);
}

TEST(ExpressionGrammar, NumberLiteralsReadAsIntegersDecimalsOrConstants) {
  struct Case {
    const char* text;
    const char* shape;  // nullptr: refused
  };
  const Case cases[] = {
      {"1_000", "1000"},    {"1__0", nullptr},     {"_1", nullptr},      {"1_", nullptr},
      {"0x_1", nullptr},    {"1_e5", "100000.0"},  {"007", nullptr},     {"000", "0"},
      {"0", "0"},           {"1.", "1.0"},         {".5", "0.5"},        {"1.2.3", nullptr},
      {"1e5", "100000.0"},  {"1e+5", "100000.0"},  {"1E-5", "1e-05"},    {"1e", nullptr},
      {"1e+", nullptr},     {"1e5.0", nullptr},    {".", nullptr},       {"1.j", "const"},
      {"2J", "const"},      {"1xj", nullptr},      {"0x1f", nullptr},    {"1e400", "inf"},
      {"1e-400", "0.0"},    {"12345678901234567890123", "12345678901234567890123"},
  };
  for (const Case& c : cases) {
    ParseTree n = parse_number_literal(c.text);
    if (c.shape == nullptr) {
      EXPECT_FALSE(n) << c.text;
      continue;
    }
    ASSERT_TRUE(n) << c.text;
    EXPECT_EQ(shape(*n), c.shape) << c.text;
  }
  EXPECT_EQ(strip_digit_underscores("1_0_0"), "100");
  EXPECT_EQ(strip_digit_underscores("a_b"), "ab");
  EXPECT_FALSE(strip_digit_underscores("1_g"));
}

TEST(ExpressionReader, FunctionNamesAreLongestFirst) {
  std::span<const ExprFunctionName> names = expr_function_names();
  ASSERT_EQ(names.size(), 19u);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_GE(names[i - 1].name.size(), names[i].name.size());
  EXPECT_EQ(names.front().name, "arcsin");
  EXPECT_EQ(names.back().name, "ln");
}

TEST(ExpressionReader, NextCharTextStepsThroughCharacters) {
  std::string text = "x\u03b8\u00b2";
  size_t at = 0;
  EXPECT_EQ(next_char_text(text, at), "x");
  EXPECT_EQ(next_char_text(text, at), "\u03b8");
  EXPECT_EQ(next_char_text(text, at), "\u00b2");
  EXPECT_EQ(at, text.size());
}

TEST(ExpressionReader, RewriteWithPatternReplacesEveryMatchWithGroups) {
  EXPECT_EQ(rewrite_with_pattern("(\\d)([a-z])", "\\1*\\2", "2x+3y"), "2*x+3*y");
  EXPECT_EQ(rewrite_with_pattern("q", "r", "xyz"), "xyz");
}

TEST(ExpressionReader, UndefinedValuesAreFoundAtAnyDepth) {
  SymExpr x = sym_symbol("x");
  EXPECT_FALSE(expr_is_undefined(sym_add(x, sym_int(1))));
  EXPECT_TRUE(expr_is_undefined(sym_zoo()));
  EXPECT_TRUE(expr_is_undefined(sym_apply_func(SymFunc::Sin, sym_add(x, sym_zoo()))));
  SymExpr deep = x;
  for (int i = 0; i < 100'000; ++i) deep = sym_apply_func(SymFunc::Sin, sym_add(deep, sym_int(1)));
  EXPECT_FALSE(expr_is_undefined(deep));
  // An exponent that is not-a-number is a part too.
  EXPECT_TRUE(expr_is_undefined(sym_pow(x, sym_pow(sym_add(x, sym_zoo()), sym_int(2)))));
}

}  // namespace
}  // namespace veltra
