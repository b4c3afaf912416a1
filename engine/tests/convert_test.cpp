/*
 * Checks the numeric conversions in py/convert: big integers and fractions rounded to doubles,
 * values viewed as complex pairs or exact fractions, doubles turned into exact ratios, and the
 * items of containers collected or iterated. The table tests read rows through test::arrow_rows
 * and compare each result as text, so a double is judged by its exact bit pattern and not by a
 * tolerance. The loop helper drives value_iter and iter_next by hand while a callback changes the
 * container, which shows which kinds are iterated live and which over a copy taken at the start.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "table_support.h"
#include "py/convert.h"

namespace veltra {
namespace {

// Used only to check that float_to_ratio refuses NaN.
const double NAN_D = std::numeric_limits<double>::quiet_NaN();

// Builds an arbitrary-precision integer value from decimal digits, for magnitudes that int64
// cannot hold.
PyValue big(const char* digits) { return value_from_bigint(mpz_class(digits)); }
// Wraps a rational as a Fraction value exactly as given, so a caller that reads one from text must
// canonicalize it first.
PyValue frac(const mpq_class& q) { return PyValue::adopt(new FractionObj(q)); }

// Renders a result as the error's debug text or as sixteen lowercase hex digits of the double's
// bits, so 1.0 reads 3ff0000000000000 and -0.0 differs from 0.0.
std::string float_outcome(const PyResult<double>& r) {
  if (r.is_error()) return r.error().debug_text();
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint64_t>(r.value()), 16).ptr;
  std::string hex(buf, end);
  // to_chars drops leading zeros, so 0.0 comes out as "0" and is padded back to sixteen zeros
  // here.
  return std::string(16 - hex.size(), '0') + hex;
}

TEST(Convert, BigIntAndFractionRoundToNearestDouble) {
  // Each row gives a number text, the expected outcome and its line; more than 100 rows keeps an
  // empty or cut-short table from passing quietly.
  auto rows = test::arrow_rows("convert_to_float.txt");
  ASSERT_GT(rows.size(), 100u);
  for (const auto& [number, expected, line] : rows) {
    PyValue v;
    // A slash marks a fraction such as "1/3"; any other text is read as a decimal integer.
    if (number.find('/') != std::string::npos) {
      mpq_class q(number);
      // GMP does not reduce a rational read from text, so "2/4" must become 1/2 before it is
      // wrapped.
      q.canonicalize();
      v = frac(q);
    } else {
      v = big(number.c_str());
    }
    // The table names overflow and the infinities; they are mapped to what float_outcome prints:
    // the error text "Overflow" and the bit patterns of +inf and -inf.
    std::string want = expected;
    if (want == "overflow") want = "Overflow";
    else if (want == "inf") want = "7ff0000000000000";
    else if (want == "-inf") want = "fff0000000000000";
    // Only the first 60 characters of the input are printed, to keep failure output short for long
    // numbers.
    EXPECT_EQ(float_outcome(value_to_float(v)), want) << number.substr(0, 60);
  }
}

TEST(Convert, ToFloatOfSmallKindsAndRefusals) {
  // A case expects the double when error is null, and otherwise a failure whose debug text equals
  // error.
  struct Case {
    PyValue v;
    double expected;
    const char* error;
  } cases[] = {
      {py_bool(true), 1.0, nullptr},
      {py_bool(false), 0.0, nullptr},
      {py_int(9007199254740993), 9007199254740992.0, nullptr},  // ties to even
      {py_int(INT64_MIN), -9223372036854775808.0, nullptr},
      {py_float(-0.0), -0.0, nullptr},
      {big("18446744073709551617"), 18446744073709551616.0, nullptr},
      {frac(mpq_class(1, 2)), 0.5, nullptr},
      {py_complex(1, 0), 0, "Type(\"a number is required\")"},
      {new_str("1"), 0, "Type(\"a number is required\")"},
      {py_none(), 0, "Type(\"a number is required\")"},
      {new_list({}), 0, "Type(\"a number is required\")"},
  };
  for (const Case& c : cases) {
    PyResult<double> r = value_to_float(c.v);
    // When an error is expected the expected double is ignored.
    if (c.error) {
      ASSERT_TRUE(r.is_error());
      EXPECT_EQ(r.error().debug_text(), c.error);
    } else {
      ASSERT_TRUE(r.ok());
      // Bits are compared, so the -0.0 case checks that the sign survives, and 2^53+1 from an
      // int64 must round to 2^53.
      EXPECT_EQ(std::bit_cast<uint64_t>(r.value()), std::bit_cast<uint64_t>(c.expected)) << c.expected;
    }
  }
}

// An integer of 2^1024 is refused with Overflow, while the fraction 2^1024 + 1/2 rounds to an
// infinity that keeps its sign.
TEST(Convert, PowerOf2To1024OverflowsAsIntegerButNotAsFraction) {
  mpz_class two_1024 = mpz_class(1) << 1024;
  EXPECT_EQ(float_outcome(value_to_float(value_from_bigint(two_1024))), "Overflow");
  mpq_class just_above(two_1024 * 2 + 1, 2);
  EXPECT_EQ(value_to_float(frac(just_above)).value(), HUGE_VAL);
  EXPECT_EQ(value_to_float(frac(-just_above)).value(), -HUGE_VAL);
  // 1/2^1100 lies below the smallest subnormal, so its negation becomes zero; EXPECT_EQ treats
  // -0.0 as 0.0, hence the separate signbit check.
  mpq_class tiny(1, mpz_class(1) << 1100);
  EXPECT_TRUE(std::signbit(value_to_float(frac(-tiny)).value()));
  EXPECT_EQ(value_to_float(frac(-tiny)).value(), 0.0);
}

// Both views report kinds they do not take by an empty result, not by an error; a fraction gets a
// zero imaginary part, and an integer of 2^1024 gives nothing, not infinity.
TEST(Convert, ComplexAndFractionViewsDeclineQuietly) {
  auto c = value_to_complex(py_complex(1.5, -2));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->first, 1.5);
  EXPECT_EQ(c->second, -2.0);
  auto h = value_to_complex(frac(mpq_class(1, 4)));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->first, 0.25);
  EXPECT_EQ(h->second, 0.0);
  EXPECT_FALSE(value_to_complex(value_from_bigint(mpz_class(1) << 1024)));
  EXPECT_FALSE(value_to_complex(new_str("1")));
  EXPECT_FALSE(value_to_complex(py_none()));

  // Bools, int64 extremes, big integers and fractions map to the equal rational; floats and
  // complexes give nothing, even 0.5, which a double holds exactly.
  EXPECT_EQ(value_to_fraction(py_bool(true)), mpq_class(1));
  EXPECT_EQ(value_to_fraction(py_int(INT64_MIN)), mpq_class(mpz_class("-9223372036854775808")));
  EXPECT_EQ(value_to_fraction(big("-18446744073709551617")), mpq_class(mpz_class("-18446744073709551617")));
  EXPECT_EQ(value_to_fraction(frac(mpq_class(-1, 3))), mpq_class(-1, 3));
  EXPECT_FALSE(value_to_fraction(py_float(0.5)));
  EXPECT_FALSE(value_to_fraction(py_complex(1, 0)));
}

// Both sides are printed with get_str, the expected text after being parsed as an mpq_class, so
// they are compared in GMP's text form.
TEST(Convert, FloatToRatioIsExact) {
  auto rows = test::arrow_rows("convert_float_to_ratio.txt");
  ASSERT_FALSE(rows.empty());
  for (const auto& [text, expected, line] : rows) {
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    PyResult<mpq_class> q = float_to_ratio(x);
    ASSERT_TRUE(q.ok()) << text;
    EXPECT_EQ(q.value().get_str(), mpq_class(expected).get_str()) << text;
  }
  // NaN fails as a Value error with a message; either infinity fails as Overflow, whose debug text
  // has no message.
  EXPECT_EQ(float_to_ratio(NAN_D).error().debug_text(), "Value(\"cannot convert NaN to integer ratio\")");
  EXPECT_EQ(float_to_ratio(HUGE_VAL).error().debug_text(), "Overflow");
  EXPECT_EQ(float_to_ratio(-HUGE_VAL).error().debug_text(), "Overflow");
}

// Turns items into comparable text: a string as itself, any other item as "#" and its as_int, so
// callers pass only strings and integers.
std::vector<std::string> strs(const ValueVec& items) {
  std::vector<std::string> out;
  for (const PyValue& v : items) out.push_back(v.is(Kind::Str) ? v.as_str() : "#" + std::to_string(v.as_int()));
  return out;
}

// A string splits by code point (four items for "aé€😀", ten bytes in UTF-8); lists, tuples and
// sets keep their stored order, and a dict gives its keys.
TEST(Convert, CollectItemsByKind) {
  using Texts = std::vector<std::string>;
  struct Case {
    PyValue v;
    Texts expected;
  } cases[] = {
      {new_str("aé€😀"), {"a", "é", "€", "😀"}},
      {new_str(""), {}},
      {new_list({py_int(1), new_str("x")}), {"#1", "x"}},
      {new_tuple({py_int(2)}), {"#2"}},
      {new_set_unchecked({py_int(3), py_int(1)}), {"#3", "#1"}},
      {new_dict({{new_str("k1"), py_int(7)}, {new_str("k0"), py_int(8)}}), {"k1", "k0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(strs(collect_items(c.v).value()), c.expected);
  // Scalars, including an integer beyond 64 bits, are refused with a Type error, and value_iter
  // refuses the same way.
  for (const PyValue& v : {py_int(1), py_none(), py_float(1.0), big("18446744073709551616")})
    EXPECT_EQ(collect_items(v).error().debug_text(), "Type(\"object is not iterable\")");
  EXPECT_EQ(value_iter(py_int(1)).error().debug_text(), "Type(\"object is not iterable\")");
}

// Runs a loop over v, letting `step` change the container after each item.
template <class Step>
std::vector<std::string> loop(const PyValue& v, Step step) {
  ValueIter it = value_iter(v).release_value();
  std::vector<std::string> seen;
  while (auto item = iter_next(it)) {
    seen.push_back(strs({*item})[0]);
    // Stops after 21 items, so a container that keeps growing cannot hang the test.
    if (seen.size() > 20) break;
    // The step runs after the item is recorded, so its change shows from the next iter_next on.
    step(*item);
  }
  return seen;
}

TEST(Convert, ListLoopIsLiveOtherKindsLoopOverASnapshot) {
  using Texts = std::vector<std::string>;
  PyValue list = new_list({py_int(1), py_int(2)});
  // Each item below 4 appends item+2: 1 adds 3, 2 adds 4, 3 adds 5, and 4 and 5 add nothing, so a
  // live loop sees 1 to 5.
  auto grow = [&](const PyValue& x) {
    if (x.as_int() < 4) list.as_list().items.push_back(py_int(x.as_int() + 2));
  };
  EXPECT_EQ(loop(list, grow), (Texts{"#1", "#2", "#3", "#4", "#5"}));

  // Removing an item before the cursor skips the one that moves into its place.
  PyValue shrink = new_list({py_int(1), py_int(2), py_int(3), py_int(4)});
  // After 1 is read the cursor stands at index 1; erasing index 0 leaves [2, 3, 4], so the next
  // read at index 1 yields 3 and 2 is never seen.
  auto drop_first = [&](const PyValue& x) {
    if (x.as_int() == 1) shrink.as_list().items.erase(shrink.as_list().items.begin());
  };
  EXPECT_EQ(loop(shrink, drop_first), (Texts{"#1", "#3", "#4"}));

  PyValue dict = new_dict({{new_str("a"), py_int(1)}, {new_str("b"), py_int(2)}});
  // One new key is appended after each item, yet only "a" and "b" appear, because the dict loop
  // reads the items present when value_iter ran.
  auto add_key = [&](const PyValue&) { dict.as_dict().items.emplace_back(new_str("z"), py_none()); };
  EXPECT_EQ(loop(dict, add_key), (Texts{"a", "b"}));

  PyValue set = new_set_unchecked({py_int(1)});
  // The set gains one item per step, but the loop only sees #1, which was there when it started.
  auto add_item = [&](const PyValue& x) { set.as_set().items.push_back(py_int(x.as_int() + 10)); };
  EXPECT_EQ(loop(set, add_item), (Texts{"#1"}));

  EXPECT_EQ(loop(new_tuple({py_int(9), py_int(8)}), [](const PyValue&) {}), (Texts{"#9", "#8"}));
  EXPECT_EQ(loop(new_str("hé"), [](const PyValue&) {}), (Texts{"h", "é"}));
}

TEST(Convert, ListCursorKeepsItsListAlive) {
  // The temporary list passed to value_iter is destroyed at the end of this statement, so reading
  // 5 relies on the cursor's own hold on the list.
  ValueIter it = value_iter(new_list({py_int(5)})).release_value();
  auto first = iter_next(it);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->as_int(), 5);
  // Once the items are exhausted, each further call still returns nothing rather than failing.
  EXPECT_FALSE(iter_next(it));
  EXPECT_FALSE(iter_next(it));
}

}  // namespace
}  // namespace veltra
