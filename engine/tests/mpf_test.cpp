/*
 * Checks the mpf type, an mpfr binary float carried in a PyValue. It covers arithmetic, conversion
 * to double, negation, abs, text, truth, conversion from other values and decimal parsing.
 * Operands are written as texts such as "M53:1.5" and built by test::operand. test::outcome
 * renders a result as "float ...", "complex ..." or "!Kind(...)" for an error. The cases show that
 * arithmetic on an mpf yields a Python float, so every result is also a rounding to double.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "num/num.h"
#include "table_support.h"
#include "py/arith.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/text.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"

namespace veltra {
namespace {

using test::operand;
using test::operator_named;
using test::Operator;
using test::outcome;

// The whole table of operator cases is read and checked by test::run_operator_table.
TEST(MpfOps, ResultsAgreeWithMpmathRoundedToADouble) { test::run_operator_table("mpf_ops.txt"); }

TEST(MpfOps, PowersOfZeroNegativeAndSpecialBases) {
  struct Case {
    const char* base;
    const char* exponent;
    const char* expected;
  } cases[] = {
      // An integral exponent below 10^9 in magnitude multiplies, whatever the base.
      {"M53:nan", "0", "float 1.0"},
      {"M53:inf", "0", "float 1.0"},
      {"M53:-inf", "-1", "float 0.0"},  // a zero of either sign rounds to +0.0
      {"M53:-0.0", "-1", "!ZeroDivision"},
      {"M53:-2", "999999999", "float -inf"},
      {"M53:0.5", "-999999999", "float inf"},
      // Otherwise a zero base gives 0 unless the exponent is negative.
      {"M53:0", "0.5", "float 0.0"},
      {"M53:0", "nan", "float 0.0"},
      {"M53:0", "inf", "float 0.0"},
      {"M53:0", "-inf", "!ZeroDivision"},
      {"M53:0", "-0.5", "!ZeroDivision"},
      // A negative base has only a complex power.
      {"M53:-2", "0.5", "!Unsupported(\"a complex power (mpc) of a negative mpf\")"},
      {"M53:-inf", "0.5", "!Unsupported(\"a complex power (mpc) of a negative mpf\")"},
      {"M53:-2", "inf", "!Unsupported(\"a complex power (mpc) of a negative mpf\")"},
      {"M53:-2", "nan", "!Unsupported(\"a complex power (mpc) of a negative mpf\")"},
      {"M53:-2", "1e9", "!Unsupported(\"a complex power (mpc) of a negative mpf\")"},
      // Positive, infinite and NaN bases take the general power.
      {"M53:2", "1e9", "float inf"},
      {"M53:2", "inf", "float inf"},
      {"M53:0.5", "inf", "float 0.0"},
      {"M53:inf", "-0.5", "float 0.0"},
      {"M53:nan", "0.5", "float nan"},
      {"M53:1", "nan", "float 1.0"},
      {"M53:2", "C0.5,0.0", "complex (1.4142135623730951+0j)"},
      {"M53:2", "'s'", "!Type(\"unsupported operand type(s) for **\")"},
  };
  // Each power is rendered by outcome and compared as text, so the error kind and message must
  // match exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(value_power(operand(c.base), operand(c.exponent))), c.expected)
        << c.base << " ** " << c.exponent;
  }
}

// Each row holds "precision mantissa exponent" and describes the value mantissa × 2^exponent at
// that precision; s1 and s2 are the two spaces.
TEST(MpfToF64, RoundsFromTheMantissaWithTiesToEvenAndSubnormals) {
  for (const test::ArrowRow& row : test::arrow_rows("mpf_to_f64.txt")) {
    std::string_view input = row.input;
    size_t s1 = input.find(' ');
    size_t s2 = input.find(' ', s1 + 1);
    long precision = 0, exponent = 0;
    // The from_chars results are not checked, so an unreadable number leaves 0.
    std::from_chars(input.data(), input.data() + s1, precision);
    std::from_chars(input.data() + s2 + 1, input.data() + input.size(), exponent);
    BinaryFloat m(precision);
    mpz_class mantissa(std::string(input.substr(s1 + 1, s2 - s1 - 1)));
    // mpfr_set_z and mpfr_mul_2si return 0 only when the result is exact. Asserting 0 ensures the
    // mantissa fits the precision and the scaling is exact, so mpf_to_f64 performs the only
    // rounding.
    ASSERT_EQ(mpfr_set_z(m.get(), mantissa.get_mpz_t(), MPFR_RNDN), 0) << row.line;
    ASSERT_EQ(mpfr_mul_2si(m.get(), m.get(), exponent, MPFR_RNDN), 0) << row.line;
    EXPECT_EQ(float_repr(mpf_to_f64(m.get())), row.expected) << row.line;
  }
}

TEST(MpfToF64, SpecialValuesAndZerosOfEitherSign) {
  BinaryFloat m(117);
  mpfr_set_nan(m.get());
  EXPECT_TRUE(std::isnan(mpf_to_f64(m.get())));
  mpfr_set_inf(m.get(), -1);
  // Negative infinity converts to -HUGE_VAL, the double negative infinity.
  EXPECT_EQ(mpf_to_f64(m.get()), -HUGE_VAL);
  mpfr_set_zero(m.get(), -1);
  // A negative zero converts to a double whose repr is "0.0", so the sign is not kept.
  EXPECT_EQ(float_repr(mpf_to_f64(m.get())), "0.0");
}

// Negation and abs round to double. A 200-bit value just above 1 gives -1.0, and 1e-400 at 64 bits
// lies below the double range, giving -0.0 and a repr of "mpf('0.0')". Truth is still taken from
// the nonzero mpf itself.
TEST(MpfValues, NegationAbsTextAndTruth) {
  struct Case {
    const char* value;
    const char* negated;
    const char* magnitude;
    const char* text;
    bool truthy;
  } cases[] = {
      {"M53:1.5", "float -1.5", "float 1.5", "mpf('1.5')", true},
      {"M117:0.1", "float -0.1", "float 0.1", "mpf('0.1')", true},
      {"M200:1.00000000000000000001", "float -1.0", "float 1.0", "mpf('1.0')", true},
      {"M53:-0.0", "float 0.0", "float 0.0", "mpf('0.0')", false},
      {"M53:0", "float 0.0", "float 0.0", "mpf('0.0')", false},
      {"M53:-inf", "float inf", "float inf", "mpf('-inf')", true},
      {"M53:nan", "float nan", "float nan", "mpf('nan')", true},
      {"M64:1e-400", "float -0.0", "float 0.0", "mpf('0.0')", true},
  };
  for (const Case& c : cases) {
    PyValue v = operand(c.value);
    EXPECT_EQ(outcome(value_negate(v)), c.negated) << c.value;
    EXPECT_EQ(outcome(builtin_abs(v)), c.magnitude) << c.value;
    EXPECT_EQ(repr(v), c.text) << c.value;
    EXPECT_EQ(value_to_str(v), c.text) << c.value;
    EXPECT_EQ(value_truthy(v), c.truthy) << c.value;
  }
}

TEST(MpfValues, ConversionsToDoublesAndComplexPairs) {
  PyValue third = operand("M117:0.333333333333333333333333");
  // The 117-bit approximation of a third rounds to the same double as 1.0 / 3.0.
  EXPECT_EQ(value_to_float(third).value(), 1.0 / 3.0);
  auto pair = value_to_complex(third);
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->first, 1.0 / 3.0);
  EXPECT_EQ(pair->second, 0.0);
}

// Integers and doubles convert exactly at MPF_CONVERT_PRECISION. INT64_MIN and INT64_MAX both fit.
TEST(ValueToMpf, ConvertsNumbersExactlyAtSixtyFourBits) {
  std::optional<BinaryFloat> m = value_to_mpf(py_int(INT64_MIN));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(mpfr_cmp_si(m->get(), INT64_MIN), 0);
  m = value_to_mpf(py_int(INT64_MAX));
  // mpfr_cmp_ui takes an unsigned long, hence the cast of INT64_MAX.
  EXPECT_EQ(mpfr_cmp_ui(m->get(), static_cast<unsigned long>(INT64_MAX)), 0);
  m = value_to_mpf(py_float(0.1));
  EXPECT_EQ(mpfr_cmp_d(m->get(), 0.1), 0);  // the double's exact value
  EXPECT_EQ(mpfr_get_prec(m->get()), MPF_CONVERT_PRECISION);
  // 2^64 + 1 needs 65 bits: rounded to 2^64.
  m = value_to_mpf(value_from_bigint(mpz_class("18446744073709551617")));
  // mpfr_cmp_ui_2exp compares with 1 × 2^64.
  EXPECT_EQ(mpfr_cmp_ui_2exp(m->get(), 1, 64), 0);
  // Only numbers convert. A numeric string, a complex and None all give an empty optional.
  EXPECT_FALSE(value_to_mpf(new_str("1")).has_value());
  EXPECT_FALSE(value_to_mpf(py_complex(1, 0)).has_value());
  EXPECT_FALSE(value_to_mpf(py_none()).has_value());
}

// The whole text must be a number: leading or trailing spaces, trailing junk and the empty text
// are refused, while a leading '+', inf and nan are read.
TEST(MpfParseDecimal, ReadsWholeDecimalTextsOnly) {
  struct Case {
    const char* text;
    const char* expected;  // float_repr of the nearest double, or "" for no number
  } cases[] = {
      {"0.1", "0.1"}, {"-2.5e3", "-2500.0"}, {"1E-5", "1e-05"}, {"inf", "inf"}, {"-inf", "-inf"},
      {"nan", "nan"}, {"+7", "7.0"}, {"", ""}, {" 1", ""}, {"1x", ""}, {"abc", ""}, {"1 ", ""},
  };
  for (const Case& c : cases) {
    std::optional<BinaryFloat> m = mpf_parse_decimal(c.text, 117);
    // The parsed value is rounded to double and shown with float_repr, so "1E-5" appears in Python
    // style as "1e-05".
    EXPECT_EQ(m ? float_repr(mpf_to_f64(m->get())) : "", c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace veltra
