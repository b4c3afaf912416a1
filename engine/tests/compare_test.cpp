/*
 * Tests how Python-like values are compared: equality, ordering, exact number comparison, grouping
 * of equal values, the operation budget and the recursion depth limit. LiteralReader turns the
 * text syntax used by compare_cases.txt and by the inline cases into values. The outcome_text
 * overloads turn each result or error into a string, so every expectation is a plain string match.
 * Self-containing and deeply nested containers are built by hand to show that a comparison reports
 * a recursion error instead of recursing without bound.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "py/compare.h"
#include "py/convert.h"

namespace veltra {
namespace {

// Reads the literal syntax of the case tables: None, True, False, integers, floats,
// nan, inf, 'text', F(n, d), C(re, im), [..], (..), {..}, {k: v}, set().
class LiteralReader {
 public:
  // Only a string_view is kept, so the text must outlive the reader; pos_ only ever moves forward.
  explicit LiteralReader(std::string_view s) : s_(s) {}

  // Reads exactly one value. Non-blank text left after it is reported as a test failure, but the
  // value is still returned.
  PyValue read_all() {
    PyValue v = read();
    skip();
    if (pos_ != s_.size()) ADD_FAILURE() << "trailing text in " << s_;
    return v;
  }

 private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  // Skips leading blanks, then consumes c only if it comes next; at the end of the text it returns
  // false.
  bool take(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Matches the exact characters with no word-boundary check, which is why "F(" and "C(" carry
  // their parenthesis.
  bool take_word(std::string_view w) {
    skip();
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }
  // A token ends at a comma, closing bracket, colon or blank, so it is empty when one of those
  // comes right away.
  std::string_view token() {
    skip();
    size_t start = pos_;
    while (pos_ < s_.size() && std::string_view(",)]}: ").find(s_[pos_]) == std::string_view::npos) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // The three names are mapped directly to NaN and the infinities; any other token goes through
  // std::from_chars.
  double read_double() {
    std::string_view t = token();
    if (t == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (t == "inf") return HUGE_VAL;
    if (t == "-inf") return -HUGE_VAL;
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
  }
  // Separating commas are optional because a failed take(',') is ignored, so "[1 2]" reads as two
  // items.
  ValueVec read_items(char close) {
    ValueVec items;
    while (!take(close)) {
      items.push_back(read());
      take(',');
    }
    return items;
  }

  // The order of checks matters. "set()", "F(" and "C(" must be tried before the bare-token path,
  // or token() would take "F(1" as a single word.
  PyValue read() {
    skip();
    if (take('[')) return new_list(read_items(']'));
    if (take('(')) return new_tuple(read_items(')'));
    // This is the only spelling of an empty set, since "{}" reads as an empty dict.
    if (take_word("set()")) return new_set_unchecked({});
    if (take('{')) {
      if (take('}')) return new_dict({});
      // The first item decides the container: a colon after it makes a dict, anything else makes a
      // set.
      PyValue first = read();
      if (take(':')) {
        PairVec pairs;
        PyValue value = read();
        pairs.emplace_back(std::move(first), std::move(value));
        while (take(',')) {
          PyValue k = read();
          take(':');
          PyValue v = read();
          pairs.emplace_back(std::move(k), std::move(v));
        }
        take('}');
        return new_dict(std::move(pairs));
      }
      // The comma after the first set item is consumed here, so read_items starts at the second
      // item.
      take(',');
      ValueVec items = read_items('}');
      items.insert(items.begin(), std::move(first));
      // Set literals go through distinct_values, so later members equal to an earlier one are
      // dropped: {1, 1.0} holds only 1.
      return new_set_unchecked(distinct_values(std::move(items)).release_value());
    }
    // Strings have no escapes; the text runs to the next single quote.
    if (take('\'')) {
      size_t end = s_.find('\'', pos_);
      PyValue v = new_str(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
      return v;
    }
    // Numerator and denominator are integer text. canonicalize reduces the fraction and makes the
    // denominator positive, so F(2, 4) becomes 1/2.
    if (take_word("F(")) {
      std::string num(token());
      take(',');
      std::string den(token());
      take(')');
      mpq_class q{mpz_class(num), mpz_class(den)};
      q.canonicalize();
      return PyValue::adopt(new FractionObj(q));
    }
    // Both parts are read as doubles, so nan and inf are allowed inside C(..).
    if (take_word("C(")) {
      double re = read_double();
      take(',');
      double im = read_double();
      take(')');
      return py_complex(re, im);
    }
    // The start of the token is remembered so that a float can be read again from the same place
    // by read_double.
    size_t mark = pos_;
    std::string_view t = token();
    if (t == "None") return py_none();
    if (t == "True" || t == "False") return py_bool(t == "True");
    // Any token with '.', 'e' or 'n' is a float, which covers 1.0, 1e5, nan, inf and -inf. None,
    // True and False contain these letters, so they must be matched first. Every other token
    // becomes an arbitrary-size integer, so 18446744073709551616 stays exact.
    if (t.find_first_of(".en") != std::string_view::npos) {
      pos_ = mark;
      return py_float(read_double());
    }
    return value_from_bigint(mpz_class(std::string(t)));
  }

  std::string_view s_;
  size_t pos_ = 0;
};

PyValue lit(std::string_view s) { return LiteralReader(s).read_all(); }

// Each result type gets its own rendering, so a table can expect "True", "3 items", "2" or an
// error's debug text in the same column.
std::string outcome_text(const PyResult<bool>& r) {
  if (r.is_error()) return r.error().debug_text();
  return r.value() ? "True" : "False";
}

std::string outcome_text(const PyResult<ValueVec>& r) {
  if (r.is_error()) return r.error().debug_text();
  return std::to_string(r.value().size()) + " items";
}

std::string outcome_text(const PyResult<std::optional<size_t>>& r) {
  if (r.is_error()) return r.error().debug_text();
  // An empty optional prints "none"; a found position prints its index.
  return r.value() ? std::to_string(*r.value()) : "none";
}

std::string outcome_text(const PyResult<Ordering>& r) {
  if (r.is_error()) return r.error().debug_text();
  switch (r.value()) {
    case Ordering::Less: return "less";
    case Ordering::Equal: return "equal";
    case Ordering::Greater: return "greater";
    case Ordering::Unordered: return "unordered";
  }
  // Reached only if an Ordering holds a value outside its four enumerators.
  return "?";
}

// Splits on " | " with both blanks, so "1 | == | 1.0 | True" gives four fields, while a bare "|"
// inside a literal does not split.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (size_t at; (at = line.find(" | ")) != std::string_view::npos; line.remove_prefix(at + 3))
    out.push_back(line.substr(0, at));
  out.push_back(line);
  return out;
}

// Each data line holds the left operand, the operator, the right operand and the expected outcome.
// Blank lines and lines starting with '#' are skipped, and any operator other than ==, < and <=
// goes to value_compare.
TEST(Compare, EqualityAndOrderFollowTheCaseTable) {
  std::ifstream in(VELTRA_TEST_DATA "/compare_cases.txt");
  ASSERT_TRUE(in) << "missing compare_cases.txt";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = split_fields(line);
    ASSERT_EQ(f.size(), 4u) << line;
    PyValue a = lit(f[0]);
    PyValue b = lit(f[2]);
    std::string got;
    // values_equal gives a plain bool, while the ordering calls return results that can carry an
    // error.
    if (f[1] == "==") got = values_equal(a, b) ? "True" : "False";
    else if (f[1] == "<") got = outcome_text(value_less(a, b));
    else if (f[1] == "<=") got = outcome_text(value_less_equal(a, b));
    else got = outcome_text(value_compare(a, b));
    EXPECT_EQ(got, f[3]) << line;
    // Symmetry is checked only for equality; an ordering reversed would give a different answer.
    if (f[1] == "==") {
      EXPECT_EQ(values_equal(b, a), values_equal(a, b)) << "not symmetric: " << line;
    }
    ++checked;
  }
  // Guards against a file that opens but holds too few cases.
  EXPECT_GT(checked, 100);
}

// Integers beyond 64 bits, fractions, infinities and NaN are compared exactly. NaN against any
// real number gives unordered, while text or complex operands give a type error.
TEST(Compare, NumberCompareExactTreatsNanAsUnordered) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  } cases[] = {
      {"18446744073709551616", "nan", "unordered"},
      {"nan", "F(1, 2)", "unordered"},
      {"F(1, 2)", "inf", "less"},
      {"-inf", "F(1, 2)", "less"},
      {"18446744073709551616", "-18446744073709551617", "greater"},
      {"-18446744073709551617", "-9223372036854775808", "less"},
      {"F(3, 2)", "True", "greater"},
      {"F(1, 2)", "'a'", "Type(\"unsupported operand for <\")"},
      {"nan", "C(1, 0)", "Type(\"unsupported operand for <\")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome_text(number_compare_exact(lit(c.a), lit(c.b))), c.expected) << c.a << " vs " << c.b;
}

// Each ordering call adds exactly one to budget_ops, whether it answers, is unordered or fails
// with a type error.
TEST(Compare, EveryOrderingCallCountsOneOperation) {
  const char* pairs[][2] = {{"1", "2"},       {"{1}", "[1]"},  {"[1]", "(1,)"},
                            {"1.0", "nan"},   {"{1}", "{1}"},  {"F(1, 2)", "'a'"},
                            {"'a'", "'b'"},   {"None", "1"},   {"18446744073709551616", "nan"}};
  for (auto& p : pairs) {
    PyValue a = lit(p[0]), b = lit(p[1]);
    uint64_t before = budget_ops();
    (void)value_less(a, b);
    EXPECT_EQ(budget_ops(), before + 1) << p[0] << " < " << p[1];
    (void)value_less_equal(a, b);
    EXPECT_EQ(budget_ops(), before + 2) << p[0] << " <= " << p[1];
  }
}

// With a budget of one operation, the first call succeeds. The next call reports the work limit
// rather than the type error [1] <= {1} would give, so the budget is checked before the operands.
TEST(Compare, ExhaustedBudgetRefusesBeforeLookingAtOperands) {
  budget_begin_stretch(1);
  EXPECT_TRUE(value_less(py_int(1), py_int(2)).value());
  EXPECT_EQ(outcome_text(value_less_equal(lit("[1]"), lit("{1}"))), "Unsupported(\"work limit\")");
  EXPECT_EQ(outcome_text(value_less(py_int(1), py_int(2))), "Unsupported(\"work limit\")");
  EXPECT_TRUE(budget_end_stretch().exhausted);
}

// The input holds the equal groups 1/1.0/True, 2/F(2, 1), the two 'a' and [1]/[1.0]. Both NaNs
// survive because NaN equals nothing, and [1] and (1,) both survive because a list never equals a
// tuple. Floats are checked by kind only, since a NaN cannot match the expected NaN.
TEST(Compare, DistinctValuesKeepsTheFirstOfEachEqualGroup) {
  ValueVec in = lit("[1, 1.0, True, 2, F(2, 1), 'a', 'a', nan, nan, [1], [1.0], (1,)]").as_list().items;
  ValueVec out = distinct_values(std::move(in)).release_value();
  PyValue expected = lit("[1, 2, 'a', nan, nan, [1], (1,)]");
  ASSERT_EQ(out.size(), expected.as_list().items.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].kind(), expected.as_list().items[i].kind()) << i;
    if (!out[i].is(Kind::Float)) {
      EXPECT_TRUE(values_equal(out[i], expected.as_list().items[i])) << i;
    }
  }
  EXPECT_TRUE(out[0].is(Kind::Int));  // the first of 1, 1.0, True
}

// A list nested n deep around `inner`: [[...[inner]...]].
PyValue nest(int n, PyValue inner) {
  // n is 0 returns inner unchanged; each pass adds one list level.
  for (int i = 0; i < n; ++i) inner = new_list({std::move(inner)});
  return inner;
}

// The exact error text every recursion failure here must produce.
const char* const RECURSION = "Other(\"maximum recursion depth exceeded\")";

// The five pairs are: a list with itself, two separate self-containing lists, a cycle one level
// down, a dict that is its own value, and a set that contains itself.
TEST(Compare, SelfContainingContainersFailInsteadOfOverflowing) {
  PyValue l1 = new_list({py_int(1)});
  l1.as_list().items.push_back(l1);
  PyValue l2 = new_list({py_int(1)});
  l2.as_list().items.push_back(l2);
  PyValue d = new_dict({});
  d.as_dict().items.emplace_back(new_str("k"), d);
  PyValue s = new_set_unchecked({});
  s.as_set().items.push_back(s);
  // wrapped holds l1, and the case compares it with a fresh list holding the same l1.
  PyValue wrapped = new_list({l1});

  struct Case {
    PyValue a, b;
  } cases[] = {{l1, l1}, {l1, l2}, {wrapped, new_list({l1})}, {d, d}, {s, s}};
  for (const Case& c : cases) EXPECT_EQ(outcome_text(values_equal_checked(c.a, c.b)), RECURSION);
  EXPECT_EQ(outcome_text(value_compare(l1, l2)), RECURSION);
  EXPECT_EQ(outcome_text(value_less(l1, l1)), RECURSION);
  EXPECT_EQ(outcome_text(value_less_equal(wrapped, wrapped)), RECURSION);
  EXPECT_EQ(outcome_text(value_less_equal(s, s)), RECURSION);
  // Different lengths are decided before any item is walked.
  EXPECT_EQ(outcome_text(values_equal_checked(l1, new_list({py_int(1)}))), "False");

  // Break the cycles so the values can be released.
  l1.as_list().items.clear();
  // Without clearing, each container would keep a reference to itself.
  l2.as_list().items.clear();
  d.as_dict().items.clear();
  s.as_set().items.clear();
}

// Exactly MAX_RECURSION_DEPTH levels still compare, and a last_b of 2 makes the innermost 1 < 2
// give "less". One more level fails for both equality and order.
TEST(Compare, NestingPastTheDepthLimitFails) {
  struct Case {
    int depth;
    int64_t last_b;
    const char* equal;
    const char* order;
  } cases[] = {
      {MAX_RECURSION_DEPTH, 1, "True", "equal"},
      {MAX_RECURSION_DEPTH, 2, "False", "less"},
      {MAX_RECURSION_DEPTH + 1, 1, RECURSION, RECURSION},
      {5000, 2, RECURSION, RECURSION},
  };
  for (const Case& c : cases) {
    PyValue a = nest(c.depth, py_int(1));
    PyValue b = nest(c.depth, py_int(c.last_b));
    EXPECT_EQ(outcome_text(values_equal_checked(a, b)), c.equal) << c.depth;
    EXPECT_EQ(outcome_text(value_compare(a, b)), c.order) << c.depth;
  }
}

// Past the depth limit no comparison made for an operation reads as "not equal": the failure
// reaches the caller of ==, in, the set and dict operations and the list searches alike.
TEST(Compare, NestingPastTheDepthLimitFailsEveryOperationThatCompares) {
  // deep and twin are separate objects with the same structure, nested five levels past the limit.
  const PyValue deep = nest(MAX_RECURSION_DEPTH + 5, py_none());
  const PyValue twin = nest(MAX_RECURSION_DEPTH + 5, py_none());
  const PyValue list = new_list({py_int(1), deep});
  // distinct_values must compare deep with twin, and that comparison fails instead of counting
  // them as different.
  EXPECT_EQ(outcome_text(distinct_values({deep, twin})), RECURSION);
  EXPECT_EQ(outcome_text(position_of(list.as_list().items, twin)), RECURSION);
  EXPECT_EQ(outcome_text(set_is_subset(new_set_unchecked({deep}).as_set(), new_set_unchecked({twin}).as_set())),
            RECURSION);
  // A deep value meets nothing deep: the comparisons end at once.
  EXPECT_EQ(outcome_text(position_of(list.as_list().items, py_int(1))), "0");
  // A deep list meets an empty list: the lengths differ, so nothing is walked.
  EXPECT_EQ(outcome_text(values_equal_checked(deep, new_list({}))), "False");
  // The plain bool form has no way to return the depth error, so it throws InternalError instead
  // of answering false.
  EXPECT_THROW((void)values_equal(deep, twin), InternalError);
}

}  // namespace
}  // namespace veltra
