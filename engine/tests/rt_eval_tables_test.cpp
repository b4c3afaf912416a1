// Runs every rt-eval table (data/rt_eval/*.txt): each "INPUT -> EXPECTED" line is
// evaluated in-process and compared with its expected output line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/invariant.h"
#include "rt_eval/rt_eval.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> table_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(VELTRA_TEST_DATA) / "rt_eval")) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RtEvalTables, EveryLineGivesItsExpectedOutput) {
  std::vector<fs::path> files = table_files();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    int cases = 0;
    for (int number = 1; std::getline(in, line); ++number) {
      std::optional<RtEvalCase> c = split_table_line(line);
      if (!c) continue;
      const std::string where = file.filename().string() + ":" + std::to_string(number);
      if (c->malformed) {
        ADD_FAILURE() << where << ": no \" -> \" in: " << line;
        continue;
      }
      ++cases;
      std::string got = rt_eval_line(c->input);
      if (got != c->expected) {
        ADD_FAILURE() << where << ": " << c->input << "\n  expected: " << c->expected << "\n  got:      " << got;
      }
    }
    EXPECT_GT(cases, 0) << file.filename().string() << " holds no cases";
  }
}

TEST(RtEvalTables, TableLinesSplitAtTheFirstArrowOutsideStrings) {
  struct Case {
    const char* line;
    bool skipped;
    const char* input;
    const char* expected;
    bool malformed;
  };
  const Case cases[] = {
      {"", true, "", "", false},
      {"   # a comment -> x", true, "", "", false},
      {"(len \"a -> b\") -> 6", false, "(len \"a -> b\")", "6", false},
      {"(str \"\\\" -> \") -> '\" -> '", false, "(str \"\\\" -> \")", "'\" -> '", false},
      {"(len \"x\")", false, "(len \"x\")", "", true},
      {"1 -> 1\r", false, "1", "1", false},
  };
  for (const Case& c : cases) {
    std::optional<RtEvalCase> got = split_table_line(c.line);
    ASSERT_EQ(!got, c.skipped) << c.line;
    if (!got) continue;
    EXPECT_EQ(got->input, c.input) << c.line;
    EXPECT_EQ(got->expected, c.expected) << c.line;
    EXPECT_EQ(got->malformed, c.malformed) << c.line;
  }
}

// Lines no table holds well: very deep nesting, and bytes that are no text.
TEST(RtEvalTables, TheReaderRefusesDeepNestingAndBytesThatAreNoUtf8) {
  const auto nested = [](int depth) {
    std::string line;
    for (int i = 0; i < depth; ++i) line += "(tuple ";
    line += "1";
    line.append(static_cast<size_t>(depth), ')');
    return "(len " + line + ")";
  };
  EXPECT_EQ(rt_eval_line(nested(1999)), "1");
  EXPECT_EQ(rt_eval_line(nested(2000)), "!Tool: calls nested deeper than 2000 levels");
  EXPECT_EQ(rt_eval_line(nested(30000)), "!Tool: calls nested deeper than 2000 levels");
  EXPECT_EQ(rt_eval_line(std::string(30000, '(')), "!Tool: a head name must follow (");
  // Texts from python3's bytes.decode.
  EXPECT_EQ(rt_eval_line("\"\xfd\x65\""), "!Value: 'utf-8' codec can't decode byte 0xfd in position 0: invalid start byte");
  EXPECT_EQ(rt_eval_line("(len \"ab\xf0\x9f\x98\")"),
            "!Value: 'utf-8' codec can't decode bytes in position 2-4: unexpected end of data");
  EXPECT_EQ(rt_eval_line("\"\xc3\xa9\\xfd\""), "'\xc3\xa9\xc3\xbd'");  // an escape is a character
}

// A value whose repr reads like the tool's own lines is a value: the flag, not the text, tells a
// broken invariant (a fuzz input, "(add 1 (sym \"!Internalx\"))").
TEST(RtEvalTables, AValueThatReadsLikeAnInternalErrorIsNone) {
  for (const char* line : {"(add 1 (sym \"!Internalx\"))", "(sym \"!Internal: x\")"}) {
    bool internal = false;
    const std::string out = rt_eval_line(line, &internal);
    EXPECT_TRUE(out.starts_with("!Internal")) << line << " -> " << out;
    EXPECT_FALSE(internal) << line;
  }
}

// A broken invariant met while a line is evaluated is flagged, which is what the fuzz target stops on.
TEST(RtEvalTables, ABrokenInvariantIsFlagged) {
  bool internal = false;
  const std::string out = guarded_line([]() -> std::string { internal_error("a broken invariant"); }, &internal);
  EXPECT_EQ(out, "!Internal: a broken invariant");
  EXPECT_TRUE(internal);
  internal = false;
  EXPECT_EQ(guarded_line([] { return std::string("1"); }, &internal), "1");
  EXPECT_FALSE(internal);
}

// Values nested past the depth limit (too long for a table line): python3 answers each of
// these with RecursionError, "maximum recursion depth exceeded" followed by "in comparison" or
// "while getting the repr of an object"; a shallower nesting is answered normally.
TEST(RtEvalTables, EveryOperationThatWalksADeepNestingFailsWithTheRecursionError) {
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "(tuple ";
    text += "1";
    text.append(static_cast<size_t>(depth), ')');
    return text;
  };
  struct Case {
    const char* operation;
    const char* shallow;  // python3's answer at depth 400
  } cases[] = {
      {"(eq a b)", "True"},
      {"(contains (list 0 b) a)", "True"},
      {"(len (set a b))", "1"},
      {"(len (repr a))", "1201"},
      {"(len (str a))", "1201"},
      {"(len (format a \"\"))", "1201"},
      {"(method (dict b 1) \"get\" a)", "1"},
      {"(subscript (dict b 1) a)", "1"},
      {"(method (list 0 b) \"index\" a)", "1"},
      {"(method (list b) \"count\" a)", "1"},
      {"(method (set b) \"issubset\" (list a))", "True"},
      {"(len (sub (set a 1) (list b)))", "1"},
      {"a", nullptr},
  };
  for (int depth : {400, 1100}) {
    const std::string bind = "(let a " + nested(depth) + ") (let b " + nested(depth) + ") ";
    for (const Case& c : cases) {
      const std::string got = rt_eval_line(bind + c.operation);
      const char* expected = depth == 1100 ? "!Other: maximum recursion depth exceeded" : c.shallow;
      if (expected) {
        EXPECT_EQ(got, expected) << c.operation;
      }
    }
  }
  // A container that holds itself is a cycle, printed short, not an error.
  EXPECT_EQ(rt_eval_line("(let l (list 1)) (method l \"append\" l) l"), "[1, [...]]");
}

}  // namespace
}  // namespace veltra
