// Formula capabilities answered by the compute-eval tool against a pack of relations given by
// --pack: every case of tests/data/formula_eval/cases.jsonl, one request a line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "command_run.h"
#include "lib/json.h"

namespace veltra {
namespace {

const std::string DATA = std::string(VELTRA_MODEL_TEST_DATA) + "/formula_eval";

// The tool's answers to `requests`, one line each, with the pack of `pack_path`.
CommandRun run_tool(const std::string& pack_path, const std::string& requests) {
  // ctest runs each test in a process of its own, side by side: one file per process.
  const std::string input =
      testing::TempDir() + "formula_eval_requests_" + std::to_string(static_cast<long>(getpid())) + ".jsonl";
  {
    std::ofstream f(input);
    f << requests;
  }
  const std::string command =
      std::string(VELTRA_BIN_DIR) + "/compute-eval --pack '" + pack_path + "' < '" + input + "' 2>&1";
  return run_command(command);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// A solved value comes from an iteration or a Lambert W: one part in 1e15 of the exact one.
bool close_enough(double got, double expected) {
  return got == expected || std::fabs(got - expected) <= 1e-15 * std::fabs(expected);
}

TEST(FormulaEval, EveryCaseThroughTheTool) {
  std::ifstream in(DATA + "/cases.jsonl");
  ASSERT_TRUE(in);
  std::vector<JsonValue> cases;
  std::string requests;
  for (std::string line; std::getline(in, line);) {
    JsonResult<JsonValue> c = parse_json_text(line);
    ASSERT_TRUE(c) << line;
    requests += write_json(*c->find("request")) + "\n";
    cases.push_back(std::move(*c));
  }
  const CommandRun run = run_tool(DATA + "/pack.json", requests);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> answers = lines_of(run.out);
  ASSERT_EQ(answers.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const JsonValue& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i + 1) + ": " + write_json(*c.find("request")));
    JsonResult<JsonValue> answer = parse_json_text(answers[i]);
    ASSERT_TRUE(answer) << answers[i];
    // Every field the case names, the value within the tolerance, the others exactly.
    for (const JsonMember& expected : c.members()) {
      if (expected.key == "request") continue;
      const JsonValue* got = answer->find(expected.key);
      if (expected.key == "value") {
        ASSERT_TRUE(got && got->is_number()) << answers[i];
        const double x = *json_number_to_f64(got->number_text());
        const double want = *json_number_to_f64(expected.value.number_text());
        EXPECT_TRUE(close_enough(x, want)) << got->number_text() << " against " << expected.value.number_text();
        continue;
      }
      EXPECT_EQ(got ? write_json(*got) : "(absent)", write_json(expected.value)) << expected.key;
    }
    // Only a solved answer carries a value.
    const JsonValue* value = answer->find("value");
    if (answer->find("outcome")->as_string() != "SOLVED") {
      EXPECT_TRUE(value && value->is_null()) << answers[i];
    }
  }
}

TEST(FormulaEval, APackThatDoesNotLoadStopsTheTool) {
  const std::string bad =
      testing::TempDir() + "formula_eval_bad_pack_" + std::to_string(static_cast<long>(getpid())) + ".json";
  {
    std::ofstream f(bad);
    f << R"({"kinds": {}, "relations": [{"symbols": []}]})";
  }
  const CommandRun run = run_tool(bad, "");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("no symbols"), std::string::npos) << run.out;
  const CommandRun missing = run_tool(DATA + "/no_such_pack.json", "");
  EXPECT_NE(missing.status, 0);
}

}  // namespace
}  // namespace veltra
