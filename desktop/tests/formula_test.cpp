/*
 * Tests the formula-tree validator and the row builder. Each case parses a JSON tree and asks
 * validate_math for the message of the first fault it meets, or for nothing when the tree is
 * valid. make_group_node wraps a list of nodes into a "g" row that validates.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/json.h"
#include "math/formula.h"

namespace veltra {
namespace {

// validate_math returns no message for a valid tree; value_or maps that to this word so valid and
// faulty cases share one table.
constexpr const char* VALID = "valid";

// A node is an array headed by a text tag. Anything else reports "not a node:" with the value in
// compact JSON. A tag paired with an argument count it does not take reports that count, which
// excludes the tag itself. Some tags accept trailing extras, as "r" with "extra" and 5, "f" with a
// fourth argument and "m" with a fifth. Widths must be finite numbers, negatives allowed. Children
// are checked in order and depth first, so the first bad descendant decides the message.
TEST(FormulaTree, ValidationFindsTheFirstFaultWithItsMessage) {
  struct Case {
    const char* tree;
    const char* verdict;
  } cases[] = {
      // Not a node at all: the value itself, written compactly.
      {"[]", "not a node: []"},
      {R"t("i")t", R"(not a node: "i")"},
      {"5", "not a node: 5"},
      {"null", "not a node: null"},
      {R"t([1, "i"])t", R"(not a node: [1,"i"])"},
      {R"t({"g": []})t", R"(not a node: {"g":[]})"},
      // Unknown tags and counts of arguments a tag does not take.
      {R"t(["x", 1])t", "unknown node x with 1 arguments"},
      {R"t(["ab"])t", "unknown node ab with 0 arguments"},
      {R"t(["^_", ["i", "a"], ["i", "b"]])t", "unknown node ^_ with 2 arguments"},
      {R"t(["q"])t", "unknown node q with 0 arguments"},
      {R"t(["_", ["i", "a"]])t", "unknown node _ with 1 arguments"},
      {R"t(["^", ["i", "a"], ["i", "b"], ["i", "c"]])t", "unknown node ^ with 3 arguments"},
      {R"t(["f", ["i", "a"]])t", "unknown node f with 1 arguments"},
      {R"t(["a", "hat"])t", "unknown node a with 1 arguments"},
      {R"t(["d", "(", ")"])t", "unknown node d with 2 arguments"},
      {R"t(["L", "∑", null])t", "unknown node L with 2 arguments"},
      {R"t(["m", [], "("])t", "unknown node m with 2 arguments"},
      {R"t(["", "a"])t", "unknown node  with 1 arguments"},
      // Text arguments.
      {R"t(["i"])t", "i: text"},
      {R"t(["i", 5])t", "i: text"},
      {R"t(["t", null])t", "t: text"},
      {R"t(["L", 1, null, null])t", "L: text"},
      {R"t(["a", 1, ["i", "x"]])t", "a: text"},
      {R"t(["r", "ln", "extra", 5])t", VALID},
      // Widths.
      {R"t(["s", "1"])t", "s: em"},
      {R"t(["s"])t", "s: em"},
      {R"t(["s", 1e400])t", "s: em"},
      {R"t(["s", 0.17])t", VALID},
      {R"t(["s", -2])t", VALID},
      // Rows: the first bad child decides.
      {R"t(["g", []])t", VALID},
      {R"t(["g", {}])t", "g: row"},
      {R"t(["g"])t", "g: row"},
      {R"t(["g", [["i", "a"], ["y"], ["z"]]])t", "unknown node y with 0 arguments"},
      {R"t(["g", [["g", [["i", "a"], 3]]]])t", "not a node: 3"},
      // Fractions, scripts, roots.
      {R"t(["f", ["n", "1"], ["n", "2"], 0])t", VALID},
      {R"t(["f", ["n", "1"], ["n", "2"], "x"])t", VALID},
      {R"t(["f", ["n"], ["x"]])t", "n: text"},
      {R"t(["^_", ["i", "R"], ["i", "L"], ["r", "′"]])t", VALID},
      {R"t(["^_", ["i", "R"], ["i", "L"], ["r"]])t", "r: text"},
      {R"t(["q", ["n", "2"], ["n", "3"]])t", VALID},
      {R"t(["q", ["n", "2"], 4])t", "not a node: 4"},
      // Big operators, delimiters, accents.
      {R"t(["L", "∑", null, null])t", VALID},
      {R"t(["L", "∫", ["x"], null])t", "unknown node x with 0 arguments"},
      {R"t(["L", "∫", null, 7])t", "not a node: 7"},
      {R"t(["d", "(", ")", ["q"]])t", "unknown node q with 0 arguments"},
      {R"t(["d", 1, ")", ["q"]])t", "d: text"},
      {R"t(["d", "", "", ["i", "x"]])t", VALID},
      {R"t(["a", "wave", ["i", "x"]])t", VALID},
      // Matrices: rows, then cells, then the delimiter texts.
      {R"t(["m", [[["n", "1"], ["n", "2"]], [["n", "3"]]], "(", ")"])t", VALID},
      {R"t(["m", [[["n", "1"]]], "[", "]", 7])t", VALID},
      {R"t(["m", [[["n", "1"]], 5], "(", ")"])t", "m: row"},
      {R"t(["m", 5, "(", ")"])t", "m: rows"},
      {R"t(["m", [[["n", "1"]]], "(", 2])t", "m: text"},
      {R"t(["m", [[["n"]]], "(", 2])t", "n: text"},
  };
  for (const Case& c : cases) {
    auto tree = parse_json_text(c.tree);
    // Every tree here is valid JSON, so each verdict concerns the tree's shape alone.
    ASSERT_TRUE(tree.ok()) << c.tree;
    EXPECT_EQ(validate_math(*tree).value_or(VALID), c.verdict) << c.tree;
  }
}

TEST(FormulaTree, GroupNodeCopiesTheNodesIntoARow) {
  EXPECT_EQ(write_json(make_group_node({})), R"(["g",[]])");
  std::vector<JsonValue> nodes = {json_array({json_string("i"), json_string("t")}), json_array({json_string("o"), json_string("=")})};
  const MathNode row = make_group_node(nodes);
  EXPECT_EQ(write_json(row), R"(["g",[["i","t"],["o","="]]])");
  // make_group_node copies the nodes, so the caller's vector still holds both entries afterwards.
  EXPECT_EQ(nodes.size(), 2u);  // the caller keeps its list
  EXPECT_EQ(validate_math(row), std::nullopt);
}

}  // namespace
}  // namespace veltra
