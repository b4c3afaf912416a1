// value_to_json for what rt-eval cannot build (fractions, deep nesting) and
// value_from_input; the kind-by-kind table lives in data/rt_eval/to_json.txt.
#include <gtest/gtest.h>

#include "py/text.h"
#include "py/to_json.h"

namespace veltra {
namespace {

// Reads "n/d" text, and canonicalize reduces it and moves any sign to the numerator before the
// value is wrapped.
PyValue fraction(const char* text) {
  mpq_class q(text);
  q.canonicalize();
  return PyValue::adopt(new FractionObj(q));
}

TEST(ToJson, FractionBecomesItsNearestDouble) {
  const std::pair<const char*, const char*> cases[] = {
      {"1/3", "0.3333333333333333"},
      {"-7/2", "-3.5"},
      {"0/1", "0.0"},
      {"1/5", "0.2"},  // rounds up: truncating would give 0.19999999999999998
      {"1/100000000000000000000000000000000000000000000000000000000000000000000", "1e-68"},
  };
  // The JSON of a fraction is a double, written as its shortest round-tripping text.
  for (auto [q, expected] : cases) EXPECT_EQ(write_json(value_to_json(fraction(q))), expected) << q;
}

TEST(ToJson, ValuesToJsonArrayKeepsOrder) {
  const PyValue values[] = {py_int(1), py_float(-0.0), new_str("a"), py_none()};
  // -0.0 is written as 0.0, and every element stays at its index.
  EXPECT_EQ(write_json_array(values_to_json_array(values)), "[1,0.0,\"a\",null]");
}

TEST(ToJson, NestingPastTheReadersDepthEndsInNull) {
  PyValue nested = new_list({});
  // 401 lists in all: the empty one and 400 wrappers around it.
  for (int i = 0; i < 400; ++i) nested = new_list({nested});
  JsonValue json = value_to_json(nested);
  size_t depth = 0;
  const JsonValue* at = &json;
  // Walks down one-element arrays, counting levels, until it finds the null that replaced the part
  // nested too deep.
  while (at->is_array()) {
    ASSERT_EQ(at->items().size(), 1u);
    at = &at->items()[0];
    ++depth;
  }
  EXPECT_TRUE(at->is_null());
  EXPECT_GT(depth, 100u);
  EXPECT_TRUE(parse_json_text(write_json(json)).ok());  // the reader takes back what was written
}

// A key goes through str; a key nested too deep to have one leaves its dict without a JSON form.
TEST(ToJson, DictWithAKeyTooDeepForTextIsNull) {
  PyValue key = py_int(1);
  // MAX_RECURSION_DEPTH + 1 tuple layers are one more than str can render. That makes the whole
  // dict null, while the list's other item, 3, is kept.
  for (int i = 0; i < MAX_RECURSION_DEPTH + 1; ++i) key = new_tuple({key});
  const PyValue dict = new_dict({{new_str("a"), py_int(1)}, {key, py_int(2)}});
  EXPECT_EQ(write_json(value_to_json(new_list({dict, py_int(3)}))), "[null,3]");
}

TEST(ToJson, InputsBecomeValues) {
  struct Case {
    CoercedValue input;
    const char* repr;
  };
  // Vector and matrix numbers come back as floats. An edge whose weight is nullopt becomes a
  // 2-tuple instead of a 3-tuple.
  const Case cases[] = {
      {CoercedValue::from_float(-0.0), "-0.0"},
      {CoercedValue::from_int(-9223372036854775807 - 1), "-9223372036854775808"},
      {CoercedValue::from_text("a\u00e9'"), "\"a\u00e9'\""},
      {CoercedValue::from_bool(true), "True"},
      {CoercedValue::from_vector({}), "[]"},
      {CoercedValue::from_vector({1.5, 2.0}), "[1.5, 2.0]"},
      {CoercedValue::from_matrix({{1, 2}, {}, {3}}), "[[1.0, 2.0], [], [3.0]]"},
      {CoercedValue::from_edges({{"a", "b", 2.5}, {"b", "c", std::nullopt}}), "[('a', 'b', 2.5), ('b', 'c')]"},
      {CoercedValue::from_edges({}), "[]"},
  };
  for (const Case& c : cases) EXPECT_EQ(repr(value_from_input(c.input)), c.repr);
}

TEST(ToJson, MatrixRowsAreDistinctLists) {
  PyValue m = value_from_input(CoercedValue::from_matrix({{1}, {1}}));
  ASSERT_TRUE(m.is(Kind::List));
  const ValueVec& rows = m.as_list().items;
  // Two equal rows are still two separate list objects, so a change to one row cannot show up in
  // the other.
  EXPECT_FALSE(rows[0].same_object(rows[1]));
}

}  // namespace
}  // namespace veltra
