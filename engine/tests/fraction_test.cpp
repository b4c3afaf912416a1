/*
 * These tests check exact fraction arithmetic through the shared table helpers. Operands are
 * written as text, where "F1/2" is a fraction and other texts are integers or floats. Outcomes
 * read back as "kind value" strings or "!Error" forms. The bulk of the cases come from the
 * operator table, and the hand cases cover the limits of exact powers, the work budget, sign and
 * magnitude, the str and repr forms, and conversion of doubles into fractions.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "table_support.h"
#include "py/arith.h"
#include "py/compare.h"
#include "py/text.h"
#include "pyfrac/fraction.h"

namespace veltra {
namespace {

using test::operand;
using test::operator_named;
using test::fraction;
using test::Operator;
using test::outcome;

TEST(FractionOps, ResultsAndKindsAgreeWithThePythonFractionsModule) { test::run_operator_table("fraction_ops.txt"); }

// An exact power refuses exponents beyond 100000 in either direction, and a fraction exponent
// whose numerator needs more than 64 bits. The same large value written as an integer takes the
// float path instead, where 0.5 raised to it underflows to 0.0. 0 raised to -1.5 divides by zero.
TEST(FractionOps, ExactPowersAreBoundedWhereFloatPowersTakeOver) {
  struct Case {
    const char* base;
    const char* op;
    const char* exponent;
    const char* expected;
  } cases[] = {
      {"F1/2", "**", "100001", "!Unsupported(\"an exact power beyond 100000\")"},
      {"F1/2", "**", "-100001", "!Unsupported(\"an exact power beyond 100000\")"},
      {"2", "**", "F-100001/1", "!Unsupported(\"an exact power beyond 100000\")"},
      {"F3/1", "**", "F1180591620717411303424/1", "!Unsupported(\"an integer beyond 64 bits\")"},
      // A BigInt exponent is no integral exponent for a Fraction base: the float power runs.
      {"F1/2", "**", "1180591620717411303424", "float 0.0"},
      {"F1/2", "**", "nan", "float nan"},
      {"F0/1", "**", "-1.5", "!ZeroDivision"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(operator_named(c.op)(operand(c.base), operand(c.exponent))), c.expected)
        << c.base << " " << c.op << " " << c.exponent;
  }
}

// A budget of 1 lets an integer sum through, but a fraction-plus-float sum exceeds it and is
// refused with the work-limit error.
TEST(FractionOps, AFloatOperandCountsTwiceAgainstTheWorkBudget) {
  budget_begin_stretch(1);
  EXPECT_TRUE(value_add(py_int(1), py_int(2)).ok());
  budget_end_stretch();
  budget_begin_stretch(1);
  PyResult<PyValue> r = value_add(fraction("1", "2"), py_float(0.5));
  budget_end_stretch();
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().debug_text(), "Unsupported(\"work limit\")");
}

TEST(FractionOps, NegationAndAbsKeepTheKind) {
  struct Case {
    const char* value;
    const char* negated;
    const char* magnitude;
  } cases[] = {
      {"F-1/2", "Fraction Fraction(1, 2)", "Fraction Fraction(1, 2)"},
      {"F7/3", "Fraction Fraction(-7, 3)", "Fraction Fraction(7, 3)"},
      {"F0/1", "Fraction Fraction(0, 1)", "Fraction Fraction(0, 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(value_negate(operand(c.value))), c.negated) << c.value;
    EXPECT_EQ(outcome(builtin_abs(operand(c.value))), c.magnitude) << c.value;
  }
}

// str drops a denominator of 1, as 6/3 prints "2", and repr always writes both parts. A negative
// denominator moves its sign to the numerator.
TEST(FractionText, StrIsBareAndReprIsAConstructorCall) {
  PyValue whole = fraction("6", "3");
  EXPECT_EQ(value_to_str(whole), "2");
  EXPECT_EQ(repr(whole), "Fraction(2, 1)");
  EXPECT_EQ(value_to_str(fraction("-1", "2")), "-1/2");
  EXPECT_EQ(repr(fraction("1", "-2")), "Fraction(-1, 2)");
}

// Each row's input is parsed with from_chars and the reduced numerator/denominator compared as
// text. NaN and both infinities have no fraction.
TEST(DecimalToFraction, AgreesWithTheFractionOfTheShortestText) {
  for (const test::ArrowRow& row : test::arrow_rows("fraction_decimal.txt")) {
    double x = 0;
    std::from_chars(row.input.data(), row.input.data() + row.input.size(), x);
    std::optional<mpq_class> q = decimal_to_fraction(x);
    ASSERT_TRUE(q.has_value()) << row.line;
    EXPECT_EQ(q->get_num().get_str() + "/" + q->get_den().get_str(), row.expected) << row.line;
  }
  EXPECT_FALSE(decimal_to_fraction(NAN).has_value());
  EXPECT_FALSE(decimal_to_fraction(HUGE_VAL).has_value());
  EXPECT_FALSE(decimal_to_fraction(-HUGE_VAL).has_value());
}

}  // namespace
}  // namespace veltra
