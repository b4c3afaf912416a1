// What rt-eval lines cannot show: state after a failed operation, Fraction arguments,
// and the exact integers of float_to_int. The rest lives in data/rt_eval/builtins.txt.
#include <gtest/gtest.h>

#include <cmath>

#include "py/builtins.h"
#include "py/compare.h"
#include "py/text.h"

namespace veltra {
namespace {

// Reads a rational such as -7/2 with GMP's mpq_class; canonicalize removes common factors and
// moves the sign to the numerator, which GMP leaves undone when reading text. The new FractionObj
// goes straight to PyValue::adopt.
PyValue fraction(const char* text) {
  mpq_class q(text);
  q.canonicalize();
  return PyValue::adopt(new FractionObj(q));
}

ValueVec ints(std::initializer_list<int64_t> xs) {
  ValueVec out;
  for (int64_t x : xs) out.push_back(py_int(x));
  return out;
}

TEST(Builtins, FailedSortLeavesTheListInItsOldOrder) {
  // Both the insertion sort (short) and the merge sort (long) paths.
  for (size_t length : {3u, 20u, 21u, 64u}) {
    // Descending ints with a string in the middle, so a comparison fails partway through the sort;
    // the repr must still equal the one taken before.
    ValueVec items;
    for (size_t i = 0; i < length; ++i) items.push_back(py_int(static_cast<int64_t>(length - i)));
    items[length / 2] = new_str("x");
    PyValue list = new_list(items);
    const std::string before = repr(list);
    PyResult<PyValue> r = list_sort(list);
    ASSERT_TRUE(r.is_error()) << length;
    EXPECT_EQ(r.error().debug_text(), "Type(\"'<' not supported\")") << length;
    EXPECT_EQ(repr(list), before) << length;
  }
}

TEST(Builtins, SortReordersTheSharedListStably) {
  // 1 and 1.0 compare equal: their relative order must survive either sort path.
  for (size_t length : {6u, 40u}) {
    ValueVec items;
    for (size_t i = 0; i < length; ++i) {
      // Keys (i*7)%5 run 0, 2, 4, 1, 3 and repeat, alternating int and float, so equal keys appear
      // as both 1 and 1.0; std::stable_sort with value_compare gives the reference order.
      int64_t k = static_cast<int64_t>((i * 7) % 5);
      items.push_back(i % 2 ? py_float(static_cast<double>(k)) : py_int(k));
    }
    ValueVec expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const PyValue& a, const PyValue& b) {
      return value_compare(a, b).value() == Ordering::Less;
    });
    PyValue list = new_list(items);
    // alias shares the list object, so the sorted order must be visible through it: the sort works
    // in place.
    PyValue alias = list;
    ASSERT_TRUE(list_sort(list).ok());
    ASSERT_EQ(alias.as_list().items.size(), length);
    for (size_t i = 0; i < length; ++i) {
      // Checking kind as well as equality tells 1 from 1.0, which compare equal.
      EXPECT_EQ(alias.as_list().items[i].kind(), expected[i].kind()) << length << " at " << i;
      EXPECT_TRUE(values_equal(alias.as_list().items[i], expected[i])) << length << " at " << i;
    }
  }
}

TEST(Builtins, FailedItemAssignmentChangesNothing) {
  PyValue list = new_list(ints({1, 2, 3}));
  PyValue dict = new_dict({{new_str("a"), py_int(1)}});
  struct Case {
    PyValue container;
    PyValue index;
    const char* error;
  };
  // 3 and -4 lie just outside a three-item list, a float is no index, and a tuple takes no
  // assignment; afterwards the list must read as before.
  const Case cases[] = {
      {list, py_int(3), "Index"},
      {list, py_int(-4), "Index"},
      {list, py_float(0.0), "Type(\"an integer is required\")"},
      {new_tuple(ints({1})), py_int(0), "Type(\"object does not support item assignment\")"},
  };
  for (const Case& c : cases) {
    PyResult<void> r = value_setitem(c.container, c.index, new_str("new"));
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().debug_text(), c.error);
  }
  EXPECT_EQ(repr(list), "[1, 2, 3]");
  EXPECT_EQ(repr(dict), "{'a': 1}");
}

TEST(Builtins, IndexErrorCarriesTheAdjustedIndex) {
  PyValue list = new_list(ints({1, 2, 3}));
  // A negative index is adjusted by adding the length before the bounds check: -4 gives -1 and -10
  // gives -7, while positive ones stay as given.
  const std::pair<int64_t, int64_t> cases[] = {{3, 3}, {-4, -1}, {-10, -7}, {100, 100}};
  for (auto [given, adjusted] : cases) {
    PyResult<PyValue> r = value_subscript(list, py_int(given));
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().kind, ErrorKind::Index);
    EXPECT_EQ(r.error().index, adjusted) << given;
  }
}

TEST(Builtins, IntOfFractionTruncatesTowardZero) {
  // Truncation goes toward zero, so -7/2 gives -3 rather than -4. The last case is -(2^64 + 0.5),
  // whose integer part lies outside int64.
  const std::pair<const char*, const char*> cases[] = {
      {"-7/2", "-3"},
      {"7/2", "3"},
      {"-1/3", "0"},
      {"10/5", "2"},
      {"100000000000000000000000000001/10", "10000000000000000000000000000"},
      {"-36893488147419103233/2", "-18446744073709551616"},
  };
  for (auto [q, expected] : cases) {
    PyResult<PyValue> r = builtin_int(fraction(q));
    ASSERT_TRUE(r.ok()) << q;
    EXPECT_EQ(repr(r.value()), expected) << q;
  }
}

TEST(Builtins, FloatToIntIsExactAndSizedToFit) {
  struct Case {
    double x;
    const char* text;
    Kind kind;
  };
  // 9.2e18 - 1024 and -2^63 fit int64 and stay Int; 2^63 does not and becomes BigInt; 1e300 prints
  // the exact integer the double holds.
  const Case cases[] = {
      {-2.7, "-2", Kind::Int},
      {9.2e18 - 1024, "9199999999999998976", Kind::Int},
      {-9223372036854775808.0, "-9223372036854775808", Kind::Int},
      {9223372036854775808.0, "9223372036854775808", Kind::BigInt},
      {1e300, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160", Kind::BigInt},
  };
  for (const Case& c : cases) {
    PyValue v = float_to_int(c.x);
    EXPECT_EQ(v.kind(), c.kind) << c.text;
    EXPECT_EQ(repr(v), c.text);
  }
}

TEST(Builtins, MinMaxOfTwoArgumentsComparesExactlyThoseTwo) {
  // With two arguments a List is one item, not a source of items.
  PyValue args[] = {new_list(ints({9})), new_list(ints({1, 2}))};
  // With two arguments the lists themselves are compared, [1, 2] below [9]; false asks for the
  // minimum and true for the maximum, and same_object shows that the argument itself comes back.
  PyResult<PyValue> r = builtin_min_max(args, 2, false);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().same_object(args[1]));
  PyResult<PyValue> m = builtin_min_max(args, 2, true);
  ASSERT_TRUE(m.ok());
  EXPECT_TRUE(m.value().same_object(args[0]));
}

}  // namespace
}  // namespace veltra
