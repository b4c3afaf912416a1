// Symbolic expressions: what the rt-eval tables cannot show (deep trees, the root search
// bounds, invariants of the canonical constructors over many inputs).
#include <gtest/gtest.h>

#include <algorithm>

#include "pysym/pysym.h"
#include "py/text.h"
#include "sym/sym.h"

namespace veltra {
namespace {

// (...((x**2 + 1)**2 + 1)**2 ...)**2 + 1: each level a sum holding a power of the level below.
SymExpr nested_sums(int depth) {
  SymExpr e = sym_symbol("x");
  for (int i = 0; i < depth; ++i) e = sym_add(sym_pow(std::move(e), sym_int(2)), sym_int(1));
  return e;
}

TEST(SymDeepExpressions, ReleaseCompareAndPrintNeverExhaustTheStack) {
  constexpr int DEPTH = 100'000;
  SymExpr a = nested_sums(DEPTH);
  SymExpr b = nested_sums(DEPTH);  // equal, but no node shared
  EXPECT_TRUE(expr_cmp(a, b) == 0);
  EXPECT_TRUE(expr_equal(a, b));
  SymExpr c = sym_add(sym_pow(nested_sums(DEPTH - 1), sym_int(2)), sym_int(2));
  EXPECT_TRUE(expr_cmp(a, c) < 0);  // the constant term decides first

  std::string text = display_expr(a);
  EXPECT_TRUE(text.starts_with(std::string(DEPTH - 1, '(') + "x**2 + 1)**2 + 1)**2"));
  EXPECT_TRUE(text.ends_with(")**2 + 1"));

  SymVec symbols;
  collect_free_symbols(a, symbols);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].name(), "x");
  EXPECT_FALSE(is_constant_expr(a));
  EXPECT_FALSE(sym_to_float(a));  // too deep to evaluate: a failure, not a crash

  // Runtime values holding the trees compare, print and release the same way.
  PyValue va = expr_to_value(a), vb = expr_to_value(std::move(b));
  EXPECT_EQ(repr(va).size(), text.size());
  a = sym_int(0);
  c = sym_int(0);
}

TEST(SymRootSearch, SkipsCandidatesWhosePowerPassesTheNumber) {
  // With a root degree near 2**31 every candidate's power is far beyond the number:
  // the search stops at once and the power stays unevaluated.
  mpz_class n("123456789012345678901234567890");
  auto [s, t] = perfect_power_split(n, 2147483647u);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t, n);
  auto [s2, t2] = perfect_power_split(mpz_class(1) << 4000, 1000);
  EXPECT_EQ(s2, 16);
  EXPECT_EQ(t2, 1);
  // Small degrees keep every extraction: 2**5 * 3**2 * 7 under a square root.
  auto [s3, t3] = perfect_power_split(mpz_class(32 * 9 * 7), 2);
  EXPECT_EQ(s3, 12);
  EXPECT_EQ(t3, 14);
  // A square of a prime beyond the trial bound is caught by the final root.
  mpz_class p("1000003");
  auto [s4, t4] = perfect_power_split(p * p, 2);
  EXPECT_EQ(s4, p);
  EXPECT_EQ(t4, 1);
}

TEST(SymExactPowers, ResultsPastTheIntegerSizeLimitStayPowers) {
  EXPECT_FALSE(exact_rational_power(mpq_class(2), mpq_class(4'194'305)));
  EXPECT_TRUE(exact_rational_power(mpq_class(2), mpq_class(4'194'304)));
  EXPECT_FALSE(exact_rational_power(mpq_class(3, 2), mpq_class(-5'000'000)));
  EXPECT_FALSE(exact_rational_power(mpq_class(2), mpq_class(10'000'001, 2)));
  EXPECT_EQ(display_expr(*exact_rational_power(mpq_class(-1), mpq_class(1'000'000'001))), "-1");
  SymExpr p = sym_pow(sym_int(2), sym_int(10'000'000));
  EXPECT_TRUE(p.is(SymKind::Pow));
  EXPECT_EQ(display_expr(p), "2**10000000");
}

TEST(SymCanonicalProducts, NoTwoFactorsShareABase) {
  SymExpr x = sym_symbol("x"), y = sym_symbol("y");
  SymExpr root = sym_sqrt(sym_mul(x, y));
  SymExpr product = make_product({x, root, root});
  SymExpr expected = sym_mul(sym_pow(x, sym_int(2)), y);
  EXPECT_TRUE(expr_equal(product, expected)) << display_expr(product);
  // Whatever the order of the factors.
  EXPECT_TRUE(expr_equal(make_product({root, x, root}), expected));
  EXPECT_TRUE(expr_equal(make_product({root, root, x}), expected));
  // x * (x*y)**(1/3) * (x*y)**(2/3) is x**2*y as well.
  SymExpr third = sym_pow(sym_mul(x, y), sym_rational(mpq_class(1, 3)));
  SymExpr two_thirds = sym_pow(sym_mul(x, y), sym_rational(mpq_class(2, 3)));
  EXPECT_TRUE(expr_equal(make_product({x, third, two_thirds}), expected));
}

TEST(SymCanonicalSums, TermsStaySortedAndDistinctForManyInputs) {
  // Sums of products of powers in every order give one canonical result.
  SymExpr x = sym_symbol("x"), y = sym_symbol("y");
  SymVec terms;
  for (int i = 0; i < 6; ++i) {
    terms.push_back(make_product({sym_int(i + 1), sym_pow(x, sym_int(i)), sym_pow(y, sym_int(5 - i))}));
  }
  SymExpr forward = make_sum(terms);
  std::reverse(terms.begin(), terms.end());
  SymExpr backward = make_sum(terms);
  ASSERT_TRUE(forward.is(SymKind::Add));
  EXPECT_TRUE(expr_equal(forward, backward));
  std::span<const SymExpr> items = forward.items();
  for (size_t i = 1; i < items.size(); ++i) EXPECT_TRUE(expr_cmp(items[i - 1], items[i]) < 0);
  // Releasing a shared sub-expression leaves its other holders intact.
  SymExpr copy = clone_expr(items[2]);
  forward = sym_int(0);
  EXPECT_EQ(display_expr(copy), display_expr(backward.items()[2]));
}

}  // namespace
}  // namespace veltra
