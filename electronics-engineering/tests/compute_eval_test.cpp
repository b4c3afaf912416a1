// Requests answered against the shipped model exactly as compute-eval answers them: every
// worked form of the pack and each of its checks, and refused inputs with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/answer.h"
#include "command_run.h"
#include "lib/model.h"

namespace veltra {
namespace {

// The request is written as JSON text, answered against the shipped model, and parsed back; a
// non-JSON answer is recorded as a failure and the caller goes on with an empty value.
JsonValue answer_for(const JsonValue& request) {
  const std::string text = answer_request_text(electronics_engineering_model(), write_json(request));
  JsonResult<JsonValue> answer = parse_json_text(text);
  if (!answer) ADD_FAILURE() << "the answer is no JSON: " << text;
  return answer ? *answer : JsonValue();
}

// Fields are compared as written JSON, so the type counts too (a string keeps its quotes), and a
// key absent on both sides compares equal as "(absent)".
std::string field_text(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v ? write_json(*v) : "(absent)";
}

// Every file of tests/data/compute_eval holds one JSON case a line: the request, the outcome and
// message it must answer and, for a solved one, its output values.
void check_case_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  // An ASSERT in this void helper returns from the helper only, so the remaining files still run.
  ASSERT_TRUE(in) << path;
  std::string line;
  // Numbers count every line from 1, matching the file, for the failure messages.
  for (int number = 1; std::getline(in, line); ++number) {
    JsonResult<JsonValue> c = parse_json_text(line);
    ASSERT_TRUE(c) << path.filename() << " line " << number;
    const JsonValue& request = *c->find("request");
    const JsonValue answer = answer_for(request);
    // The trace attaches file, line and request to every failure below in this iteration.
    SCOPED_TRACE(path.filename().string() + " line " + std::to_string(number) + ": " + write_json(request));
    EXPECT_EQ(field_text(answer, "outcome"), field_text(*c, "outcome"));
    // The message is compared only when the case states one; otherwise only the outcome is
    // checked.
    if (c->find("message")) {
      EXPECT_EQ(field_text(answer, "message"), field_text(*c, "message"));
    }
    const JsonValue* expected = c->find("values");
    // A case without values, such as a refusal, ends its checks here.
    if (!expected) continue;
    const JsonValue* got = answer.find("values");
    ASSERT_TRUE(got && got->is_array());
    ASSERT_EQ(got->items().size(), expected->items().size());
    // Each answered value is a triple of name, value and unit, and each expected one a pair of
    // name and value; only the first two are compared, so units go unchecked here, and the counts
    // must match first so indexing stays in range.
    for (size_t i = 0; i < got->items().size(); ++i) {
      const JsonArray& triple = got->items()[i].items();
      const JsonArray& pair = expected->items()[i].items();
      EXPECT_EQ(write_json(triple[0]), write_json(pair[0]));
      EXPECT_EQ(write_json(triple[1]), write_json(pair[1])) << write_json(pair[0]);
    }
  }
}

TEST(ComputeEval, EveryCaseGivesItsOutcomeMessageAndValues) {
  // Only .jsonl files are read, and they are sorted so the order of runs and failures does not
  // depend on the directory listing.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VELTRA_MODEL_TEST_DATA) + "/compute_eval"))
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // An empty directory fails, so the test cannot pass with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) check_case_file(path);
}

TEST(ComputeEval, FirstWorkedExampleIsAnsweredWhole) {
  // The whole answer text must match: member order, rounding of outputs, and the SI form of 10 uF
  // as 9.999999999999999e-06. As a worked number, t_high = ln2 (1000 + 10000) 1e-5 =
  // 0.0762461898616 s, t_low = ln2 10000 1e-5 = 0.069314718056 s, and f = 1/0.145560907918 =
  // 6.86997638519 Hz.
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
  // Only a prefix of each answer is compared, so the tails of messages are free. Cases: empty and
  // truncated text, inputs as pairs (T = ln3 100000 1e-5 = 1.09861228867 s), a pair without a
  // value, a top-level array, a malformed number next to an out-of-range one, and a byte that is
  // not UTF-8.
  const Case cases[] = {
      {"", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      {R"({"key": "elx_555_monostable")", R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"},
      // Pairs in place of an object; a pair without a value states null.
      {R"({"key": "elx_555_monostable", "inputs": [["R", "100000 ohm"], ["C", 1e-5]]})",
       R"({"outcome":"SOLVED","message":"","value":1.09861228867,"unit":"s","solved_for":"T",)"},
      {R"({"key": "elx_555_monostable", "inputs": [["R", "100000 ohm"], ["C"]]})", R"({"outcome":"INVALID_INPUT",)"},
      {R"([1, 2])", R"({"outcome":"INVALID_INPUT",)"},
      // A number beyond a double elsewhere in the request leaves a malformed one malformed.
      {R"({"pad": 1e400, "key": "elx_555_astable", "inputs": {"RA": 1-123, "RB": "10000 ohm", "C": "10 uF"}})",
       R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: expected ',' or '}' after the member at line 1 column 60"})"},
      {R"({"pad": 1e400, "key": "elx_555_monostable", "inputs": {"R": "100000 ohm", "C": 1e-5}})",
       R"({"outcome":"SOLVED","message":"","value":1.09861228867,)"},
      // Texts of the system are UTF-8: a request that is not is no JSON request.
      {"{\"key\": \"elx_555_monostable\", \"inputs\": {\"R\": \"\xfd\x65 ohm\", \"C\": 1e-5}}",
       R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: invalid UTF-8 in string at line 1 column 48"})"},
  };
  for (const Case& c : cases) {
    // If the answer is shorter than the prefix, substr returns the whole answer, which then fails
    // to match.
    const std::string got = answer_request_text(model, c.request);
    EXPECT_EQ(got.substr(0, std::string_view(c.answer_prefix).size()), c.answer_prefix) << c.request << "\n" << got;
  }
}

// What the application keeps of an answered request: the request read back, the result and the
// runtime operations its compute counted.
TEST(ComputeEval, AnsweredRequestKeepsTheRequestResultAndWork) {
  const Model& model = electronics_engineering_model();
  const std::string text = R"({"key": "elx_555_monostable", "inputs": {"R": "100000 ohm", "C": "10 uF"}})";
  // The kept request and result, the work count and the answer text all come from one call, and
  // the text must agree with both answer_request_text and answer_object_text of the kept result.
  const AnsweredRequest answered = answer_request(model, text);
  ASSERT_TRUE(answered.request && answered.result);
  EXPECT_EQ(answered.result->outcome, "SOLVED");
  EXPECT_GT(answered.work, 0u);
  EXPECT_EQ(answered.answer_text, answer_request_text(model, text));
  EXPECT_EQ(answered.answer_text, answer_object_text(*answered.result));

  // An unparsable request keeps no request or result and counts no work, yet still answers with
  // the unrecognized-format text.
  const AnsweredRequest unread = answer_request(model, "{");
  EXPECT_FALSE(unread.request);
  EXPECT_FALSE(unread.result);
  EXPECT_EQ(unread.work, 0u);
  EXPECT_TRUE(unread.answer_text.starts_with(R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )"));
}

TEST(ComputeEval, RequestCacheKeysTellRequestsApart) {
  struct Case {
    const char* request;
    const char* key;
  } cases[] = {
      {R"({"key": "elx_555_astable", "inputs": {"RA": "1000 ohm"}})", R"(["elx_555_astable",{"RA":"1000 ohm"},null])"},
      {R"({"target": "f", "inputs": {"RA": 1.50}, "key": "k", "ms": 5})", R"(["k",{"RA":1.50},"f"])"},
      {R"({"key": "k", "inputs": [["RA", "1 kohm"]], "target": null})", R"(["k",[["RA","1 kohm"]],null])"},
      {"{}", "[null,null,null]"},
      {"[1]", "[null,null,null]"},
  };
  // The key is the array of key, inputs and target in that order, whatever the request's order.
  // Other members such as "ms" are dropped, inputs stay as written (1.50 keeps its digits, pairs
  // stay pairs), a missing target is null, and {} or a non-object gives three nulls.
  for (const Case& c : cases) EXPECT_EQ(request_cache_key(*parse_json_text(c.request)), c.key) << c.request;
}

// Valid inputs whose outputs double arithmetic cannot carry: any non-finite output, not only the
// primary one, makes the answer the range refusal.
TEST(ComputeEval, NonFiniteOutputsAreOutsideTheRange) {
  const Model& model = electronics_engineering_model();
  // Each request is valid, but its inputs are chosen so that outputs leave double range; a product
  // such as 1e200 times 1e200 lies beyond the largest double.
  const char* const requests[] = {
      R"({"key": "elx_555_astable", "inputs": {"RA": "1e200", "RB": "1e200", "C": "1e200"}})",
      R"({"key": "elx_555_monostable", "inputs": {"R": "1e200", "C": "1e200"}})",
      R"({"key": "elx_colpitts_oscillator", "inputs": {"L": "1e200", "C1": "1e200", "C2": "1e200"}})",
      R"({"key": "elx_crystal_oscillator", "inputs": {"Lm": "1e200", "Cm": "1e200", "Rm": "10 ohm", "C0": "5 pF"}})",
      R"({"key": "elx_wien_bridge_oscillator", "inputs": {"R1": "1e100", "C1": "1e100", "R2": "1e100", "C2": "1e100"}})",
      R"({"key": "elx_rc_phase_shift_oscillator", "inputs": {"R": "1e200", "C": "1e200", "ladder": "high-pass"}})",
      R"({"key": "elx_setup_hold_timing", "inputs": {"T": "5 ns", "tcq": "0.3 ns", "tpd": "3.5 ns", "tsu": "0.2 ns",)"
      R"( "tskew": "0.1 ns", "tccq": "1e308 s", "tcd": "1e308 s", "th": "0.1 ns"}})",
  };
  for (const char* request : requests) {
    const std::string got = answer_request_text(model, request);
    const JsonValue answer = *parse_json_text(got);
    EXPECT_EQ(field_text(answer, "outcome"), "\"INVALID_INPUT\"") << request << "\n" << got;
    // Only the message's ending is fixed; its opening is not checked.
    const std::string message = answer.find("message")->as_string();
    EXPECT_TRUE(message.ends_with(": these values are outside the range that this computation can handle."))
        << message;
  }
  // The MTBF in seconds and years may overflow: its log10 carries the figure.
  const std::string mtbf = answer_request_text(
      model, R"({"key": "elx_metastability_mtbf", "inputs": {"tr": "7 ns", "tau": "10 ps", "T0": "1 ps",)"
             R"( "fclk": "1 MHz", "fdata": "10 Hz"}})");
  EXPECT_TRUE(mtbf.starts_with(R"({"outcome":"SOLVED")")) << mtbf;
  EXPECT_NE(mtbf.find(R"(["MTBF_s",null,"s"])"), std::string::npos) << mtbf;
}

// The tool itself: one answer line per request line, the bad line included.
TEST(ComputeEval, ToolAnswersLineByLine) {
  // printf emits two lines, a valid monostable request and the non-JSON text x, both piped to the
  // tool's standard input.
  const std::string command = std::string("printf '%s\\n%s\\n' '{\"key\": \"elx_555_monostable\", \"inputs\": "
                                          "{\"R\": \"47000 ohm\", \"C\": \"1 uF\"}}' 'x' | ") +
                              VELTRA_BIN_DIR + "/compute-eval";
  const CommandRun run = run_command(command);
  // A bad line does not make the tool exit with a nonzero status.
  ASSERT_EQ(run.status, 0);
  const std::string& out = run.out;
  const size_t first_end = out.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  // As a worked number, T = ln3 47000 1e-6 = 0.0516347775674 s.
  const std::string_view solved = R"({"outcome":"SOLVED","message":"","value":0.0516347775674,)";
  const std::string_view unread = R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )";
  EXPECT_EQ(out.substr(0, solved.size()), solved);
  EXPECT_EQ(out.substr(first_end + 1, unread.size()), unread);
  // Exactly two newlines means one answer line per request line, with nothing extra.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

}  // namespace
}  // namespace veltra
