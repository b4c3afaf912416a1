/*
 * Checks the math-module entry point math_call against a table of python3 results and against
 * hand-written cases, comparing floats bit for bit. Each table row is split into a function name
 * and a typed argument text. parse_arg turns that text into a value, and matches compares the
 * returned value or error with the row's expected text. Further tests check that rounding an
 * integer hands back the argument itself and that rounding a fraction is exact. The helpers
 * sin_pi_times and math_log_base are also tested directly.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "table_support.h"
#include "pymath/math.h"

namespace veltra {
namespace {

constexpr double NAN_D = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_D = std::numeric_limits<double>::infinity();

// std::from_chars must consume the whole text, so "2.5x" stops at 'x' and fails. A failure is
// recorded without stopping the test, and d is still returned so the row runs on.
double parse_double(std::string_view text) {
  double d = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size()) ADD_FAILURE() << "bad double " << text;
  return d;
}

// Builds a Fraction value from an mpq_class text such as "-7/2", wrapped through PyValue::adopt.
PyValue fraction(const char* text) { return PyValue::adopt(new FractionObj(mpq_class(text))); }

// "f:2.5", "i:123", "b:True", "q:-7/2" as a value.
PyValue parse_arg(std::string_view text) {
  // Assumes at least two characters: a type letter at text[0] and a ':' before the payload.
  const std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'f': return py_float(parse_double(body));
    case 'i': return value_from_bigint(mpz_class(std::string(body)));
    // Only the exact text "True" gives true, so "b:true" reads as False.
    case 'b': return py_bool(body == "True");
    case 'q': return fraction(std::string(body).c_str());
  }
  // An unknown type letter records a failure and yields None, so the call under test still runs.
  ADD_FAILURE() << "bad argument " << text;
  return py_none();
}

// Checks a result against the expected text of the table; floats bit for bit.
::testing::AssertionResult matches(const PyResult<PyValue>& r, std::string_view expected) {
  auto fail = [&](std::string_view got) {
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << got;
  };
  // An error is rendered as "E:" plus its kind name, plus ":" and the message when there is one.
  // For example, a Value error with "math domain error" becomes "E:Value:math domain error". The
  // whole string must match, so a missing or extra message fails.
  if (expected.starts_with("E:")) {
    if (r.ok()) return fail("a value");
    const PyError& e = r.error();
    std::string got = std::string("E:") + error_kind_name(e.kind);
    if (e.has_message()) got += ":" + e.message;
    return got == expected ? ::testing::AssertionSuccess() : fail(got);
  }
  // A value was expected but an error came back.
  if (r.is_error()) return fail(r.error().debug_text());
  const PyValue& v = r.value();
  const std::string_view body = expected.substr(2);
  switch (expected[0]) {
    case 'f': {
      if (!v.is(Kind::Float)) return fail(kind_name(v.kind()));
      const double want = parse_double(body);
      // Any NaN matches a NaN expectation, whatever its sign or payload. Other values must have
      // identical bit patterns, so 0.0 and -0.0 do not match.
      const bool same = std::isnan(want) ? std::isnan(v.as_float())
                                         : std::bit_cast<uint64_t>(want) == std::bit_cast<uint64_t>(v.as_float());
      // std::to_string prints only six decimals, so the reported "got" may look equal to the
      // expectation even when the bits differ.
      return same ? ::testing::AssertionSuccess() : fail(std::to_string(v.as_float()));
    }
    case 'i': {
      const mpz_class want(std::string{body});
      // `small` fixes the expected representation. A value that fits a signed long must come back
      // as Kind::Int, and anything larger as Kind::BigInt. A small number held as a BigInt
      // therefore fails.
      const bool small = want.fits_slong_p();  // long is 64 bits on this platform
      if (small && v.is(Kind::Int) && v.as_int() == want.get_si()) return ::testing::AssertionSuccess();
      if (!small && v.is(Kind::BigInt) && v.as_bigint() == want) return ::testing::AssertionSuccess();
      return fail(v.is(Kind::Int) ? std::to_string(v.as_int()) : kind_name(v.kind()));
    }
    case 'b':
      if (v.is(Kind::Bool) && v.as_bool() == (body == "True")) return ::testing::AssertionSuccess();
      return fail(kind_name(v.kind()));
  }
  // Reached for an expected text whose first letter is not E, f, i or b.
  return fail("an unreadable expectation");
}

// Every function over a grid of Bool, Int, BigInt, Fraction and Float arguments, with
// the results of python3 (gamma and lgamma over a dense grid of their own).
TEST(MathModule, EveryFunctionMatchesPythonBitForBit) {
  // Each row's input is "<name> <argument>", for example "sqrt f:2.0", split at the first space.
  for (const test::ArrowRow& row : test::arrow_rows("math_cases.txt")) {
    const std::string_view input = row.input;
    const size_t space = input.find(' ');
    // ASSERT stops the whole test at the first row without a space.
    ASSERT_NE(space, std::string_view::npos) << row.line;
    const PyValue arg = parse_arg(input.substr(space + 1));
    // The row text in the failure message is cut to 120 characters.
    EXPECT_TRUE(matches(math_call(input.substr(0, space), arg), row.expected)) << row.line.substr(0, 120);
  }
}

// Where the module deliberately differs from python3, or python3 cannot express the case.
TEST(MathModule, OwnRulesBeyondPython) {
  const PyValue text = new_str("abc");
  struct Case {
    const char* name;
    PyValue arg;
    const char* expected;
  } cases[] = {
      {"asin", py_float(NAN_D), "E:Value:math domain error"},
      {"acos", py_float(NAN_D), "E:Value:math domain error"},
      {"acosh", py_float(NAN_D), "f:nan"},
      {"sqrt", text, "E:Type:a number is required"},
      {"abcd", text, "E:Type:a number is required"},  // the conversion fails before the name is looked at
      {"abcd", py_float(1.0), "E:Unsupported:math.abcd"},
      {"Sqrt", py_float(4.0), "E:Unsupported:math.Sqrt"},
      {"", py_int(1), "E:Unsupported:math."},
      {"pi", py_int(1), "E:Unsupported:math.pi"},
      {"isfinitex", py_int(1), "E:Unsupported:math.isfinitex"},
      {"lo", py_int(1), "E:Unsupported:math.lo"},
      {"sqrt", py_complex(1.0, 0.0), "E:Type:a number is required"},
      {"sqrt", py_none(), "E:Type:a number is required"},
      {"floor", py_complex(1.0, 0.0), "E:Type:a number is required"},
      {"ceil", py_float(INF_D), "E:Overflow"},
      {"floor", py_float(-INF_D), "E:Overflow"},
      {"trunc", py_float(NAN_D), "E:Value:cannot convert float NaN to integer"},
  };
  for (const Case& c : cases) EXPECT_TRUE(matches(math_call(c.name, c.arg), c.expected)) << c.name;
  // A name that packs like a known one but is longer is still unknown.
  PyResult<PyValue> padded = math_call(std::string_view("log\0", 4), py_float(1.0));
  ASSERT_TRUE(padded.is_error());
  // The expected message is built with an explicit length of 9 so that it keeps the NUL. The error
  // therefore names all four bytes of the name, which shows the lookup used the full view rather
  // than stopping at the NUL.
  EXPECT_EQ(padded.error().message, std::string("math.log\0", 9));
}

// For an integer argument, ceil, floor and trunc return the argument itself. A BigInt comes back
// as the same object, and INT64_MIN, whose negation would not fit in int64, comes back as the same
// Int.
TEST(MathModule, IntegerRoundingKeepsTheArgument) {
  const PyValue big = value_from_bigint(mpz_class("-123456789012345678901234567890"));
  for (const char* name : {"ceil", "floor", "trunc"}) {
    PyResult<PyValue> r = math_call(name, big);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().same_object(big)) << name;
    PyResult<PyValue> small = math_call(name, py_int(INT64_MIN));
    ASSERT_TRUE(small.ok());
    EXPECT_TRUE(small.value().is(Kind::Int) && small.value().as_int() == INT64_MIN) << name;
  }
}

// Exact even where the quotient is far beyond what a double holds.
TEST(MathModule, FractionRoundingIsExact) {
  // A negative quotient just below a whole number: floor moves away from zero (ending ...334),
  // while ceil and trunc move toward zero (ending ...333).
  const char* huge = "-100000000000000000000000000000000000000000000000000000000000000000000000000001/3";
  struct Case {
    const char* name;
    const char* fraction;
    const char* expected;
  } cases[] = {
      {"floor", huge, "i:-33333333333333333333333333333333333333333333333333333333333333333333333333334"},
      {"ceil", huge, "i:-33333333333333333333333333333333333333333333333333333333333333333333333333333"},
      {"trunc", huge, "i:-33333333333333333333333333333333333333333333333333333333333333333333333333333"},
      {"floor", "9223372036854775807/1", "i:9223372036854775807"},
      {"ceil", "18446744073709551615/2", "i:9223372036854775808"},
  };
  // 18446744073709551615/2 is 9223372036854775807.5. Its ceiling, 2^63, is one past INT64_MAX, so
  // matches requires a BigInt, while the floor of INT64_MAX/1 must stay an Int.
  for (const Case& c : cases) EXPECT_TRUE(matches(math_call(c.name, fraction(c.fraction)), c.expected)) << c.fraction;
}

// Exact values are compared through their bits, so the sign of zero counts. At integers the result
// is a zero with the sign of x (1.0 gives +0.0, -1.0 gives -0.0), and 1e300, an even integer as a
// double, gives +0.0. At halves the result is exactly ±1.
TEST(MathModule, SinPiTimesIsExactAtHalvesAndSignedAtIntegers) {
  struct Case {
    double x, expected;
  } cases[] = {
      {0.0, 0.0}, {-0.0, -0.0}, {0.5, 1.0}, {-0.5, -1.0}, {1.0, 0.0}, {-1.0, -0.0},
      {1.5, -1.0}, {2.0, 0.0}, {3.5, -1.0}, {1e300, 0.0}, {-2.5, -1.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::bit_cast<uint64_t>(sin_pi_times(c.x)), std::bit_cast<uint64_t>(c.expected)) << c.x;
}

TEST(MathModule, LogBaseFollowsTheName) {
  EXPECT_EQ(math_log_base("log10", 1000.0), 3.0);
  EXPECT_EQ(math_log_base("log", 1.0), 0.0);
  EXPECT_EQ(math_log_base("log", std::exp(2.0)), std::log(std::exp(2.0)));
  EXPECT_EQ(math_log_base("log2", 8.0), 3.0);
  // A name that is not log10, log or log2 still returns a result. Here 0.5 gives -1.0, which is
  // the base-2 logarithm, not ln(0.5) ≈ -0.693.
  EXPECT_EQ(math_log_base("anything", 0.5), -1.0);
}

}  // namespace
}  // namespace veltra
