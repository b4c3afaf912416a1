/*
 * Checks the runtime value type and the work budget. PyValue tests cover: inline size, truthiness
 * of each kind, conversion to int64, folding big integers back into Int, shared heap containers
 * with reference counts, non-recursive release of deep nesting, the borrow guard, error debug text
 * and TRY propagation. The budget tests open a stretch, count operations against its allowance,
 * and close it so later code runs unlimited.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "py/value.h"

namespace veltra {
namespace {

// The static_assert breaks the build if PyValue grows past 24 bytes. A complex number is held
// inline, not on the heap.
TEST(Value, InlineKindsAreSmallAndNeedNoHeap) {
  static_assert(sizeof(PyValue) <= 24);
  PyValue c = py_complex(1.5, -2.0);
  EXPECT_FALSE(c.is_heap());
  EXPECT_EQ(c.real(), 1.5);
  EXPECT_EQ(c.imag(), -2.0);
}

// Only zero or empty values are false. NaN is truthy, -0.0 is falsy, and a complex value is falsy
// only when both of its parts are zero, so 1e-300 in the imaginary part is truthy.
TEST(Value, TruthinessFollowsEachKindsRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    PyValue v;
    bool truthy;
  } cases[] = {
      {py_none(), false},
      {py_bool(true), true},
      {py_int(0), false},
      {py_int(-3), true},
      {py_float(0.0), false},
      {py_float(-0.0), false},
      {py_float(nan), true},
      {py_complex(-0.0, 0.0), false},
      {py_complex(nan, 0.0), true},
      {py_complex(0.0, nan), true},
      {py_complex(0.0, 1e-300), true},
      {value_from_bigint(mpz_class("123456789012345678901234567890")), true},
      {PyValue::adopt(new FractionObj(mpq_class(0))), false},
      {PyValue::adopt(new FractionObj(mpq_class(1, 3))), true},
      {new_str(""), false},
      {new_str("0"), true},
      {new_list({}), false},
      {new_list({py_none()}), true},
      {new_tuple({}), false},
      {new_dict({}), false},
      {new_set_unchecked({}), false},
  };
  // The kind is printed as a number so a failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(value_truthy(c.v), c.truthy) << static_cast<int>(c.v.kind());
}

// A bool counts as an integer (True gives 1). An integer beyond 64 bits gives Unsupported, and any
// float, even a whole one such as 3.0, gives Type.
TEST(Value, ToI64AcceptsOnlyBoolAndInt) {
  EXPECT_EQ(value_to_i64(py_bool(true)).value(), 1);
  EXPECT_EQ(value_to_i64(py_int(INT64_MIN)).value(), INT64_MIN);
  auto big = value_to_i64(value_from_bigint(mpz_class("9223372036854775808")));
  ASSERT_TRUE(big.is_error());
  EXPECT_EQ(big.error().debug_text(), "Unsupported(\"an integer beyond 64 bits\")");
  auto f = value_to_i64(py_float(3.0));
  ASSERT_TRUE(f.is_error());
  EXPECT_EQ(f.error().debug_text(), "Type(\"an integer is required\")");
}

// A big integer that fits in 64 bits comes back as Kind::Int: -2^63 does, but 2^63 stays BigInt.
TEST(Value, IntegersPassThroughTheSixtyFourBitBoundary) {
  EXPECT_TRUE(value_from_bigint(mpz_class("9223372036854775808")).is(Kind::BigInt));
  PyValue lo = value_from_bigint(mpz_class("-9223372036854775808"));
  ASSERT_TRUE(lo.is(Kind::Int));
  EXPECT_EQ(lo.as_int(), INT64_MIN);
}

// `value_clone` shares the object rather than copying it, so refs becomes 2 and a push through b
// is seen through a. A plain copy adds a reference, and leaving its scope drops the count back to
// 2.
TEST(Value, SharedContainersChangeForEveryHolder) {
  PyValue a = new_list({py_int(1)});
  PyValue b = value_clone(a);
  EXPECT_TRUE(a.same_object(b));
  EXPECT_EQ(a.heap()->refs, 2u);
  b.as_list().items.push_back(py_int(2));
  EXPECT_EQ(a.as_list().items.size(), 2u);
  {
    PyValue c = b;
    EXPECT_EQ(a.heap()->refs, 3u);
  }
  EXPECT_EQ(a.heap()->refs, 2u);
}

// A million levels of nesting means release must not recurse once per level, or it would exhaust
// the stack.
TEST(Value, ReleasingADeeplyNestedListKeepsTheStack) {
  PyValue outer = new_list({});
  for (int i = 0; i < 1'000'000; ++i) outer = new_list({outer});
  outer = py_none();  // frees a million nested lists without recursing a million deep
  EXPECT_TRUE(outer.is(Kind::None));
}

// Holding a shared borrow while taking an exclusive one on the same guard throws InternalError.
TEST(Value, OverlappingWriteIsABrokenInvariant) {
  PyValue a = new_list({});
  SharedBorrow reading(a.as_list().guard);
  EXPECT_THROW(ExclusiveBorrow writing(a.as_list().guard), InternalError);
}

TEST(Value, ErrorDebugTextNamesTheKind) {
  EXPECT_EQ(PyError::zero_division().debug_text(), "ZeroDivision");
  EXPECT_EQ(PyError::index_error(5).debug_text(), "Index");
  EXPECT_EQ(PyError::value("bad \"x\"").debug_text(), "Value(\"bad \\\"x\\\"\")");
}

// TRY returns the error from `value_to_i64` straight to the caller; on success it yields the
// unwrapped int64.
PyResult<int64_t> twice_as_i64(const PyValue& v) {
  int64_t i = TRY(value_to_i64(v));
  return i * 2;
}

TEST(Value, TryPropagatesTheFirstError) {
  EXPECT_EQ(twice_as_i64(py_int(21)).value(), 42);
  EXPECT_EQ(twice_as_i64(py_none()).error().kind, ErrorKind::Type);
}

// An allowance of 2 lets two counts pass. The third is refused with "work limit" and sets
// exhausted, and later counts are refused too. `spent` is 4 because the refused counts are counted
// as well. Ending the stretch clears exhausted and sets the limit back to the uint64 maximum.
TEST(WorkBudget, StretchRefusesPastItsAllowanceAndEndsClean) {
  budget_begin_stretch(2);
  EXPECT_TRUE(budget_count().ok());
  EXPECT_TRUE(budget_count().ok());
  auto third = budget_count();
  ASSERT_TRUE(third.is_error());
  EXPECT_EQ(third.error().debug_text(), "Unsupported(\"work limit\")");
  EXPECT_TRUE(work_budget().exhausted);
  EXPECT_TRUE(budget_count().is_error());  // ops only grows: every later count is refused too
  StretchOutcome end = budget_end_stretch();
  EXPECT_TRUE(end.exhausted);
  EXPECT_EQ(end.spent, 4u);
  EXPECT_FALSE(work_budget().exhausted);
  EXPECT_EQ(work_budget().limit, std::numeric_limits<uint64_t>::max());
  EXPECT_TRUE(budget_count().ok());
}

// An allowance of the maximum leaves the limit at the maximum rather than wrapping. The stretch is
// closed so later tests start unlimited.
TEST(WorkBudget, AllowanceSaturatesAtTheMaximum) {
  budget_begin_stretch(std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(work_budget().limit, std::numeric_limits<uint64_t>::max());
  (void)budget_end_stretch();
}

}  // namespace
}  // namespace veltra
