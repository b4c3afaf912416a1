// Symbolic expressions: what the rt-eval tables cannot show (deep trees, the root search
// bounds, invariants of the canonical constructors over many inputs).
#include <gtest/gtest.h>

#include <algorithm>

#include "py/methods.h"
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

TEST(SymDeepExpressions, ExpandSubstituteDifferentiateAndCoefficientsNeverExhaustTheStack) {
  constexpr int DEPTH = 100'000;
  SymExpr x = sym_symbol("x"), y = sym_symbol("y");
  // sin(sin(...sin(x + y)...)): one function application per level.
  SymExpr chain = sym_add(x, y);
  for (int i = 0; i < DEPTH; ++i) chain = sym_apply_func(SymFunc::Sin, std::move(chain));

  SymExpr expanded = *sym_expand(chain);
  EXPECT_TRUE(expr_equal(expanded, chain));
  std::vector<SymBinding> bindings = {{"y", sym_int(0)}};
  SymExpr substituted = sym_subs(chain, bindings);
  EXPECT_TRUE(display_expr(substituted).ends_with("sin(x)" + std::string(DEPTH - 1, ')')));
  EXPECT_TRUE(expr_equal(derivative(chain, "z"), sym_int(0)));
  // The derivative of a chain is a product of one factor per level, built level by level:
  // a shorter chain keeps that quadratic work small.
  SymExpr short_chain = x;
  for (int i = 0; i < 200; ++i) short_chain = sym_apply_func(SymFunc::Sin, std::move(short_chain));
  SymExpr d = derivative(short_chain, "x");
  ASSERT_TRUE(d.is(SymKind::Mul));
  EXPECT_EQ(d.items().size(), 200u);
  EXPECT_FALSE(poly_coefficients(chain, "x"));  // a function of the generator
  std::optional<SymVec> constant = poly_coefficients(chain, "z");
  ASSERT_TRUE(constant);
  EXPECT_TRUE(expr_equal((*constant)[0], chain));

  // A polynomial nested as deep: x*(x*(...*(x + 1) + 1) + 1), degree DEPTH / 100.
  SymExpr nested = sym_add(x, sym_int(1));
  for (int i = 0; i < DEPTH / 100; ++i) nested = sym_add(sym_mul(x, std::move(nested)), sym_int(1));
  std::optional<SymVec> c = poly_coefficients(nested, "x");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->size(), static_cast<size_t>(DEPTH / 100 + 2));
  for (const SymExpr& k : *c) EXPECT_TRUE(k.is_rational_value(1));
}

TEST(SymDeepExpressions, NumericEvaluationAndMethodsWalkAnyDepth) {
  SymExpr e = sym_int(1);
  for (int i = 0; i < 100'000; ++i) e = sym_apply_func(SymFunc::Atan, sym_add(std::move(e), sym_int(1)));
  NumericValue v = numeric_eval(e, SymbolLookup());
  ASSERT_FALSE(v.failure);
  EXPECT_GT(v.value, 1.0);
  PyValue value = expr_to_value(e);
  PyValue x = expr_to_value(sym_symbol("x"));
  EXPECT_EQ(repr(call_method(value, "has", std::span<const PyValue>(&x, 1)).value()), "False");
  EXPECT_EQ(repr(call_method(value, "expand", {}).value()).size(), repr(value).size());
}

// The search for q-th power factors as it reads plainly: every candidate from 2 while its
// square is at most what is left and it is below 100000, then a final root.
std::pair<mpz_class, mpz_class> plain_power_split(const mpz_class& n, unsigned long q) {
  mpz_class s(1), t(n), power;
  for (unsigned long c = 2; c < 100000 && mpz_cmp_ui(t.get_mpz_t(), c * c) >= 0; ++c) {
    mpz_ui_pow_ui(power.get_mpz_t(), c, q);
    while (mpz_divisible_p(t.get_mpz_t(), power.get_mpz_t())) {
      mpz_divexact(t.get_mpz_t(), t.get_mpz_t(), power.get_mpz_t());
      s *= c;
    }
  }
  mpz_class w;
  if (mpz_root(w.get_mpz_t(), t.get_mpz_t(), q) != 0) {
    s *= w;
    t = 1;
  }
  return {s, t};
}

TEST(SymRootSearch, FindsWhatTheSearchOverEveryCandidateFinds) {
  std::vector<mpz_class> numbers;
  for (unsigned long n = 1; n <= 3000; ++n) numbers.emplace_back(n);
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 99991, 3);  // a large prime's cube
  numbers.push_back(big * 12);
  numbers.push_back(big * big * 7);
  mpz_ui_pow_ui(big.get_mpz_t(), 6, 40);
  numbers.push_back(big * 99989);
  numbers.push_back(mpz_class("1000000000000000000000000000057"));
  numbers.push_back(mpz_class(1000003) * 1000003 * 4);  // a square of a prime past the trials
  for (const mpz_class& n : numbers) {
    for (unsigned long q : {2ul, 3ul, 5ul, 7ul}) {
      auto [s, t] = perfect_power_split(n, q);
      auto [ps, pt] = plain_power_split(n, q);
      ASSERT_EQ(s, ps) << n.get_str() << " root " << q;
      ASSERT_EQ(t, pt) << n.get_str() << " root " << q;
    }
  }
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
