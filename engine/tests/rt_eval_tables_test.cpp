// Runs every rt-eval table (data/rt_eval/*.txt): each "INPUT -> EXPECTED" line is
// evaluated in-process and compared with its expected output line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace veltra
