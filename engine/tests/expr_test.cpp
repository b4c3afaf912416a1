/*
 * Tests the expression module: read_expr_node builds an ExprNode tree from a JSON object keyed by
 * node kind, eval_expr_func evaluates a tree to a complex value, eval_expr to a value with an
 * error bound, and the analysis functions judge certainty, magnitude, sign and the use of log1p.
 * Most evaluation tests are driven by table files read with table_rows, whose rows hold a JSON
 * tree, a JSON object of symbol values, and expected results written as space-separated numbers or
 * as "!" followed by an error message. Results are compared bit for bit through same, so a zero's
 * sign or a one-unit rounding difference shows as a failure.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "table_support.h"
#include "expr/expr.h"
#include "lib/json.h"
#include "num/num.h"

namespace veltra {
namespace {

using test::table_rows;

// Parses space-separated decimal doubles as the tables write them, so "9 0" gives {9, 0}.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    double x = 0;
    auto r = std::from_chars(p, end, x);
    EXPECT_EQ(r.ec, std::errc()) << text;
    out.push_back(x);
    p = r.ptr;
    while (p < end && *p == ' ') ++p;
  }
  return out;
}

// Equal bit for bit (so 0.0 and -0.0 differ); any NaN equals any NaN.
bool same(double a, double b) {
  // NaN is checked first because two NaNs may carry different payload bits and still count as
  // equal here.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// A parse failure is recorded as a test failure and an empty JsonValue is returned, so the rest of
// the test still runs.
JsonValue json(const std::string& text) {
  auto v = parse_json_text(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(v).value() : JsonValue();
}

// On a failed read the reader's message is recorded and a numeric node is returned, so the test
// can go on.
ExprNode tree(const std::string& text) {
  auto node = read_expr_node(json(text));
  EXPECT_TRUE(node.ok()) << text << ": " << (node.ok() ? "" : node.message());
  return node.ok() ? std::move(node).value() : expr_num(0);
}

// Each member is read as a double, so symbol values in the tables must be JSON numbers, as in
// {"x": 1.5}.
ExprValues values_of(const std::string& text) {
  ExprValues values;
  JsonValue v = json(text);
  for (const JsonMember& m : v.members()) values.emplace(m.key, *m.value.if_f64());
  return values;
}

// A compact rendering of a tree, to check what the reader built.
std::string show(const ExprNode& n) {
  // Numbers print through float_repr, so 2 shows as 2.0 and -0.0 keeps its sign; a rational prints
  // as p/q of two floats, a complex as (re,imj), and a lower LambertW call is marked [-1].
  auto list = [](const char* head, const std::vector<ExprNode>& items) {
    std::string s = head;
    s += '(';
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + show(items[i]);
    return s + ')';
  };
  switch (n.kind()) {
    case ExprKind::Num: return float_repr(std::get<ExprNum>(n.data).value);
    case ExprKind::Rational: {
      const auto& r = std::get<ExprRational>(n.data);
      return float_repr(r.p) + "/" + float_repr(r.q);
    }
    case ExprKind::Complex: {
      const auto& c = std::get<ExprComplex>(n.data);
      return "(" + float_repr(c.re) + "," + float_repr(c.im) + "j)";
    }
    case ExprKind::Sym: return std::get<ExprSym>(n.data).name;
    case ExprKind::Add: return list("Add", std::get<ExprAdd>(n.data).terms);
    case ExprKind::Mul: return list("Mul", std::get<ExprMul>(n.data).factors);
    case ExprKind::Pow: {
      const auto& p = std::get<ExprPow>(n.data);
      return "Pow(" + show(*p.base) + "," + show(*p.exponent) + ")";
    }
    case ExprKind::Func: {
      const auto& c = std::get<ExprCall>(n.data);
      std::string head(expr_func_name(c.func));
      if (c.func == ExprFunc::LambertWLower) head += "[-1]";
      return list(head.c_str(), c.args);
    }
  }
  return "?";
}

std::string read_outcome(const JsonValue& v) {
  auto node = read_expr_node(v);
  // A failed read becomes "!" and its message, the form the expected columns use.
  return node.ok() ? show(node.value()) : "!" + node.message();
}

// The first recognised key decides the kind, so {"n": 2, "s": "x"} reads 2.0, while a "k" or "q"
// of the wrong JSON kind falls through to later keys; numbers beyond double range are refused but
// underflow reads as 0. A LambertW branch of -1 selects the lower branch, 0 or -0.0 the principal
// one, and any other branch is named in plain decimal, with 1e22 printed in full.
TEST(ExprRead, NodesAndMessagesFollowTheKeyOrder) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"+": [{"s": "R1"}, {"s": "R2"}]})", "Add(R1,R2)"},
      {R"({"^": [{"s": "x"}, {"q": [1, 2]}]})", "Pow(x,1.0/2.0)"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", "LambertW[-1](x,-1.0)"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -0.0}]})", "LambertW(x,-0.0)"},
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", "LambertW(x)"},
      {R"({"f": "sin", "a": [{"s": "x"}, {"s": "ignored"}]})", "sin(x,ignored)"},
      {R"({"k": "pi"})", "3.141592653589793"},
      {R"({"k": "e"})", "2.718281828459045"},
      {R"({"n": 2, "s": "x"})", "2.0"},
      {R"({"n": 1e-400})", "0.0"},
      // A "k" or "q" of another JSON kind is passed over for the next key.
      {R"({"k": 3, "s": "x"})", "x"},
      {R"({"k": 3})", "!unknown expression node"},
      {R"({"q": 5, "c": [1, 2]})", "(1.0,2.0j)"},
      {R"({"q": [1, 0]})", "1.0/0.0"},
      {R"({"q": [1, "x"]})", "1.0/1.0"},
      {R"({"q": ["x", 4, 9]})", "0.0/4.0"},
      {R"({"q": [1, 1e400]})", "1.0/1.0"},
      {R"({"c": [null, 2]})", "(0.0,2.0j)"},
      {R"({"^": [{"s": "a"}, {"s": "b"}, {"n": 2}]})", "Pow(b,2.0)"},
      {R"({"^": [5, {"s": "b"}, {"n": 2}]})", "!an expression node must be an object"},
      {R"({"+": []})", "Add()"},
      {R"({"*": [{"n": 2}, {"+": [{"s": "a"}, {"c": [0, 1]}]}]})", "Mul(2.0,Add(a,(0.0,1.0j)))"},
      {"5", "!an expression node must be an object"},
      {"[]", "!an expression node must be an object"},
      {"null", "!an expression node must be an object"},
      {"{}", "!unknown expression node"},
      {R"({"f": "sin"})", "!unknown expression node"},
      {R"({"a": [{"n": 1}]})", "!unknown expression node"},
      {R"({"n": "5"})", "!bad number"},
      {R"({"n": 1e400})", "!bad number"},
      {R"({"n": null, "s": "x"})", "!bad number"},
      {R"({"k": "tau"})", "!unknown constant tau"},
      {R"({"c": 5})", "!bad complex"},
      {R"({"s": 5})", "!bad symbol"},
      {R"({"+": {"s": "x"}})", "!bad list"},
      {R"({"*": "x"})", "!bad list"},
      {R"({"^": 2})", "!bad list"},
      {R"({"^": [{"n": 2}]})", "!bad power"},
      {R"({"^": []})", "!bad power"},
      {R"({"+": [{"s": "a"}, {"n": true}]})", "!bad number"},
      {R"({"f": "sqrt", "a": []})", "!unsupported function sqrt"},
      {R"({"f": 7, "a": []})", "!unsupported function "},
      {R"({"f": "Sin", "a": [{"n": 1}]})", "!unsupported function Sin"},
      {R"({"f": "sin", "a": {"n": 1}})", "!bad list"},
      {R"({"f": "LambertW", "a": []})", "!bad LambertW arguments"},
      {R"({"f": "LambertW", "a": {"s": "x"}})", "!bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "!bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, 0]})", "!bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "k"}]})", "!bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e999}]})", "!bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "!unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "!unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2.0}]})", "!unsupported LambertW branch -2"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e22}]})",
       "!unsupported LambertW branch 10000000000000000000000"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1.5e-7}]})", "!unsupported LambertW branch 0.00000015"},
      // The branch is checked before the items are read as nodes.
      {R"({"f": "LambertW", "a": [7, {"n": 2}]})", "!unsupported LambertW branch 2"},
      {R"({"f": "LambertW", "a": [7]})", "!an expression node must be an object"},
      // Shapes outside the format fail softly instead of yielding half a node.
      {R"({"q": [1]})", "!bad rational"},
      {R"({"q": []})", "!bad rational"},
      {R"({"c": [1]})", "!bad complex"},
      // A function without an argument reads; only its evaluation fails.
      {R"({"f": "exp", "a": []})", "exp()"},
      {R"({"f": "sin", "a": []})", "sin()"},
  };
  // Each case goes through the shared json helper, so its text must itself be valid JSON.
  for (const Case& c : cases) EXPECT_EQ(read_outcome(json(c.json)), c.expected) << c.json;
}

// A leading plus, a bare dot, leading zeros and exponents are accepted; inf, NaN, separators,
// spaces and an exponent without digits are refused.
TEST(ExprRead, NumberTextsFollowTheDecimalConversion) {
  // Texts the JSON reader never produces but a caller may hand over as numbers.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"5.", "5.0"},     {".5", "0.5"},   {"+2", "2.0"},   {"007", "7.0"}, {"-0", "-0.0"},
      {"1E3", "1000.0"}, {"1e-400", "0.0"}, {"inf", "!bad number"}, {"NaN", "!bad number"},
      {"1_0", "!bad number"}, {"1,5", "!bad number"}, {" 1", "!bad number"}, {".", "!bad number"},
      {"1e", "!bad number"},
  };
  for (const Case& c : cases) {
    JsonObject o;
    // The object is built by hand, so the text reaches the expression reader unchanged.
    o.push_back({"n", json_number(c.text)});
    EXPECT_EQ(read_outcome(json_object(std::move(o))), c.expected) << c.text;
  }
}

TEST(ExprRead, ListsReadInOrderAndStopAtTheFirstFailure) {
  auto ok = read_expr_list_value(json(R"([{"n": 1}, {"s": "x"}])"));
  ASSERT_TRUE(ok.ok());
  // The items come back in JSON order, shown by wrapping them in a sum.
  EXPECT_EQ(show(expr_add(ok.value())), "Add(1.0,x)");
  auto empty = read_expr_list_value(json("[]"));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
  // The second item fails as a bad symbol and its message is returned; the third, a bad complex
  // too, is never read.
  auto bad = read_expr_list_value(json(R"([{"n": 1}, {"s": 2}, {"c": 3}])"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "bad symbol");
  // A single object is refused, since a list is required even for one node.
  auto not_list = read_expr_list_value(json(R"({"n": 1})"));
  ASSERT_FALSE(not_list.ok());
  EXPECT_EQ(not_list.message(), "bad list");
}

TEST(ExprTree, CopiesAreDeepAndIndependent) {
  ExprNode original = tree(R"({"^": [{"+": [{"s": "a"}, {"n": 1}]}, {"n": 2}]})");
  ExprNode copy = original;
  // Replacing original after the copy must leave copy untouched, since the copy owns its own
  // subtrees.
  original = expr_num(3);
  EXPECT_EQ(show(copy), "Pow(Add(a,1.0),2.0)");
  ExprValues v{{"a", 2.0}};
  // The copy still evaluates (a+1)^2 with a = 2 to 9 with a zero imaginary part.
  EXPECT_EQ(eval_expr_func(copy, v).value(), (ComplexValue{9.0, 0.0}));
}

TEST(ExprEval, TreesEvaluateBitForBit) {
  auto rows = table_rows("expr_eval.txt");
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    // Columns: tree, symbol values, the eval_expr_func result as "re im", and the eval_expr result
    // as "re im err"; either result may be "!" and a message.
    ASSERT_EQ(row.size(), 4u);
    ExprNode node = tree(row[0]);
    ExprValues values = values_of(row[1]);
    // Labels every failure below with the row's tree and values, because the loop runs over many
    // rows.
    SCOPED_TRACE(row[0] + " with " + row[1]);

    auto plain = eval_expr_func(node, values);
    if (row[2][0] == '!') {
      ASSERT_FALSE(plain.ok());
      EXPECT_EQ("!" + plain.message(), row[2]);
    } else {
      ASSERT_TRUE(plain.ok()) << plain.message();
      auto want = numbers(row[2]);
      EXPECT_TRUE(same(plain.value().re, want[0]) && same(plain.value().im, want[1]))
          << float_repr(plain.value().re) << " " << float_repr(plain.value().im) << " want " << row[2];
    }

    // The bounded evaluation runs on the same tree even when the plain one failed, so each row
    // checks both outcomes separately.
    auto bounded = eval_expr(node, values);
    if (row[3][0] == '!') {
      ASSERT_FALSE(bounded.ok());
      EXPECT_EQ("!" + bounded.message(), row[3]);
    } else {
      ASSERT_TRUE(bounded.ok()) << bounded.message();
      auto want = numbers(row[3]);
      const BoundedValue& b = bounded.value();
      EXPECT_TRUE(same(b.re, want[0]) && same(b.im, want[1]) && same(b.err, want[2]))
          << float_repr(b.re) << " " << float_repr(b.im) << " " << float_repr(b.err) << " want " << row[3];
    }
  }
}

TEST(ExprEval, LambertWOnBothBranchesAndItsEdges) {
  auto rows = table_rows("expr_lambert_w.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const double x = numbers(row[0])[0];
    // The word "lower" selects the lower branch; any other word selects the principal one.
    auto w = lambert_w(x, row[1] == "lower");
    SCOPED_TRACE(row[0] + " " + row[1]);
    if (row[2][0] == '!') {
      // On an unexpected success the computed value is printed, to help diagnose the row.
      ASSERT_FALSE(w.ok()) << float_repr(w.value());
      EXPECT_EQ("!" + w.message(), row[2]);
    } else {
      ASSERT_TRUE(w.ok()) << w.message();
      EXPECT_TRUE(same(w.value(), numbers(row[2])[0])) << float_repr(w.value()) << " want " << row[2];
    }
  }
}

// Prints an absent optional as "none", the word the analysis table uses.
std::string optional_text(std::optional<double> x) { return x ? float_repr(*x) : "none"; }

TEST(ExprAnalysis, MagnitudeSignAndTrustJudgements) {
  auto rows = table_rows("expr_analysis.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    // Seven columns: tree, values, then the expected results of value_is_certain, log10_magnitude,
    // estimate_log10_magnitude, magnitude_is_trusted and sign_of_expr, in that order.
    ASSERT_EQ(row.size(), 7u);
    ExprNode node = tree(row[0]);
    ExprValues values = values_of(row[1]);
    SCOPED_TRACE(row[0] + " with " + row[1]);
    EXPECT_EQ(value_is_certain(values, node) ? "certain" : "uncertain", row[2]);
    EXPECT_EQ(optional_text(log10_magnitude(values, node)), row[3]);
    EXPECT_EQ(optional_text(estimate_log10_magnitude(values, node)), row[4]);
    EXPECT_EQ(magnitude_is_trusted(values, node) ? "trusted" : "untrusted", row[5]);
    EXPECT_EQ(optional_text(sign_of_expr(values, node)), row[6]);
  }
}

TEST(ExprAnalysis, Log1pIsFoundAnywhereInTheTree) {
  struct Case {
    const char* json;
    bool expected;
  } cases[] = {
      {R"({"f": "log1p", "a": [{"s": "x"}]})", true},
      {R"({"f": "log", "a": [{"s": "x"}]})", false},
      {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"f": "log1p", "a": [{"n": 2}]}]}]})", true},
      {R"({"^": [{"n": 2}, {"f": "log1p", "a": [{"n": 2}]}]})", true},
      {R"({"^": [{"f": "log1p", "a": [{"n": 2}]}, {"n": 2}]})", true},
      {R"({"f": "sin", "a": [{"n": 1}, {"f": "log1p", "a": [{"n": 2}]}]})", true},
      {R"({"^": [{"s": "x"}, {"+": [{"s": "y"}, {"c": [1, 1]}]}]})", false},
  };
  // The search reaches every child: items of sums and products, both sides of a power, and every
  // function argument, including those after the first.
  for (const Case& c : cases) EXPECT_EQ(contains_log1p(tree(c.json)), c.expected) << c.json;
}

TEST(ExprAnalysis, TermSumsSetTheSymbolOnACopy) {
  std::vector<ExprNode> terms = {tree(R"({"s": "x"})"), tree(R"({"*": [{"n": -2}, {"s": "y"}]})")};
  const ExprValues values{{"x", 1.0}, {"y", 0.25}};
  // The terms are evaluated with x set to 3 on a copy of the values and summed in order: 3 +
  // (-2)(0.25) = 2.5.
  auto at = sum_terms_at(terms, values, "x", 3.0);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->sum, 2.5);
  // x (err 3u) and -2y (its product bound) added in order.
  EXPECT_EQ(at->err, 3.0 * 2.220446049250313e-16 + (0.5 * (2.220446049250313e-16 + 2.220446049250313e-16 +
                                                           2.220446049250313e-16)));
  // The caller's values still hold x = 1.
  EXPECT_EQ(values.at("x"), 1.0);
  // x need not be present at all: with y = 1 and x = 0.5 the sum is 0.5 - 2 = -1.5.
  auto fresh = sum_terms_at(terms, {{"y", 1.0}}, "x", 0.5);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->sum, -1.5);

  struct Refused {
    const char* json;
  } refused[] = {{R"({"s": "z"})"}, {R"({"c": [1, 1]})"}, {R"({"q": [1, 0]})"}};
  // An unknown symbol, a complex term or a rational with a zero denominator makes the whole sum
  // absent, not just that term.
  for (const Refused& r : refused) {
    std::vector<ExprNode> one = {tree(r.json)};
    EXPECT_FALSE(sum_terms_at(one, values, "x", 1.0).has_value()) << r.json;
  }
  // An empty list of terms sums to exactly zero with zero error.
  auto none = sum_terms_at({}, values, "x", 1.0);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->sum, 0.0);
  EXPECT_EQ(none->err, 0.0);
}

TEST(ExprEval, AFunctionWithoutArgumentFailsEverywhereWithoutStopping) {
  // A call with no arguments makes both evaluators fail with the same message, even inside a sum,
  // and each analysis gives its negative answer instead of stopping.
  for (ExprFunc f : {ExprFunc::Sin, ExprFunc::Log, ExprFunc::Exp, ExprFunc::LambertWLower}) {
    ExprNode bare = expr_call(f, {});
    ExprNode in_sum = expr_add({expr_num(1), expr_call(f, {})});
    const ExprValues none;
    EXPECT_EQ(eval_expr_func(bare, none).message(), "function without an argument");
    EXPECT_EQ(eval_expr(in_sum, none).message(), "function without an argument");
    EXPECT_FALSE(value_is_certain(none, in_sum));
    EXPECT_FALSE(log10_magnitude(none, bare).has_value());
    EXPECT_FALSE(estimate_log10_magnitude(none, in_sum).has_value());
    EXPECT_FALSE(magnitude_is_trusted(none, bare));
    EXPECT_FALSE(contains_log1p(bare));
    if (f != ExprFunc::Exp) {
      EXPECT_FALSE(sign_of_expr(none, bare).has_value());
    }
  }
}

// 0^0 is 1; zero to a negative real power is +inf; zero to a positive power, or to 2+3i, is 0; a
// negative real base with an integer exponent stays real: (-8)^2 = 64 and (-2)^-1 = -0.5.
TEST(ExprEval, ComplexKernelsOnTheirSpecialPaths) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ComplexValue z, w;
    ComplexValue expected;
  } pow_cases[] = {
      {{0, 0}, {0, 0}, {1, 0}},          {{0, 0}, {-1, 0}, {inf, 0}},   {{0, 0}, {0.5, 0}, {0, 0}},
      {{0, 0}, {-0.5, 0}, {inf, 0}},     {{-8, 0}, {2, 0}, {64, 0}},    {{-2, 0}, {-1, 0}, {-0.5, 0}},
      {{0, 0}, {2, 3}, {0, 0}},          {{4, 0}, {0.5, 0}, {2, 0}},
  };
  for (const Case& c : pow_cases) EXPECT_EQ(complex_pow(c.z, c.w), c.expected) << c.z.re << "^" << c.w.re;
  // Zero raised to -1+2i gives NaN in the real part but exactly 0 in the imaginary part.
  ComplexValue nan_case = complex_pow({0, 0}, {-1, 2});
  EXPECT_TRUE(std::isnan(nan_case.re));
  EXPECT_EQ(nan_case.im, 0.0);
  // log(-1) takes the upper side of the cut, +pi; asin(1) is exactly pi/2 and acos(1) is exactly
  // 0.
  EXPECT_EQ(complex_log({-1, 0}), (ComplexValue{0, 3.141592653589793}));
  EXPECT_EQ(complex_exp({0, 0}), (ComplexValue{1, 0}));
  EXPECT_EQ(complex_asin({1, 0}), (ComplexValue{1.5707963267948966, 0}));
  EXPECT_EQ(complex_acos({1, 0}), (ComplexValue{0, 0}));
}

}  // namespace
}  // namespace veltra
