// The model core: once-only set-up, dispatch by key with its defaults, the run-and-check wrapper
// with its VELTRA_DEBUG lines, the validators, rounding, constants and formula helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/compute.h"
#include "lib/model.h"
#include "num/num.h"
#include "procedures/common.h"
#include "procedures/dispatch.h"
#include "py/text.h"

namespace veltra {
namespace {

// Reads the whole of `text` as a double. If the text is not a number, or characters are left over,
// a non-fatal failure is recorded and the value parsed so far is returned (0.0 when nothing
// parsed).
double parse_double(std::string_view text) {
  double x = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return x;
}

// The `left -> right` lines of a data table, comments and blank lines skipped.
std::vector<std::pair<std::string, std::string>> read_table(const std::string& name) {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/model_core/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The left side ends at the first " -> ", and the right side starts after its four characters,
    // so the right side may itself contain " -> ".
    size_t arrow = line.find(" -> ");
    rows.emplace_back(line.substr(0, arrow), line.substr(arrow + 4));
  }
  return rows;
}

// NaN matches any NaN; otherwise the bit patterns must be equal. So 0.0 and -0.0 count as
// different, which lets a table check the sign of zero.
bool same_double(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Errors are compared through their debug text, such as Value("...") or ZeroDivision.
std::string error_text(const PyError& e) { return e.debug_text(); }

// ---------------------------------------------------------------------------
// Set-up

struct SlowLoader {
  static inline std::atomic<int> calls{0};
  static PackLoadResult load() {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return load_pack();
  }
};

// Both threads must get the same Model, from one loader call and one build started. A late caller
// therefore shares the build in progress rather than starting its own.
TEST(ModelCoreModelSetUp, TwoThreadsAskingAtOnceBuildOnce) {
  detail::ModelSlot slot(SlowLoader::load);
  const Model* seen[2] = {};
  std::thread a([&] { seen[0] = &slot.get(); });
  std::thread b([&] { seen[1] = &slot.get(); });
  a.join();
  b.join();
  EXPECT_EQ(SlowLoader::calls.load(), 1);
  EXPECT_EQ(slot.builds_started(), 1u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0]->run, &dispatch_procedure);
}

// Fails on its first call only, with a message holding a quote, a newline, a tab and a backslash.
// A plain int suffices because the test calls it from one thread.
struct FlakyLoader {
  static inline int calls = 0;
  static PackLoadResult load() {
    ++calls;
    if (calls == 1) return PackLoadResult::failure("bad \"pack\"\n\tat\\end");
    return load_pack();
  }
};

// The failure surfaces as InternalError, whose text quotes the loader's message with each special
// character escaped: quote to \", newline to \n, tab to \t, backslash to \\. The failure is not
// kept, so the next get() loads again and succeeds on the second call.
TEST(ModelCoreModelSetUp, FailedBuildIsFatalAndTheNextCallerBuildsAgain) {
  detail::ModelSlot slot(FlakyLoader::load);
  try {
    (void)slot.get();
    FAIL() << "a pack that does not load must stop the set-up";
  } catch (const InternalError& e) {
    EXPECT_STREQ(e.what(), "the bundled model data is valid: \"bad \\\"pack\\\"\\n\\tat\\\\end\"");
  }
  const Model& m = slot.get();
  EXPECT_EQ(FlakyLoader::calls, 2);
  EXPECT_EQ(m.run, &dispatch_procedure);
}

// The shipped model, asked for on two threads at once, is one object, and it runs through the
// dispatcher.
TEST(ModelCoreModelSetUp, ShippedModelIsOneRecordWithTheDispatcher) {
  const Model* first = nullptr;
  std::thread t([&] { first = &electronics_engineering_model(); });
  const Model& here = electronics_engineering_model();
  t.join();
  EXPECT_EQ(first, &here);
  EXPECT_EQ(here.run, &dispatch_procedure);
  EXPECT_FALSE(here.procedures.empty());
}

// ---------------------------------------------------------------------------
// Dispatch

TEST(ModelCoreDispatch, EveryPackProcedureHasItsDeclaredParameters) {
  // For every capability, the dispatch entry lists the same parameters in the same order as the
  // pack. A parameter has the Required fallback exactly when the pack marks that input required.
  for (const Procedure& p : electronics_engineering_model().procedures) {
    const ProcedureEntry* e = find_procedure_entry(p.key);
    ASSERT_NE(e, nullptr) << p.key;
    ASSERT_EQ(e->param_count, p.inputs.size()) << p.key;
    for (size_t i = 0; i < p.inputs.size(); ++i) {
      EXPECT_EQ(e->params[i].symbol, p.inputs[i].symbol) << p.key;
      EXPECT_EQ(e->params[i].fallback == ParamDefault::Required, p.inputs[i].required) << p.key;
    }
  }
}

// Every capability of the shipped model answers: none is left without a body.
TEST(ModelCoreDispatch, EveryPackProcedureHasABody) {
  // The count is exact, 92, so adding or dropping a capability must change this number as well.
  const std::vector<Procedure>& procedures = electronics_engineering_model().procedures;
  EXPECT_EQ(procedures.size(), 92u);
  for (const Procedure& p : procedures) {
    const ProcedureEntry* e = find_procedure_entry(p.key);
    ASSERT_NE(e, nullptr) << p.key;
    EXPECT_NE(e->body, nullptr) << p.key;
  }
}

TEST(ModelCoreDispatch, KeyMissesGiveNoAnswer) {
  // Lookup is an exact byte match. Upper case, a leading or trailing space, a prefix, an extra
  // letter, the empty key and a trailing NUL all miss; the 24-byte view is the 23-character key
  // plus '\0'.
  const std::string_view misses[] = {"ELX_555_ASTABLE",
                                     "elx_555_astable ",
                                     "elx_555",
                                     "",
                                     "elx_555_astablex",
                                     "Elx_colpitts_oscillator",
                                     "elx_colpitts_oscillator ",
                                     " elx_colpitts_oscillator",
                                     std::string_view("elx_colpitts_oscillator\0", 24)};
  // These inputs answer elx_colpitts_oscillator, as checked at the end, so every miss comes from
  // the key alone.
  RunMap inputs{{"L", CoercedValue::from_float(1e-6)},
                {"C1", CoercedValue::from_float(1e-9)},
                {"C2", CoercedValue::from_float(1e-9)}};
  for (std::string_view key : misses) {
    EXPECT_EQ(find_procedure_entry(key), nullptr) << key;
    EXPECT_TRUE(std::holds_alternative<RunNoAnswer>(dispatch_procedure(key, inputs))) << key;
  }
  EXPECT_TRUE(std::holds_alternative<RunOutputs>(dispatch_procedure("elx_colpitts_oscillator", inputs)));
  EXPECT_NE(find_procedure_entry("elx_555_astable"), nullptr);
  EXPECT_NE(find_procedure_entry("elx_zener_series_resistor_design"), nullptr);
}

// A body that records what it was given and returns {"n_args": count}.
std::vector<PyValue> recorded_args;
size_t recording_arity = 0;
// Gets only a pointer, so recording_arity must be set to the entry's param_count before each run.
// recorded_args holds what the latest call was given.
PyResult<PyValue> recording_body(const PyValue* args) {
  recorded_args.assign(args, args + recording_arity);
  return new_dict({{new_str("n_args"), py_int(static_cast<int64_t>(recording_arity))}});
}

// Arguments follow the entry's parameter order, not the order of the map. A missing optional input
// takes its default: 0.0 for rz, 1 for the LED's last parameter, and 1.0 and 1.0 after n = 12. An
// undeclared input such as zz is dropped.
TEST(ModelCoreDispatch, OptionalInputsTakeTheirDefaultsAndOthersAreBoundInOrder) {
  struct Case {
    const char* key;
    RunMap inputs;
    const char* expected_args;  // repr of the arguments, in parameter order
  };
  const Case cases[] = {
      {"elx_zener_regulator",
       {{"Vin", CoercedValue::from_float(12)},
        {"Rs", CoercedValue::from_float(100)},
        {"Vz", CoercedValue::from_float(5.1)},
        {"RL", CoercedValue::from_float(1000)}},
       "[12.0, 100.0, 5.1, 1000.0, 0.0]"},
      {"elx_zener_regulator",
       {{"Vin", CoercedValue::from_float(12)},
        {"Rs", CoercedValue::from_float(100)},
        {"Vz", CoercedValue::from_float(5.1)},
        {"RL", CoercedValue::from_float(1000)},
        {"rz", CoercedValue::from_float(5)}},
       "[12.0, 100.0, 5.1, 1000.0, 5.0]"},
      {"elx_led_series_resistor",
       {{"Vs", CoercedValue::from_float(5)},
        {"Vf", CoercedValue::from_float(2)},
        {"If", CoercedValue::from_float(0.02)}},
       "[5.0, 2.0, 0.02, 1]"},
      {"elx_adc_quantization_snr", {{"n", CoercedValue::from_int(12)}}, "[12, 1.0, 1.0]"},
      {"elx_opamp_integrator",
       {{"R", CoercedValue::from_float(1)},
        {"C", CoercedValue::from_float(2)},
        {"Vin", CoercedValue::from_float(3)},
        {"t", CoercedValue::from_float(4)},
        {"zz", CoercedValue::from_text("extra")}},
       "[1.0, 2.0, 3.0, 4.0, 0.0]"},
      {"elx_mosfet_drain_current",
       {{"kn", CoercedValue::from_float(1)},
        {"Vt", CoercedValue::from_float(2)},
        {"VGS", CoercedValue::from_float(3)},
        {"VDS", CoercedValue::from_float(4)}},
       "[1.0, 2.0, 3.0, 4.0, 0.0]"},
      {"elx_bjt_collector_feedback_bias",
       {{"VCC", CoercedValue::from_float(1)},
        {"RC", CoercedValue::from_float(2)},
        {"RF", CoercedValue::from_float(3)},
        {"beta", CoercedValue::from_float(4)},
        {"VBE", CoercedValue::from_float(5)}},
       "[1.0, 2.0, 3.0, 4.0, 5.0, 0.0]"},
      {"elx_adjustable_regulator_output",
       {{"R1", CoercedValue::from_float(1)},
        {"R2", CoercedValue::from_float(2)},
        {"Vref", CoercedValue::from_float(3)}},
       "[1.0, 2.0, 3.0, 0.0]"},
      // The dispatcher does not look at the kind: a text reaches the body as a Str.
      {"elx_555_astable",
       {{"RA", CoercedValue::from_text("1k")},
        {"RB", CoercedValue::from_float(2)},
        {"C", CoercedValue::from_bool(true)}},
       "['1k', 2.0, True]"},
  };
  // A copy of the real entry with its body swapped, so the real parameter list and defaults are
  // used. The recording body returns the same dict on every call, which makes the check's residual
  // 0.0.
  for (const Case& c : cases) {
    ProcedureEntry e = *find_procedure_entry(c.key);
    e.body = recording_body;
    recording_arity = e.param_count;
    recorded_args.clear();
    RunOutcome out = run_entry(e, c.inputs);
    ASSERT_TRUE(std::holds_alternative<RunOutputs>(out)) << c.key;
    EXPECT_EQ(std::get<RunOutputs>(out).residual, 0.0) << c.key;
    EXPECT_EQ(repr(new_list(recorded_args)), c.expected_args) << c.key;
  }
}

// RB is required and absent. The run gives no answer and recorded_args stays empty, showing the
// body was never called.
TEST(ModelCoreDispatch, MissingRequiredInputGivesNoAnswerWithoutRunningTheBody) {
  ProcedureEntry e = *find_procedure_entry("elx_555_astable");
  e.body = recording_body;
  recording_arity = e.param_count;
  recorded_args.clear();
  RunMap inputs{{"RA", CoercedValue::from_float(1000)}, {"C", CoercedValue::from_float(1e-5)}};
  EXPECT_TRUE(std::holds_alternative<RunNoAnswer>(run_entry(e, inputs)));
  EXPECT_TRUE(recorded_args.empty());
}

// ---------------------------------------------------------------------------
// Run-and-check wrapper

// Scripted bodies for the wrapper: each returns what its case needs.
thread_local int body_calls = 0;
// The first call returns 4.0 and the re-run 3.0, and the difference 1.0 over 4.0 is the 0.25.
// run_fake resets body_calls before each case, so the first run always sees a count of one.
PyResult<PyValue> flip_body(const PyValue*) {  // 4.0 then 3.0: residual 0.25
  return new_dict({{new_str("x"), py_float(++body_calls == 1 ? 4.0 : 3.0)}});
}
// 2.5 over 1e7 gives 2.5e-7: tiny, but still a failed check with its own debug line.
PyResult<PyValue> tiny_drift_body(const PyValue*) {  // 1e7 then 1e7 - 2.5: residual 2.5e-7
  return new_dict({{new_str("x"), py_float(++body_calls == 1 ? 1e7 : 1e7 - 2.5)}});
}
PyResult<PyValue> mixed_body(const PyValue* args) {  // deterministic, with text and list
  return new_dict({{new_str("in"), args[0]},
                   {new_str("verdict"), new_str("meets timing")},
                   {new_str("list"), new_list({py_float(1.5), py_int(2)})},
                   {new_str("empty"), new_list({})},
                   {new_str("flag"), py_bool(true)}});
}
// NaN is in the non-primary output b, yet the whole run still becomes the out-of-range input
// error.
PyResult<PyValue> nan_body(const PyValue*) {
  return new_dict({{new_str("a"), py_float(1.0)}, {new_str("b"), py_float(NAN)}});
}
PyResult<PyValue> inf_in_list_body(const PyValue*) {
  return new_dict({{new_str("a"), new_list({py_float(1.0), py_float(-INFINITY)})}});
}
// The first run's key "a" is absent from the re-run's output, which has "b" instead, so the
// residual is infinite.
PyResult<PyValue> extra_key_body(const PyValue*) {
  return new_dict({{new_str(++body_calls == 1 ? "a" : "b"), py_float(1.0)}});
}
// budget_count takes one unit of the thread's work budget. TRY returns its error once the limit is
// reached, as the work-limit test arranges for the re-run.
PyResult<PyValue> counted_body(const PyValue*) {
  TRY(budget_count());
  return new_dict({{new_str("x"), py_float(1.0)}});
}
// A list where a dict of outputs is expected, which gives no answer.
PyResult<PyValue> list_body(const PyValue*) { return new_list({py_float(1.0)}); }
PyResult<PyValue> value_error_body(const PyValue*) { return PyError::value("R and C must be a positive number"); }
PyResult<PyValue> zero_division_body(const PyValue*) { return PyError::zero_division(); }
PyResult<PyValue> overflow_body(const PyValue*) { return PyError::overflow(); }
PyResult<PyValue> type_error_body(const PyValue*) { return PyError::type("bad \"x\"\n"); }

// Builds an entry with the single parameter "x" for the scripted bodies; its key is never looked
// up.
ProcedureEntry fake_entry(BodyInvoker body) {
  ProcedureEntry e{"elx_fake", body, 1, {}};
  e.params[0] = {"x"};
  return e;
}

struct Captured {
  RunOutcome outcome;
  std::string err;
};

// VELTRA_DEBUG set to the empty string counts as set, as the debug lines in the table show. The
// body runs once here with x = 2.0 as the first run, and run_and_check runs it again from
// `inputs`; stderr is captured over both. The variable is cleared afterwards so later tests start
// without it.
Captured run_fake(BodyInvoker body, bool debug, const RunMap& inputs = {{"x", CoercedValue::from_float(2.0)}}) {
  if (debug)
    setenv("VELTRA_DEBUG", "", 1);
  else
    unsetenv("VELTRA_DEBUG");
  body_calls = 0;
  ProcedureEntry e = fake_entry(body);
  PyValue x = py_float(2.0);
  testing::internal::CaptureStderr();
  Captured c{run_and_check(e, body(&x), inputs), {}};
  c.err = testing::internal::GetCapturedStderr();
  unsetenv("VELTRA_DEBUG");
  return c;
}

// Flattens an outcome into one comparable line: the input error's message, "NoAnswer", or the
// residual followed by each output as JSON in output order.
std::string outcome_text(const RunOutcome& o) {
  if (const auto* e = std::get_if<RunInputError>(&o)) return "InputError: " + e->message;
  if (std::holds_alternative<RunNoAnswer>(o)) return "NoAnswer";
  const RunOutputs& r = std::get<RunOutputs>(o);
  std::string s = "Outputs residual " + float_repr(r.residual) + ":";
  for (const auto& [k, v] : r.outputs) s += " " + k + "=" + write_json(v);
  return s;
}

// Each case runs twice. With VELTRA_DEBUG set, stderr must equal the listed lines; without it,
// stderr must be empty and the outcome the same. A value error reaches the user as its message,
// while zero division and overflow become the out-of-range input error. A type error or a list
// result gives no answer. A failed check still returns the first run's outputs with the residual.
TEST(ModelCoreRunAndCheck, OutcomesAndDebugLines) {
  struct Case {
    const char* name;
    BodyInvoker body;
    const char* outcome;
    const char* debug_lines;  // standard error with VELTRA_DEBUG set to the empty value
  };
  const std::string out_of_range = "InputError: these values are outside the range that this computation can handle";
  const Case cases[] = {
      {"value error", value_error_body, "InputError: R and C must be a positive number", ""},
      {"type error", type_error_body, "NoAnswer", "internal error: Type(\"bad \\\"x\\\"\\n\")\n"},
      {"zero division", zero_division_body, out_of_range.c_str(), "internal error: ZeroDivision\n"},
      {"overflow", overflow_body, out_of_range.c_str(), "internal error: Overflow\n"},
      {"list result", list_body, "NoAnswer", ""},
      {"failed check", flip_body, "Outputs residual 0.25: x=4.0", "check failed: residual 0.25\n"},
      {"small failed check", tiny_drift_body, "Outputs residual 2.5e-07: x=10000000.0",
       "check failed: residual 0.00000025\n"},
      {"output missing in first run", extra_key_body, "Outputs residual inf: a=1.0", "check failed: residual inf\n"},
      {"deterministic mixed outputs", mixed_body,
       "Outputs residual 0.0: in=2.0 verdict=\"meets timing\" list=[1.5,2] empty=[] flag=true", ""},
      // Any non-finite output, not only the primary, is beyond what the computation can carry.
      {"a NaN output", nan_body,
       "InputError: these values are outside the range that this computation can handle", ""},
      {"an infinity in a list output", inf_in_list_body,
       "InputError: these values are outside the range that this computation can handle", ""},
  };
  // The debug line prints the residual in plain decimals, 0.00000025, while the outcome text uses
  // repr, 2.5e-07.
  for (const Case& c : cases) {
    Captured on = run_fake(c.body, true);
    EXPECT_EQ(outcome_text(on.outcome), c.outcome) << c.name;
    EXPECT_EQ(on.err, c.debug_lines) << c.name;
    Captured off = run_fake(c.body, false);
    EXPECT_EQ(outcome_text(off.outcome), c.outcome) << c.name;
    EXPECT_EQ(off.err, "") << c.name;
  }
}

// The first run is counted normally, then the limit is set to the operations already used, so the
// re-run's first budget_count is refused. That refusal is a check error, not a work-limit answer:
// the first run's outputs come back with a NaN residual and two debug lines. The saved budget is
// restored before the assertions so later tests keep theirs.
TEST(ModelCoreRunAndCheck, WorkLimitInTheReRunIsACheckError) {
  setenv("VELTRA_DEBUG", "1", 1);
  ProcedureEntry e = fake_entry(counted_body);
  PyValue x = py_float(2.0);
  PyResult<PyValue> first = counted_body(&x);
  WorkBudget saved = work_budget();
  work_budget().limit = work_budget().ops;  // the next counted operation is refused
  testing::internal::CaptureStderr();
  RunOutcome out = run_and_check(e, std::move(first), {{"x", CoercedValue::from_float(2.0)}});
  std::string err = testing::internal::GetCapturedStderr();
  work_budget() = saved;
  unsetenv("VELTRA_DEBUG");
  ASSERT_TRUE(std::holds_alternative<RunOutputs>(out));
  EXPECT_TRUE(std::isnan(std::get<RunOutputs>(out).residual));
  EXPECT_EQ(err, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

// mixed_body's parameter x is absent from the empty map. The re-run cannot bind it, so the
// residual is infinite even though the body's outputs never change.
TEST(ModelCoreRunAndCheck, ReRunWithoutARequiredInputIsAnInfiniteResidual) {
  Captured c = run_fake(mixed_body, true, RunMap{});
  EXPECT_EQ(std::get<RunOutputs>(c.outcome).residual, INFINITY);
  EXPECT_EQ(c.err, "check failed: residual inf\n");
}

// Each row holds two numbers separated by one space, then the expected difference. Results are
// compared bit for bit, with NaN matching NaN.
TEST(ModelCoreRunAndCheck, RelativeDifferenceOfNumbers) {
  for (const auto& [pair, expected] : read_table("relative_difference.txt")) {
    size_t blank = pair.find(' ');
    PyResult<PyValue> rd = relative_difference(py_float(parse_double(pair.substr(0, blank))),
                                               py_float(parse_double(pair.substr(blank + 1))));
    ASSERT_TRUE(rd.ok()) << pair;
    EXPECT_TRUE(same_double(rd.value().as_float(), parse_double(expected))) << pair << " gave " << repr(rd.value());
  }
}

// Texts are either equal or infinitely apart, and a text never equals a number. True equals 1, and
// 3 equals 3.0. Lists and tuples compare element by element: a length mismatch, or a list against
// a scalar, is infinite, while 4.0 against 3.0 gives 0.25. None against a number is infinite.
TEST(ModelCoreRunAndCheck, RelativeDifferenceOfTextsBoolsAndLists) {
  struct Case {
    PyValue a, b;
    const char* expected;
  };
  const Case cases[] = {
      {new_str("meets timing"), new_str("meets timing"), "0.0"},
      {new_str("meets timing"), new_str("fails setup"), "inf"},
      {new_str("1.0"), py_float(1.0), "inf"},
      {py_bool(true), py_bool(true), "0.0"},
      {py_bool(true), py_int(1), "0.0"},
      {py_int(3), py_float(3.0), "0.0"},
      {new_list({}), new_list({}), "0.0"},
      {new_list({py_float(1.0)}), new_list({py_float(1.0), py_float(2.0)}), "inf"},
      {new_list({py_float(1.0)}), py_float(1.0), "inf"},
      {new_list({py_float(4.0), py_float(1.0)}), new_tuple({py_float(3.0), py_float(1.0)}), "0.25"},
      {new_list({py_float(NAN), py_float(4.0)}), new_list({py_float(NAN), py_float(3.0)}), "nan"},
      {new_list({py_float(1.0), py_float(NAN)}), new_list({py_float(1.0), py_float(NAN)}), "0.0"},
      {py_none(), py_float(1.0), "inf"},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> rd = relative_difference(c.a, c.b);
    ASSERT_TRUE(rd.ok()) << repr(c.a);
    EXPECT_EQ(repr(rd.value()), c.expected) << repr(c.a) << " vs " << repr(c.b);
  }
}

TEST(ModelCoreRunAndCheck, DebugQuotingEscapesControlAndNonPrintableCharacters) {
  EXPECT_EQ(debug_quoted("a\"b\\c\td\re\nf"), "\"a\\\"b\\\\c\\td\\re\\nf\"");
  EXPECT_EQ(debug_quoted(std::string_view("\0\x01\x7f", 3)), "\"\\0\\u{1}\\u{7f}\"");
  EXPECT_EQ(debug_quoted("\u00a0\u200b\u2028 ohm \u00b5F \u03a9"), "\"\\u{a0}\\u{200b}\\u{2028} ohm \u00b5F \u03a9\"");
  EXPECT_EQ(debug_py_error(PyError::index_error(3)), "Index");
  EXPECT_EQ(debug_py_error(PyError::key("RB")), "Key(\"RB\")");
  EXPECT_EQ(debug_py_error(PyError::other("TypeError")), "Other(\"TypeError\")");
}

// The mends at the user's end: extreme but valid inputs are out of range, not an engine defect.
TEST(ModelCoreRunAndCheck, OutOfRangeRunsReachTheUserAsInvalidInput) {
  const Model& model = electronics_engineering_model();
  const Procedure* wien = find_capability_record(model.procedures, "elx_wien_bridge_oscillator");
  ASSERT_NE(wien, nullptr);
  RequestInputs tiny;
  // Every input of the Wien bridge at 1e-100 passes as valid but is out of range. The message is
  // the capability's name, the fixed out-of-range sentence and a full stop.
  for (const InputSpec& in : wien->inputs) tiny.emplace_back(in.symbol, InputValue::from_float(1e-100));
  ComputeResult r = compute(model, wien->key, tiny, std::nullopt);
  EXPECT_EQ(r.outcome, OUTCOME_INVALID_INPUT);
  EXPECT_EQ(r.message, wien->name + ": these values are outside the range that this computation can handle.");

  // A primary output that is not finite.
  Model fake;
  Procedure p;
  p.key = "demo";
  p.name = "Demo";
  p.primary = "f";
  p.native = true;
  p.outputs = {OutputSpec{"g", "number", "", std::nullopt}, OutputSpec{"f", "number", "", std::nullopt}};
  fake.procedures.push_back(p);
  fake.run = [](std::string_view, const RunMap&) -> RunOutcome {
    return RunOutputs{{{"g", JsonValue()}, {"f", JsonValue()}}, 0.0};
  };
  ComputeResult n = compute(fake, "demo", {}, std::nullopt);
  EXPECT_EQ(n.outcome, OUTCOME_INVALID_INPUT);
  EXPECT_EQ(n.message, "Demo: these values are outside the range that this computation can handle.");
}

// ---------------------------------------------------------------------------
// Validators

TEST(ModelCoreValidators, MessagesAndPasses) {
  // 2 to the 2000th is beyond any double, so the validator reports Overflow rather than its
  // message. The cases mark the edges: True is rejected though Int 3 passes, and -0.0 fails
  // positive but passes non-negative. The subnormal 5e-324 counts as positive. 0.2 V is accepted
  // as active, while the next double below it and NaN are not.
  const PyValue huge = value_from_bigint(mpz_class(1) << 2000);
  struct Case {
    const char* name;
    PyResult<void> (*check)(const PyValue&);
    PyValue value;
    const char* error;  // "" when the value passes
  };
  // The checked value sits between two good ones, so a bad value anywhere in the group fails the
  // check, and the message names the whole group.
  auto positive = [](const PyValue& v) {
    return require_positive("RA, RB and C", {py_float(1000.0), v, py_float(1e-5)});
  };
  auto non_negative = [](const PyValue& v) { return require_non_negative("R", {v}); };
  auto finite = [](const PyValue& v) { return require_finite({py_float(-5.0), v}); };
  auto active = [](const PyValue& v) { return require_active_region(v); };
  auto beta = [](const PyValue& v) { return require_positive_beta(v); };
  const std::string pos = "Value(\"RA, RB and C must be a positive number\")";
  const std::string nonneg = "Value(\"R must be zero or positive\")";
  const std::string fin = "Value(\"every input must be a finite number\")";
  const std::string sat =
      "Value(\"the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply\")";
  const Case cases[] = {
      {"positive 10000.0", positive, py_float(10000.0), ""},
      {"positive 0.0", positive, py_float(0.0), pos.c_str()},
      {"positive -0.0", positive, py_float(-0.0), pos.c_str()},
      {"positive Int 3", positive, py_int(3), ""},
      {"positive True", positive, py_bool(true), pos.c_str()},
      {"positive NaN", positive, py_float(NAN), pos.c_str()},
      {"positive inf", positive, py_float(INFINITY), pos.c_str()},
      {"positive -inf", positive, py_float(-INFINITY), pos.c_str()},
      {"positive Str", positive, new_str("1000"), pos.c_str()},
      {"positive None", positive, py_none(), pos.c_str()},
      {"positive Complex", positive, py_complex(1, 0), pos.c_str()},
      {"positive huge int", positive, huge, "Overflow"},
      {"positive 5e-324", positive, py_float(5e-324), ""},
      {"non-negative 0.0", non_negative, py_float(0.0), ""},
      {"non-negative -0.0", non_negative, py_float(-0.0), ""},
      {"non-negative -1e-300", non_negative, py_float(-1e-300), nonneg.c_str()},
      {"non-negative Int 0", non_negative, py_int(0), ""},
      {"finite NaN", finite, py_float(NAN), fin.c_str()},
      {"finite -5.0", finite, py_float(-5.0), ""},
      {"finite False", finite, py_bool(false), fin.c_str()},
      {"active 0.2", active, py_float(0.2), ""},
      {"active 0.19999999999999998", active, py_float(0.19999999999999998), sat.c_str()},
      {"active NaN", active, py_float(NAN), sat.c_str()},
      {"beta 0.0", beta, py_float(0.0), "Value(\"beta must be a positive number\")"},
      {"beta 100.0", beta, py_float(100.0), ""},
  };
  for (const Case& c : cases) {
    PyResult<void> r = c.check(c.value);
    EXPECT_EQ(r.ok() ? "" : error_text(r.error()), c.error) << c.name;
  }
}

// require_positive checks each element of a list or tuple and gives a Type error for a bare
// number. require fails with the text of its second argument when the first is falsy, so 0 gives
// "42", and it passes for a truthy "x" whatever the message.
TEST(ModelCoreValidators, IterableValuesAndTheGeneralRequire) {
  PyResult<void> list_ok = require_positive("R", new_list({py_float(1.0), py_float(2.0)}));
  EXPECT_TRUE(list_ok.ok());
  PyResult<void> list_bad = require_positive("R", new_tuple({py_float(1.0), py_float(-2.0)}));
  EXPECT_EQ(error_text(list_bad.error()), "Value(\"R must be a positive number\")");
  PyResult<void> not_iterable = require_positive("R", py_float(1.0));
  EXPECT_EQ(not_iterable.error().kind, ErrorKind::Type);
  PyResult<void> general = require(py_int(0), py_int(42));
  EXPECT_EQ(error_text(general.error()), "Value(\"42\")");
  EXPECT_TRUE(require(new_str("x"), py_none()).ok());
}

// ---------------------------------------------------------------------------
// Output finishing

TEST(ModelCoreFinishing, Round12MatchesPython) {
  // The table's expected results are compared bit for bit, so the sign of zero and NaN are checked
  // too.
  for (const auto& [in, expected] : read_table("round12.txt")) {
    PyResult<PyValue> r = round12(py_float(parse_double(in)));
    ASSERT_TRUE(r.ok()) << in;
    EXPECT_TRUE(same_double(r.value().as_float(), parse_double(expected))) << in << " gave " << repr(r.value());
  }
}

TEST(ModelCoreFinishing, Round12KeepsNonFloatsAndRoundsContainers) {
  struct Case {
    PyValue in;
    const char* expected;
  };
  const Case cases[] = {
      {py_int(5), "5"},
      {value_from_bigint(mpz_class("123456789012345678901234567890")), "123456789012345678901234567890"},
      {py_bool(true), "True"},
      {py_none(), "None"},
      {new_str("0.30000000000000004"), "'0.30000000000000004'"},
      {py_float(NAN), "nan"},
      {py_float(-INFINITY), "-inf"},
      {new_tuple({py_float(1.0000000000004), new_str("a")}), "[1.0, 'a']"},
      {new_list({new_list({py_float(-0.0)}), py_float(2.0 / 3.0)}), "[[0.0], 0.666666666667]"},
      {py_complex(0.0, 0.0), "0.0"},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = round12(c.in);
    ASSERT_TRUE(r.ok()) << repr(c.in);
    EXPECT_EQ(repr(r.value()), c.expected);
  }
  EXPECT_EQ(round12(py_complex(1.0, 2.0)).error().kind, ErrorKind::Type);
}

// Output keys keep insertion order z, a, m rather than sorted order. Rounding keeps twelve
// significant digits: in 0.07624618986159398 the thirteenth digit, 9, rounds the twelfth up,
// giving 0.0762461898616. -0.0 comes out as 0.0.
TEST(ModelCoreFinishing, FinishOutputsKeepsKeyOrder) {
  PyValue d = new_dict({{new_str("z"), py_float(0.1 + 0.2)}, {new_str("a"), py_int(1)}, {new_str("m"), new_str("t")}});
  PyResult<PyValue> r = finish_outputs(d);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(repr(r.value()), "{'z': 0.3, 'a': 1, 'm': 't'}");
  PyResult<PyValue> built = finish_outputs({{"t_high", py_float(0.07624618986159398)}, {"duty", py_float(-0.0)}});
  EXPECT_EQ(repr(built.value()), "{'t_high': 0.0762461898616, 'duty': 0.0}");
}

// ---------------------------------------------------------------------------
// Constants and formula helpers

TEST(ModelCoreConstants, RectifierCircuitsIsBuiltOncePerThread) {
  // Two calls on one thread return the very same object, and a call on another thread gives an
  // equal tuple. ln2 and two_pi print with every digit of the double.
  PyValue a = rectifier_circuits();
  PyValue b = rectifier_circuits();
  EXPECT_TRUE(a.same_object(b));
  EXPECT_EQ(repr(a), "('half-wave', 'bridge', 'center-tapped')");
  std::thread t([&] { EXPECT_EQ(repr(rectifier_circuits()), repr(a)); });
  t.join();
  EXPECT_EQ(repr(ln2()), "0.6931471805599453");
  EXPECT_EQ(repr(two_pi()), "6.283185307179586");
}

// Expected values come from the helpers table, looked up by call text, and a missing name records
// a failure. An error result becomes NaN, which never compares equal, so it fails the exact check.
TEST(ModelCoreHelpers, ValuesMatchPython) {
  std::vector<std::pair<std::string, std::string>> rows = read_table("helpers.txt");
  auto expected = [&](std::string_view name) {
    for (const auto& [n, v] : rows)
      if (n == name) return parse_double(v);
    ADD_FAILURE() << name;
    return 0.0;
  };
  // Exact equality is required here, not a tolerance, so each helper must give the very double the
  // table holds.
  auto as_double = [](PyResult<PyValue> r) { return r.ok() ? r.value().as_float() : NAN; };
  EXPECT_EQ(as_double(kt_over_q(py_float(300.0))), expected("kt_over_q(300.0)"));
  EXPECT_EQ(as_double(kt_over_q(py_float(1e-300))), expected("kt_over_q(1e-300)"));
  EXPECT_EQ(as_double(parallel_combination({py_float(1000.0), py_float(1000.0)})),
            expected("parallel_combination(1000.0, 1000.0)"));
  EXPECT_EQ(as_double(parallel_combination(new_list({py_float(1000.0), py_float(2200.0), py_float(4700.0)}))),
            expected("parallel_combination(1000.0, 2200.0, 4700.0)"));
  PyResult<GmRpi> g = bjt_gm_rpi(py_float(0.001), py_float(100.0), py_float(0.025));
  EXPECT_EQ(g.value().gm.as_float(), expected("bjt_gm(0.001, 100.0, 0.025)"));
  EXPECT_EQ(g.value().r_pi.as_float(), expected("bjt_r_pi(0.001, 100.0, 0.025)"));
  EXPECT_EQ(as_double(db20(py_float(-10.0))), expected("db20(-10.0)"));
  EXPECT_EQ(as_double(db20(py_float(3.0))), expected("db20(3.0)"));
}

// parallel_combination gives ZeroDivision for a zero resistance, an empty tuple, and 2 with -2; a
// bare number is a Type error. db20(0.0) is a math domain error, and text given to db20 is a Type
// error.
TEST(ModelCoreHelpers, Failures) {
  EXPECT_EQ(error_text(parallel_combination({py_float(1000.0), py_float(0.0)}).error()), "ZeroDivision");
  EXPECT_EQ(error_text(parallel_combination(new_tuple({})).error()), "ZeroDivision");
  EXPECT_EQ(error_text(parallel_combination({py_float(2.0), py_float(-2.0)}).error()), "ZeroDivision");
  EXPECT_EQ(parallel_combination(py_float(1.0)).error().kind, ErrorKind::Type);
  EXPECT_EQ(error_text(bjt_gm_rpi(py_float(0.001), py_float(0.0), py_float(0.025)).error()),
            "Value(\"IC, beta and VT must be a positive number\")");
  EXPECT_EQ(error_text(db20(py_float(0.0)).error()), "Value(\"math domain error\")");
  EXPECT_EQ(db20(new_str("x")).error().kind, ErrorKind::Type);
}

// The result is the lowest n bits of the code, most significant first, padded with zeros. 5 with 4
// gives 0101, 13 (binary 1101) with 2 gives 01, and -1 with 3 gives 111. An n of zero or below
// gives an empty text.
TEST(ModelCoreHelpers, BinaryDigits) {
  struct Case {
    int64_t code, n;
    const char* expected;
  };
  const Case cases[] = {{5, 4, "0101"}, {5, 0, ""},           {5, -3, ""}, {13, 2, "01"},
                        {-1, 3, "111"}, {255, 8, "11111111"}, {1, 1, "1"}};
  for (const Case& c : cases) {
    PyResult<PyValue> r = binary_digits(py_int(c.code), py_int(c.n));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().as_str(), c.expected) << c.code << " " << c.n;
  }
}

}  // namespace
}  // namespace veltra
