// Requests answered against the shipped model exactly as compute-eval answers them: every
// worked form of the pack and each of its checks, and refused inputs with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/answer.h"
#include "lib/model.h"

namespace veltra {
namespace {

JsonValue answer_for(const JsonValue& request) {
  const std::string text = answer_request_text(electronics_engineering_model(), write_json(request));
  JsonResult<JsonValue> answer = parse_json_text(text);
  if (!answer) ADD_FAILURE() << "the answer is no JSON: " << text;
  return answer ? *answer : JsonValue();
}

std::string field_text(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v ? write_json(*v) : "(absent)";
}

TEST(ComputeEval, EveryCaseGivesItsOutcomeMessageAndValues) {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/compute_eval_cases.jsonl");
  ASSERT_TRUE(in) << "compute_eval_cases.jsonl is missing";
  std::string line;
  int cases = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    JsonResult<JsonValue> c = parse_json_text(line);
    ASSERT_TRUE(c) << "line " << number;
    ++cases;
    const JsonValue& request = *c->find("request");
    const JsonValue answer = answer_for(request);
    SCOPED_TRACE("line " + std::to_string(number) + ": " + write_json(request));
    EXPECT_EQ(field_text(answer, "outcome"), field_text(*c, "outcome"));
    if (c->find("message")) {
      EXPECT_EQ(field_text(answer, "message"), field_text(*c, "message"));
    }
    const JsonValue* expected = c->find("values");
    if (!expected) continue;
    const JsonValue* got = answer.find("values");
    ASSERT_TRUE(got && got->is_array());
    ASSERT_EQ(got->items().size(), expected->items().size());
    for (size_t i = 0; i < got->items().size(); ++i) {
      const JsonArray& triple = got->items()[i].items();
      const JsonArray& pair = expected->items()[i].items();
      EXPECT_EQ(write_json(triple[0]), write_json(pair[0]));
      EXPECT_EQ(write_json(triple[1]), write_json(pair[1])) << write_json(pair[0]);
    }
  }
  EXPECT_GT(cases, 0);
}

TEST(ComputeEval, FirstWorkedExampleIsAnsweredWhole) {
  const std::string got = answer_request_text(
      electronics_engineering_model(),
      R"({"key": "elx_555_astable", "inputs": {"RA": "1000 ohm", "RB": "10000 ohm", "C": "10 uF"}, "target": null})");
  EXPECT_EQ(got,
            R"({"outcome":"SOLVED","message":"","value":6.86997638519,"unit":"Hz","solved_for":"f",)"
            R"("si":[["RA",1000.0],["RB",10000.0],["C",9.999999999999999e-06]],)"
            R"("values":[["t_high",0.0762461898616,"s"],["t_low",0.069314718056,"s"],["T",0.145560907918,"s"],)"
            R"(["f",6.86997638519,"Hz"],["duty",0.52380952381,""]],"target":"f","phrase":"output high time",)"
            R"("assumptions":["thresholds Vcc/3 and 2Vcc/3"],"name":"555 timer astable: frequency and duty cycle",)"
            R"j("equation":"t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)"})j");
}

TEST(ComputeEval, RequestShapes) {
  const Model& model = electronics_engineering_model();
  struct Case {
    const char* request;
    const char* answer_prefix;
  };
  const Case cases[] = {
      {"", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {R"({"key": "elx_555_monostable")", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      // Pairs in place of an object; a pair without a value states null.
      {R"({"key": "elx_555_monostable", "inputs": [["R", "100000 ohm"], ["C", 1e-5]]})",
       R"({"outcome":"SOLVED","message":"","value":1.09861228867,"unit":"s","solved_for":"T",)"},
      {R"({"key": "elx_555_monostable", "inputs": [["R", "100000 ohm"], ["C"]]})", R"({"outcome":"INVALID_INPUT",)"},
      // A primary output beyond double range answers nothing; one that stays finite is solved.
      {R"({"key": "elx_555_astable", "inputs": {"RA": "1e200", "RB": "1e200", "C": "1e200"}})",
       R"({"outcome":"SOLVED","message":"","value":0.0,"unit":"Hz",)"},
      {R"({"key": "elx_555_monostable", "inputs": {"R": "1e200", "C": "1e200"}})",
       R"({"outcome":"INVALID_INPUT","message":"555 timer monostable pulse width: these values are outside the range )"
       R"(that this computation can handle.","value":null,"unit":null,)"},
      {R"([1, 2])", R"({"outcome":"INVALID_INPUT",)"},
  };
  for (const Case& c : cases) {
    const std::string got = answer_request_text(model, c.request);
    EXPECT_EQ(got.substr(0, std::string_view(c.answer_prefix).size()), c.answer_prefix) << c.request << "\n" << got;
  }
}

// The tool itself: one answer line per request line, the bad line included.
TEST(ComputeEval, ToolAnswersLineByLine) {
  const std::string command = std::string("printf '%s\\n%s\\n' '{\"key\": \"elx_555_monostable\", \"inputs\": "
                                          "{\"R\": \"47000 ohm\", \"C\": \"1 uF\"}}' 'x' | ") +
                              VELTRA_BIN_DIR + "/compute-eval";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0);
  const size_t first_end = out.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string_view solved = R"({"outcome":"SOLVED","message":"","value":0.0516347775674,)";
  const std::string_view unread = R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )";
  EXPECT_EQ(out.substr(0, solved.size()), solved);
  EXPECT_EQ(out.substr(first_end + 1, unread.size()), unread);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

}  // namespace
}  // namespace veltra
