// What the rt-eval tables cannot reach: exact rational powers, the bit limit of
// checked integers at its edge, and operands left intact by a refused operation.
#include <gtest/gtest.h>

#include <string>

#include "py/arith.h"

namespace veltra {
namespace {

std::string outcome(PyResult<mpq_class> r) {
  if (r.is_error()) return r.error().debug_text();
  return r.value().get_str();
}

TEST(ArithKernels, RationalPowerIsExactReducedAndBounded) {
  struct Case {
    const char* base;
    int64_t exponent;
    const char* expected;
  };
  const Case cases[] = {
      {"1/2", 2, "1/4"},
      {"1/2", -2, "4"},
      {"-2/3", -3, "-27/8"},
      {"-2/3", 0, "1"},
      {"0", 0, "1"},
      {"0", 3, "0"},
      {"0", -1, "ZeroDivision"},
      {"3", 100000, nullptr},  // allowed: checked by size below
      {"1/2", 100001, "Unsupported(\"an exact power beyond 100000\")"},
      {"1/2", -100001, "Unsupported(\"an exact power beyond 100000\")"},
      // The size estimate of exact integer powers, for numerator and denominator alike.
      {"4398046511104/3", 100000, "Unsupported(\"an integer beyond 64 bits\")"},
      {"3/4398046511104", -100000, "Unsupported(\"an integer beyond 64 bits\")"},
  };
  for (const Case& c : cases) {
    mpq_class q(c.base);
    q.canonicalize();
    PyResult<mpq_class> r = rational_power(q, c.exponent);
    if (c.expected == nullptr) {
      ASSERT_TRUE(r.ok()) << c.base;
      EXPECT_EQ(mpz_sizeinbase(r.value().get_num_mpz_t(), 3), 100001u);
      continue;
    }
    EXPECT_EQ(outcome(std::move(r)), c.expected) << c.base << " ** " << c.exponent;
  }
}

TEST(ArithKernels, CheckedIntegersStopAtTheBitLimit) {
  struct Case {
    long shift;  // the value is 2**shift + offset
    long offset;
    bool ok;
  };
  const Case cases[] = {
      {4194304, -1, true},   // 4194304 bits
      {4194304, 0, false},   // 4194305 bits
      {4194303, 0, true},
      {63, 0, true},         // a BigInt just past the word
      {63, -1, true},        // fits the word again
  };
  for (const Case& c : cases) {
    for (int sign : {1, -1}) {
      mpz_class v;
      mpz_ui_pow_ui(v.get_mpz_t(), 2, static_cast<unsigned long>(c.shift));
      v += c.offset;
      v *= sign;
      PyResult<PyValue> r = value_from_bigint_checked(v);
      EXPECT_EQ(r.ok(), c.ok) << "2**" << c.shift << (c.offset < 0 ? "-1" : "") << " sign " << sign;
      if (!r.ok()) {
        EXPECT_EQ(r.error().debug_text(), "Unsupported(\"an integer beyond 64 bits\")");
      } else if (c.shift == 63 && c.offset == -1) {
        EXPECT_EQ(r.value().kind(), Kind::Int);
      }
    }
  }
}

TEST(ArithOperators, RefusedInPlaceExtendLeavesTheListUnchanged) {
  PyValue big = new_list(ValueVec(MAX_RESULT_ITEMS, py_int(1)));
  PyValue more = new_tuple({py_int(2)});
  PyResult<PyValue> r = value_iadd(big, more);
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrorKind::Unsupported);
  EXPECT_EQ(big.as_list().items.size(), MAX_RESULT_ITEMS);
  // The list is not left borrowed: it can still be extended within the limit.
  PyValue small = new_list({py_int(1)});
  ASSERT_TRUE(value_iadd(small, small).ok());
  EXPECT_EQ(small.as_list().items.size(), 2u);
}

TEST(ArithOperators, IntegerResultsThatFitReturnToInt) {
  // Each big-integer excursion ends as an Int when the result fits the word.
  mpz_class two64;
  mpz_ui_pow_ui(two64.get_mpz_t(), 2, 64);
  PyValue b = value_from_bigint(two64);
  ASSERT_EQ(b.kind(), Kind::BigInt);
  struct Case {
    PyResult<PyValue> (*op)(const PyValue&, const PyValue&);
    PyValue right;
  };
  const Case cases[] = {
      {value_subtract, b},
      {value_floor_divide, b},
      {value_modulo, py_int(7)},
      {value_add, value_from_bigint(mpz_class(-two64 + 5))},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = c.op(b, c.right);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().kind(), Kind::Int);
  }
}

}  // namespace
}  // namespace veltra
