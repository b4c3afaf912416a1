// Method calls that the rt-eval tables cannot spell: receivers of kind Pattern and Match,
// and a change made through one holder seen through another. The method tables of
// texts, lists, tuples, dicts and sets are in data/rt_eval/methods_*.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "num/num.h"
#include "py/methods.h"
#include "py/text.h"
#include "pyre/regex.h"

namespace veltra {
namespace {

// The repr of the result, or "!Kind: message" ("!Index: i" for an Index error).
std::string outcome(PyResult<PyValue> r) {
  if (r.ok()) return repr(r.value());
  const PyError& e = r.error();
  std::string out = std::string("!") + error_kind_name(e.kind);
  if (e.kind == ErrorKind::Index) return out + ": " + i64_to_text(e.index);
  if (e.has_message()) out += ": " + e.message;
  return out;
}

PyValue big_int() { return value_from_bigint(mpz_class(1) << 70); }

// Expected texts are python3's re results (re.compile(p).name(*args)) where it has them.
TEST(PatternMethods, HandOverToTheSearchesAfterCheckingArguments) {
  struct Case {
    const char* pattern;
    const char* name;
    ValueVec args;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a(b)", "search", {new_str("xab")}, "<re.Match object; span=(1, 3), match='ab'>"},
      {"a(b)", "match", {new_str("xab")}, "None"},
      {"a(b)", "match", {new_str("xab"), py_int(1)}, "<re.Match object; span=(1, 3), match='ab'>"},
      {"a(b)", "search", {new_str("\u00e9ab"), py_bool(true)}, "<re.Match object; span=(1, 3), match='ab'>"},
      {"a(b)", "search", {new_str("xab"), py_int(2)}, "None"},
      {",", "split", {new_str("a,b,c")}, "['a', 'b', 'c']"},
      {",", "split", {new_str("a,b,c"), py_int(1)}, "['a', 'b,c']"},
      {",", "sub", {new_str("-"), new_str("a,b")}, "'a-b'"},
      {",", "sub", {new_str("-"), new_str("a,b"), py_int(1)}, "'a-b'"},  // no count: ignored
      // The argument checks come before the search and use this runtime's short messages.
      {"a", "search", {}, "!Type: search()"},
      {"a", "match", {}, "!Type: match()"},
      {"a", "split", {}, "!Type: split()"},
      {"a", "sub", {new_str("-")}, "!Type: sub()"},
      {"a", "search", {py_int(5)}, "!Type: a str is required"},
      {"a", "sub", {new_str("-"), py_int(5)}, "!Type: a str is required"},
      {"a", "search", {new_str("a"), py_none()}, "!Type: an integer is required"},
      {"a", "split", {new_str("a"), py_float(1.0)}, "!Type: an integer is required"},
      {"a", "search", {new_str("a"), big_int()}, "!Unsupported: an integer beyond 64 bits"},
      {"a", "fullmatch", {new_str("a")}, "!Unsupported: re.fullmatch"},
      {"a", "Search", {new_str("a")}, "!Unsupported: re.Search"},
  };
  for (const Case& c : cases) {
    PyValue p = re_compile(c.pattern, 0).release_value();
    EXPECT_EQ(outcome(call_method(p, c.name, c.args)), c.expected) << c.pattern << " ." << c.name;
  }
}

TEST(MatchMethods, AreHandedToTheMatchObject) {
  PyValue p = re_compile("a(b)", 0).release_value();
  PyValue m = call_method(p, "search", ValueVec{new_str("\u00e9ab")}).release_value();
  ASSERT_TRUE(m.is(Kind::Match));
  struct Case {
    const char* name;
    ValueVec args;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"group", {py_int(1)}, "'b'"},
      {"span", {}, "(1, 3)"},
      {"span", {py_int(1)}, "(2, 3)"},
      {"start", {}, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(call_method(m, c.name, c.args)), c.expected) << c.name;
  // Unknown names are the match object's own to word.
  EXPECT_EQ(call_method(m, "expand", {}).error().kind, ErrorKind::Unsupported);
}

TEST(InPlaceMethods, ChangeTheSharedPayloadEveryHolderSees) {
  PyValue list = new_list({py_int(1)});
  PyValue other_holder = list;
  ASSERT_TRUE(call_method(list, "append", ValueVec{py_int(2)}).value().is(Kind::None));
  EXPECT_EQ(repr(other_holder), "[1, 2]");

  PyValue dict = new_dict({});
  PyValue dict_holder = dict;
  ASSERT_TRUE(call_method(dict, "update", ValueVec{new_dict({{new_str("k"), py_int(1)}})}).ok());
  EXPECT_EQ(repr(dict_holder), "{'k': 1}");

  // A method that fails leaves the receiver as it was.
  PyValue set = new_set_unchecked({py_int(1), py_int(2)});
  EXPECT_EQ(call_method(set, "update", ValueVec{new_list({py_int(3)}), py_int(4)}).error().message,
            "object is not iterable");
  EXPECT_EQ(repr(set), "{1, 2}");
}

}  // namespace
}  // namespace veltra
