/*
 * Tests compute(), which takes a model, a capability key, the request inputs and an optional
 * target, and returns a ComputeResult. The result carries an outcome word, an exact message, the
 * SI values, the outputs and records of the given inputs. A static test model holds quantity
 * kinds, native procedures run by fake_runner, non-native procedures whose outputs come from
 * expressions checked against equations, and one relation. fake_runner echoes what it receives, so
 * the tests can see how each input was coerced. The last two tests cover split_quantity and
 * parse_standard_decimal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/compute.h"
#include "lib/decimal.h"
#include "lib/json.h"
#include "num/num.h"
#include "pack/records.h"

#include "ask_fixture.h"

namespace veltra {
namespace {

// Short constructors for request values: text, integer, float and JSON.
InputValue T(const char* text) { return InputValue::from_text(text); }
InputValue I(int64_t v) { return InputValue::from_int(v); }
InputValue F(double v) { return InputValue::from_float(v); }
// Takes the parsed value directly, so the JSON given by a test must parse.
InputValue J(const char* json) { return InputValue::from_json(std::move(parse_json_text(json)).value()); }

using test::input_spec;
using test::quantity_kind;

// Shaped like the 555 astable; the other native keys make the fake runner misbehave in one way each.
Procedure astable(const char* key) {
  Procedure p;
  p.key = key;
  p.name = "555 timer astable: frequency and duty cycle";
  // The method text is descriptive only; fake_runner computes something else from the same inputs.
  p.method = "t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)";
  // The primary output decides the result's value and unit: f gives Hz, as the solved-procedure
  // test checks.
  p.primary = "f";
  p.inputs = {input_spec("RA", "resistance", "resistor from Vcc to the discharge pin"),
              input_spec("RB", "resistance", "resistor from discharge to threshold/trigger"),
              input_spec("C", "capacitance", "timing capacitor")};
  p.outputs = {{"t_high", "time", "output high time", std::nullopt},
               {"f", "frequency", "oscillation frequency", std::nullopt}};
  p.assumptions = {"thresholds Vcc/3 and 2Vcc/3"};
  // This text is quoted word for word in the NEEDS_INPUT message, as NEEDS_RB shows.
  p.structured_example = "solve('elx_555_astable', RA='1000 ohm', RB='10000 ohm', C='1e-05 F')";
  p.native = true;
  return p;
}

// Gathers one input of each coercion path: a voltage, a choice, an absolute temperature, a
// temperature difference, a plain number, an integer and a vector. Inputs built with false as the
// last argument are optional; the missing-input case names only Vp and mode.
Procedure native_mixed() {
  Procedure p;
  p.key = "elx_mixed";
  p.name = "mixed inputs";
  p.primary = "seen";
  p.inputs = {input_spec("Vp", "voltage", "peak voltage"),
              input_spec("mode", "number", "rectifier circuit", "choice"),
              input_spec("T", "temperature", "ambient temperature", "", false),
              input_spec("dT", "temperature_difference", "temperature rise", "", false),
              input_spec("n", "number", "a plain count", "number", false),
              input_spec("k", "integer", "stages", "", false),
              input_spec("v", "number", "samples", "vector", false)};
  // Choices are matched after trimming and ignoring case: " Full-Wave " becomes full-wave.
  p.inputs[1].choices = {"half-wave", "full-wave"};
  p.outputs = {{"seen", "number", "what the runner saw", std::nullopt}};
  p.structured_example = "solve('elx_mixed', Vp='5 V', mode='half-wave')";
  p.native = true;
  return p;
}

ExprNode sym(const char* name) { return expr_sym(name); }

// Outputs computed from expressions: y = sqrt(x) where x != 0, with y^2 = x as the check.
Procedure non_native(const char* key, ExprNode y, std::vector<Equation> equations) {
  Procedure p;
  p.key = key;
  p.name = "plain root";
  p.primary = "y";
  // The vector input is refused on this non-native procedure, while the choice input is accepted.
  p.inputs = {input_spec("x", "number", "radicand"), input_spec("v", "number", "samples", "vector", false),
              input_spec("mode", "number", "branch", "choice", false)};
  p.inputs[2].choices = {"principal"};
  p.outputs = {{"y", "number", "root", std::move(y)}};
  // The condition's text is what the refusal message quotes: "the condition x != 0 does not hold".
  p.conditions = {{"x != 0", sym("x"), "!="}};
  p.equations = std::move(equations);
  return p;
}

std::string si_text(const SiList& si) {
  std::string out;
  // Entries follow the order of the SI list, joined by single blanks.
  for (const auto& [symbol, x] : si) out += (out.empty() ? "" : " ") + symbol + "=" + float_repr(x);
  return out;
}

// What reached the runner, one "symbol=value" per entry in symbol order.
std::string describe_run_map(const RunMap& inputs) {
  // Sorting by bytes makes the text independent of the map's order and puts capitals first:
  // "T=298.15 Vp=5.0 dT=5.0 mode='half-wave'".
  std::vector<std::string> entries;
  for (const auto& [symbol, v] : inputs) {
    std::string e = symbol + "=";
    switch (v.kind()) {
      case CoercedKind::Float: e += float_repr(v.as_float()); break;
      case CoercedKind::Text: e += "'" + v.as_text() + "'"; break;
      case CoercedKind::Vector: e += "vector of " + std::to_string(v.as_vector().size()); break;
      default: e += "other"; break;
    }
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const std::string& e : entries) out += (out.empty() ? "" : " ") + e;
  return out;
}

// Reads a coerced quantity back as its float value.
double number_at(const RunMap& inputs, const char* symbol) { return inputs.find(symbol)->second.as_float(); }

// The key chooses the behaviour: no answer at all, an echo of the inputs, or the astable outputs
// with one variation.
RunOutcome fake_runner(std::string_view key, const RunMap& inputs) {
  if (key == "elx_no_answer") return RunNoAnswer{};
  if (key == "elx_mixed") return RunOutputs{{{"seen", json_string(describe_run_map(inputs))}}, 0.0};
  const double ra = number_at(inputs, "RA"), rb = number_at(inputs, "RB"), c = number_at(inputs, "C");
  // The negated test also catches NaN. compute prefixes this message with the procedure's name.
  if (!(ra > 0 && rb > 0 && c > 0)) return RunInputError{"RA, RB and C must be a positive number"};
  // t_high is RA and f is RA + RB + C, so the result shows the exact SI inputs: 1000 + 10000 +
  // 9.999999999999999e-06 for 1 kohm, 10 kohm and 10 uF.
  RunOutputs out{{{"t_high", json_number(float_repr(ra))}, {"f", json_number(float_repr(ra + rb + c))}}, 0.0};
  // The smallest double above MAX_ACCEPTED_RESIDUAL, so the residual-check case fails by the
  // narrowest margin.
  if (key == "elx_drifting") out.residual = std::nextafter(MAX_ACCEPTED_RESIDUAL, 1.0);
  // Makes the primary output f a text, so the solved result carries no numeric value.
  if (key == "elx_text_primary") out.outputs[1].second = json_string("fast");
  return out;
}

const Model& test_model() {
  // Built once, on first use, and shared by every test.
  static const Model model = [] {
    Model m;
    // temperature_difference is built with true, so degC converts without the offset: 5 degC gives
    // dT=5.0, while T gets 298.15 from 25 degC.
    for (QuantityKind k : {quantity_kind("resistance", "ohm"), quantity_kind("capacitance", "F"), quantity_kind("voltage", "V"),
                           quantity_kind("time", "s"), quantity_kind("frequency", "Hz"), quantity_kind("temperature", "K"),
                           quantity_kind("temperature_difference", "K", true), quantity_kind("number", "1")})
      m.kinds.emplace(k.name, k);
    // The four astable procedures differ only in key, and the key picks fake_runner's behaviour.
    m.procedures = {astable("elx_555_astable"), astable("elx_no_answer"), astable("elx_drifting"),
                    astable("elx_text_primary"), native_mixed()};
    // y = x^0.5, shared by most non-native procedures.
    const ExprNode root = expr_pow(sym("x"), expr_num(0.5));
    // The check y^2 = x holds for the root, e.g. 2^2 = 4.
    const Equation squares{expr_pow(sym("y"), expr_num(2)), sym("x")};
    m.procedures.push_back(non_native("plain_root", root, {squares}));
    // The check y = x fails for x = 4, since y is 2.
    m.procedures.push_back(non_native("plain_root_off", root, {{sym("y"), sym("x")}}));
    // y = exp(-1000 x): x = 1 gives about 1e-435, below the smallest double, while x = -1
    // overflows.
    m.procedures.push_back(non_native("plain_decay", expr_call(ExprFunc::Exp, {expr_mul({expr_num(-1000), sym("x")})}), {}));
    // The check names a symbol that no input or output provides, so it cannot be evaluated.
    m.procedures.push_back(non_native("plain_broken_check", root, {{sym("y"), sym("nowhere")}}));
    // log(0) on both sides: -inf against -inf, a difference that is no number.
    const ExprNode log_zero_y = expr_call(ExprFunc::Log, {expr_add({sym("y"), expr_mul({expr_num(-1), sym("y")})})});
    const ExprNode log_zero_x = expr_call(ExprFunc::Log, {expr_add({sym("x"), expr_mul({expr_num(-1), sym("x")})})});
    // The NaN equation comes first, while the squares check that follows it would pass.
    m.procedures.push_back(non_native("plain_nan_check", root, {{log_zero_y, log_zero_x}, squares}));
    Procedure no_expr = non_native("plain_no_expr", root, {});
    // Leaves the only output with no expression to compute it from, which compute reports as a
    // defect.
    no_expr.outputs[0].expr.reset();
    m.procedures.push_back(no_expr);
    // A relation with a key and nothing else, so every quantity counts as given.
    Relation r;
    r.key = "ohms_law";
    m.relations.push_back(r);
    // The model's run hook; a model without one makes native runs a defect.
    m.run = fake_runner;
    return m;
  }();
  return model;
}

struct ComputeCase {
  const char* what;
  const char* key;
  RequestInputs inputs;
  const char* outcome;
  const char* message;
  const char* si = "";    // the si list, "symbol=value" each
  const char* seen = "";  // the mixed runner's view of the run map
};

// Messages shared by several cases.
const char* const NEEDS_RB =
    "elx_555_astable needs RB (resistor from discharge to threshold/trigger). Example: solve('elx_555_astable', "
    "RA='1000 ohm', RB='10000 ohm', C='1e-05 F').";
const char* const CHECK_FAILED = "I computed a value but it did not pass the checks, so I am not showing it.";
const char* const DEFECT =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";

// The cases are grouped by the stage that decides them. The table itself shows this order: UTF-8
// checks, undeclared names, each input's coercion, missing inputs, whole numbers and conditions,
// the run, then the output checks. An undeclared name wins over an unreadable value, and a refused
// input wins over a missing one.
const std::vector<ComputeCase>& compute_cases() {
  // Some worked values: 10uF becomes 9.999999999999999e-06, one rounding away from 1e-05. "1 000"
  // reads as 1000 for an integer, and JSON true gives k=1.0. "inf" and "1/0" are refused as plain
  // numbers. With repeated names the last value counts, yet a bad first value is refused before
  // the repeat is seen.
  static const std::vector<ComputeCase> cases = {
      // Which capability is meant.
      {"unknown key", "elx_555", {}, "INVALID_INPUT", "unknown capability 'elx_555'"},
      {"key differs in case", "ELX_555_ASTABLE", {}, "INVALID_INPUT", "unknown capability 'ELX_555_ASTABLE'"},
      // A relation without symbols: nothing is left to compute.
      {"relation key takes the formula path", "ohms_law", {}, "INVALID_INPUT",
       "every quantity of ohms_law is given; leave out the one to compute (or pass target=)."},
      // Texts from outside are refused unless they are UTF-8, before anything reads or quotes them.
      {"text input that is no UTF-8", "elx_555_astable", {{"RA", T("1 kohm")}, {"RB", T("\xfd" "e kohm")}},
       "INVALID_INPUT", "RB: the text is not valid UTF-8."},
      {"name that is no UTF-8", "elx_555_astable", {{"R\xC3", T("1 kohm")}}, "INVALID_INPUT",
       "an input name is not valid UTF-8."},
      {"key that is no UTF-8", "elx_555\xE2\x82", {}, "INVALID_INPUT", "the capability key is not valid UTF-8."},
      {"vector text that is no UTF-8", "elx_mixed", {{"v", InputValue::from_text(std::string("\xfd\x65\0", 3))}},
       "INVALID_INPUT", "v: the text is not valid UTF-8."},
      // Undeclared names stop the request before anything else is judged.
      {"undeclared name with required inputs missing", "elx_555_astable", {{"RA", T("1 kohm")}, {"zz", T("3")}},
       "INVALID_INPUT",
       "'zz' is not an input of elx_555_astable. It takes: RA (resistor from Vcc to the discharge pin), RB (resistor "
       "from discharge to threshold/trigger), C (timing capacitor)."},
      {"undeclared name before an unreadable one", "elx_555_astable", {{"ra", T("1 kohm")}, {"RA", T("abc")}},
       "INVALID_INPUT",
       "'ra' is not an input of elx_555_astable. It takes: RA (resistor from Vcc to the discharge pin), RB (resistor "
       "from discharge to threshold/trigger), C (timing capacitor)."},
      // Quantities against their declared kind.
      {"quantities in SI", "elx_555_astable", {{"RA", T("1 kohm")}, {"RB", T(" 2.2e3ohm ")}, {"C", T("10uF")}},
       "SOLVED", "", "RA=1000.0 RB=2200.0 C=9.999999999999999e-06"},
      {"plain values take the kind's unit", "elx_555_astable", {{"RA", I(1000)}, {"RB", T("1000")}, {"C", F(2.5)}},
       "SOLVED", "", "RA=1000.0 RB=1000.0 C=2.5"},
      {"unit of another dimension", "elx_555_astable", {{"RA", T("10 uF")}}, "INVALID_INPUT",
       "RA is a resistance: its unit must be like ohm, not 'uF'."},
      {"kind name with underscores", "elx_mixed", {{"dT", T("3 V")}}, "INVALID_INPUT",
       "dT is a temperature difference: its unit must be like K, not 'V'."},
      {"unreadable number", "elx_555_astable", {{"RA", T("abc")}}, "INVALID_INPUT",
       "cannot read RA='abc': give a number and a unit of resistance (e.g. '3 ohm')."},
      {"unreadable unit", "elx_555_astable", {{"RA", T("3 furlongs")}}, "INVALID_INPUT",
       "cannot read RA='3 furlongs': give a number and a unit of resistance (e.g. '3 ohm')."},
      {"dangling exponent is read as a unit", "elx_555_astable", {{"RA", T("2e")}}, "INVALID_INPUT",
       "cannot read RA='2e': give a number and a unit of resistance (e.g. '3 ohm')."},
      {"JSON value for a quantity", "elx_555_astable", {{"RA", J("true")}}, "INVALID_INPUT",
       "cannot read RA=True: give a number and a unit of resistance (e.g. '3 ohm')."},
      {"temperature takes the offset, a difference does not", "elx_mixed",
       {{"Vp", T("5 V")}, {"mode", T("half-wave")}, {"T", T("25 degC")}, {"dT", T("5 degC")}}, "SOLVED", "",
       "Vp=5.0 T=298.15 dT=5.0", "T=298.15 Vp=5.0 dT=5.0 mode='half-wave'"},
      // Plain numbers.
      {"plain number forms", "elx_mixed",
       {{"Vp", T("5 V")}, {"mode", T("half-wave")}, {"n", T("3/4")}, {"k", T("1 000")}}, "SOLVED", "",
       "Vp=5.0 n=0.75 k=1000.0", "Vp=5.0 k=1000.0 mode='half-wave' n=0.75"},
      {"exponent and true", "elx_mixed", {{"Vp", I(5)}, {"mode", T("half-wave")}, {"n", T("-1e3")}, {"k", J("true")}},
       "SOLVED", "", "Vp=5.0 n=-1000.0 k=1.0", "Vp=5.0 k=1.0 mode='half-wave' n=-1000.0"},
      {"wrapped JSON number and string", "elx_mixed",
       {{"Vp", I(1)}, {"mode", T("half-wave")}, {"n", J("\"3/4\"")}, {"k", J("2")}}, "SOLVED", "",
       "Vp=1.0 n=0.75 k=2.0", "Vp=1.0 k=2.0 mode='half-wave' n=0.75"},
      {"quotient by zero", "elx_mixed", {{"n", T("1/0")}}, "INVALID_INPUT", "n='1/0' is not a number."},
      {"quotient by minus zero", "elx_mixed", {{"n", T("1/-0.0")}}, "INVALID_INPUT", "n='1/-0.0' is not a number."},
      {"quotient of words", "elx_mixed", {{"n", T("x/2")}}, "INVALID_INPUT", "n='x/2' is not a number."},
      {"a word", "elx_mixed", {{"n", T("x")}}, "INVALID_INPUT", "n='x' is not a number."},
      {"infinity is a word here", "elx_mixed", {{"n", T("inf")}}, "INVALID_INPUT", "n='inf' is not a number."},
      {"quotient of no number", "elx_mixed", {{"n", T("nan/1")}}, "INVALID_INPUT", "n='nan/1' is not a number."},
      {"quotient of an infinity", "elx_mixed", {{"n", T("inf/1")}}, "INVALID_INPUT", "n='inf/1' is not a number."},
      {"quotient by an infinity", "elx_mixed", {{"n", T("1/Infinity")}}, "INVALID_INPUT",
       "n='1/Infinity' is not a number."},
      {"quotient of overflowing parts", "elx_mixed", {{"n", T("1e999/1e999")}}, "INVALID_INPUT",
       "n='1e999/1e999' is not a number."},
      {"a number with a unit", "elx_mixed", {{"n", T("3 kg")}}, "INVALID_INPUT", "n='3 kg' is not a number."},
      {"a non-ASCII letter", "elx_mixed", {{"n", T("3\u00b5")}}, "INVALID_INPUT", "n='3\u00b5' is not a number."},
      {"only blanks", "elx_mixed", {{"n", T(" \u2003\t")}}, "INVALID_INPUT", "n=' \u2003\\t' is not a number."},
      {"null", "elx_mixed", {{"n", J("null")}}, "INVALID_INPUT", "n=None is not a number."},
      {"a list", "elx_mixed", {{"n", J("[1, \"a\"]")}}, "INVALID_INPUT", "n=[1, 'a'] is not a number."},
      // Other declared types.
      {"choice is coerced", "elx_mixed", {{"mode", T(" Full-Wave ")}, {"Vp", T("5V")}}, "SOLVED", "", "Vp=5.0",
       "Vp=5.0 mode='full-wave'"},
      {"choice refused with its message", "elx_mixed", {{"mode", T("half wave")}}, "INVALID_INPUT",
       "mode: one of half-wave, full-wave; got 'half wave'."},
      {"vector of the wrong shape", "elx_mixed", {{"v", I(5)}}, "INVALID_INPUT", "v: expected a vector, got 5."},
      {"vector entry refused", "elx_mixed", {{"v", T("1, x")}}, "INVALID_INPUT", "v: 'x' is not a number."},
      {"vector reaches the runner", "elx_mixed", {{"Vp", T("5V")}, {"mode", T("half-wave")}, {"v", T("1 2 3")}},
       "SOLVED", "", "Vp=5.0", "Vp=5.0 mode='half-wave' v=vector of 3"},
      {"only choices on a non-native procedure", "plain_root", {{"x", I(4)}, {"v", T("1 2")}}, "INVALID_INPUT",
       "v: a vector input is not supported by this build."},
      {"choice on a non-native procedure", "plain_root", {{"mode", T("principal")}, {"x", I(4)}}, "SOLVED", "",
       "x=4.0"},
      // Missing inputs.
      {"missing required input", "elx_555_astable", {{"RA", T("1 kohm")}, {"C", T("1 uF")}}, "NEEDS_INPUT", NEEDS_RB},
      {"missing inputs in declared order", "elx_mixed", {{"n", I(2)}}, "NEEDS_INPUT",
       "elx_mixed needs Vp, mode (peak voltage; rectifier circuit). Example: solve('elx_mixed', Vp='5 V', "
       "mode='half-wave')."},
      {"a refused input is reported before missing ones", "elx_555_astable", {{"C", T("1 ohm")}}, "INVALID_INPUT",
       "C is a capacitance: its unit must be like F, not 'ohm'."},
      // Repeated names: the last value counts, the first place is kept.
      {"repeated quantity", "elx_555_astable",
       {{"RA", T("1 kohm")}, {"RB", T("10 kohm")}, {"RA", T("2 kohm")}, {"C", T("10 uF")}}, "SOLVED", "",
       "RA=2000.0 RB=10000.0 C=9.999999999999999e-06"},
      {"repeated choice", "elx_mixed", {{"mode", T("half-wave")}, {"Vp", I(1)}, {"mode", T("full-wave")}}, "SOLVED",
       "", "Vp=1.0", "Vp=1.0 mode='full-wave'"},
      {"a repeat does not mend a bad first value", "elx_555_astable", {{"RA", T("abc")}, {"RA", T("1 kohm")}},
       "INVALID_INPUT", "cannot read RA='abc': give a number and a unit of resistance (e.g. '3 ohm')."},
      // Whole numbers and conditions.
      {"integer kind must be whole", "elx_mixed", {{"Vp", I(1)}, {"mode", T("half-wave")}, {"k", T("2.5")}},
       "INVALID_INPUT", "mixed inputs: k must be a whole number.", "Vp=1.0 k=2.5"},
      {"condition does not hold", "plain_root", {{"x", T("0")}}, "INVALID_INPUT",
       "plain root: the condition x != 0 does not hold for these inputs.", "x=0.0"},
      // The run and its outcome.
      {"procedure's input error", "elx_555_astable", {{"RA", T("-1 ohm")}, {"RB", I(1)}, {"C", I(1)}},
       "INVALID_INPUT", "555 timer astable: frequency and duty cycle: RA, RB and C must be a positive number.",
       "RA=-1.0 RB=1.0 C=1.0"},
      {"no answer", "elx_no_answer", {{"RA", I(1)}, {"RB", I(1)}, {"C", I(1)}}, "INTERNAL_ERROR", DEFECT},
      {"residual just above the limit", "elx_drifting", {{"RA", I(1)}, {"RB", I(1)}, {"C", I(1)}}, "INTERNAL_ERROR",
       CHECK_FAILED, "RA=1.0 RB=1.0 C=1.0"},
      // Outputs from expressions.
      {"output from its expression", "plain_root", {{"x", I(4)}}, "SOLVED", "", "x=4.0"},
      {"complex output", "plain_root", {{"x", I(-4)}}, "INVALID_INPUT",
       "plain root: y has no real value for these inputs.", "x=-4.0"},
      {"output underflows", "plain_decay", {{"x", I(1)}}, "INVALID_INPUT",
       "plain root: with these inputs, y comes out at about 1e-435, smaller than the smallest number this program "
       "can represent (about 1e-308): it is effectively zero.",
       "x=1.0"},
      {"output beyond the range, as for a native procedure", "plain_decay", {{"x", I(-1)}}, "INVALID_INPUT",
       "plain root: these values are outside the range that this computation can handle.", "x=-1.0"},
      {"equations disagree", "plain_root_off", {{"x", I(4)}}, "INTERNAL_ERROR", CHECK_FAILED, "x=4.0"},
      {"equation cannot be evaluated", "plain_broken_check", {{"x", I(4)}}, "INTERNAL_ERROR", CHECK_FAILED, "x=4.0"},
      {"equation whose sides do not compare fails, however well the others agree", "plain_nan_check", {{"x", I(4)}},
       "INTERNAL_ERROR", CHECK_FAILED, "x=4.0"},
      {"output without expression", "plain_no_expr", {{"x", I(4)}}, "INTERNAL_ERROR", DEFECT},
  };
  return cases;
}

std::string seen_of(const ComputeResult& r) {
  // Returns the runner's echo from the "seen" output when it is a string; otherwise it returns
  // empty text.
  for (const OutputValue& v : r.values)
    if (v.symbol == "seen" && v.value.is_string()) return v.value.as_string();
  return "";
}

TEST(ComputeRequest, EveryOutcomeIsWordedExactly) {
  // Every case runs without a target.
  for (const ComputeCase& c : compute_cases()) {
    SCOPED_TRACE(c.what);
    ComputeResult r = compute(test_model(), c.key, c.inputs, std::nullopt);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(si_text(r.si), c.si);
    EXPECT_EQ(seen_of(r), c.seen);
  }
}

// For a procedure the target is ignored: the result still targets the primary f, with the same
// values.
TEST(ComputeRequest, TargetOfAProcedureChangesNothing) {
  const RequestInputs inputs = {{"RA", T("1 kohm")}, {"RB", T("10 kohm")}, {"C", T("10 uF")}};
  ComputeResult plain = compute(test_model(), "elx_555_astable", inputs, std::nullopt);
  ComputeResult targeted = compute(test_model(), "elx_555_astable", inputs, "t_high");
  EXPECT_EQ(targeted.target, plain.target);
  EXPECT_EQ(targeted.target, "f");
  EXPECT_EQ(targeted.value, plain.value);
  EXPECT_EQ(targeted.values, plain.values);
  // A target is text from outside too.
  ComputeResult broken = compute(test_model(), "ohms_law", {}, "V\xfd");
  EXPECT_EQ(broken.outcome, "INVALID_INPUT");
  EXPECT_EQ(broken.message, "the target is not valid UTF-8.");
}

TEST(ComputeRequest, SolvedProcedureCarriesPrimaryAndRecords) {
  const RequestInputs inputs = {{"RA", T("1 kohm")}, {"RB", T("10 kohm")}, {"C", T("10 uF")}};
  // The value is f, i.e. RA + RB + C in SI. given_inputs keep the declared order and the unit of
  // each input's kind.
  ComputeResult r = compute(test_model(), "elx_555_astable", inputs, std::nullopt);
  ASSERT_EQ(r.outcome, "SOLVED");
  // 10 uF is 10 x 1e-06 in SI, one rounding away from 1e-05.
  EXPECT_EQ(r.value, 1000.0 + 10000.0 + 9.999999999999999e-06);
  EXPECT_EQ(r.unit, "Hz");
  EXPECT_EQ(r.phrase, "output high time");
  EXPECT_EQ(r.name, "555 timer astable: frequency and duty cycle");
  ASSERT_EQ(r.given_inputs.size(), 3u);
  EXPECT_EQ(r.given_inputs[2].symbol, "C");
  EXPECT_EQ(r.given_inputs[2].unit, "F");
  EXPECT_EQ(r.given_inputs[2].value, 9.999999999999999e-06);

  // A text primary still solves, but leaves the numeric value empty.
  ComputeResult text = compute(test_model(), "elx_text_primary", inputs, std::nullopt);
  EXPECT_EQ(text.outcome, "SOLVED");
  EXPECT_FALSE(text.value.has_value());
}

TEST(ComputeRequest, TextInputsBecomeGivenRecords) {
  // mode comes first in the request, yet the records follow the declared order, Vp then mode. A
  // choice is stored as lower-case text with a NaN value.
  const RequestInputs inputs = {{"mode", T("FULL-WAVE")}, {"Vp", T("5 V")}};
  ComputeResult r = compute(test_model(), "elx_mixed", inputs, std::nullopt);
  ASSERT_EQ(r.outcome, "SOLVED");
  ASSERT_EQ(r.given_inputs.size(), 2u);
  EXPECT_EQ(r.given_inputs[0].symbol, "Vp");
  EXPECT_EQ(r.given_inputs[0].unit, "V");
  EXPECT_EQ(r.given_inputs[1].symbol, "mode");
  EXPECT_EQ(r.given_inputs[1].text, "full-wave");
  EXPECT_TRUE(std::isnan(r.given_inputs[1].value));
}

TEST(ComputeRequest, NonNativeOutputIsRoundTripped) {
  // "-0/1" is minus zero, which equals 0, so the condition x != 0 fails.
  ComputeResult r = compute(test_model(), "plain_root", {{"x", T("-0/1")}}, std::nullopt);
  EXPECT_EQ(r.message, "plain root: the condition x != 0 does not hold for these inputs.");
  // sqrt(6.25) is exactly 2.5, so the JSON output is the number text "2.5".
  r = compute(test_model(), "plain_root", {{"x", T("6.25")}}, std::nullopt);
  ASSERT_EQ(r.outcome, "SOLVED");
  EXPECT_EQ(r.value, 2.5);
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_EQ(r.values[0].value, json_number("2.5"));
  EXPECT_EQ(r.unit, "");
}

TEST(ComputeRequest, NoRunnerIsADefect) {
  // A model with no kinds and no run hook.
  Model m;
  m.procedures = {astable("elx_555_astable")};
  ComputeResult r = compute(m, "elx_555_astable", {{"RA", I(1)}, {"RB", I(1)}, {"C", I(1)}}, std::nullopt);
  EXPECT_EQ(r.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(r.message, DEFECT);
  // Without kinds, quantities are plain numbers.
  r = compute(m, "elx_555_astable", {{"RA", T("1 kohm")}}, std::nullopt);
  EXPECT_EQ(r.message, "RA='1 kohm' is not a number.");
}

struct SplitCase {
  InputValue value;
  const char* expected;  // "number unit", or "none"
};

// Uses "ohm" as the default unit. The number comes first and the rest, trimmed of blanks, is the
// unit, so a bare number takes ohm. "2e" gives 2 with unit "e", because a dangling exponent is not
// part of the number, and 1e400 overflows to inf. Empty or blank text, a sign or point alone,
// leading words and JSON true or null give none. Integers and floats take the default unit.
TEST(SplitQuantity, NumberThenUnitText) {
  const SplitCase cases[] = {
      {T("3 kV"), "3.0 kV"},       {T("3kV"), "3.0 kV"},         {T("-1.5e-3 A"), "-0.0015 A"},
      {T("12"), "12.0 ohm"},       {T(" \u00a0+.5 \u2003"), "0.5 ohm"}, {T("5. V"), "5.0 V"},
      {T("2e"), "2.0 e"},          {T("2e+"), "2.0 e+"},         {T("1E5V"), "100000.0 V"},
      {T("1e400 V"), "inf V"},     {T("7 k ohm "), "7.0 k ohm"}, {T(""), "none"},
      {T(" \u2003"), "none"},      {T("+"), "none"},             {T("."), "none"},
      {T(".e3"), "none"},          {T("kV"), "none"},            {T("inf"), "none"},
      {I(-7), "-7.0 ohm"},         {F(2.5), "2.5 ohm"},          {J("true"), "none"},
      {J("null"), "none"},
  };
  for (const SplitCase& c : cases) {
    std::optional<Quantity> q = split_quantity(c.value, "ohm");
    std::string got = q ? float_repr(q->number) + " " + q->unit : "none";
    EXPECT_EQ(got, c.expected) << input_value_repr(c.value);
  }
}

struct DecimalCase {
  const char* text;
  const char* expected;  // float_repr of the result, or "none"
};

// Only the whole text is accepted: a surrounding blank, an underscore, a comma, a doubled sign or
// hex all give none. inf, infinity and nan are matched in any case. Overflow gives a signed
// infinity and underflow a signed zero.
TEST(StandardDecimal, WholeTextOrNothing) {
  const DecimalCase cases[] = {
      {"5", "5.0"},      {"+5.", "5.0"},        {"-.5", "-0.5"},     {"007.25", "7.25"},
      {"1E-3", "0.001"}, {"1e+3", "1000.0"},    {"0.1", "0.1"},      {"1e999", "inf"},
      {"-1e999", "-inf"}, {"1e-999", "0.0"},    {"-1e-999", "-0.0"}, {"INF", "inf"},
      {"-Infinity", "-inf"}, {"nAn", "nan"},    {"", "none"},        {"+", "none"},
      {".", "none"},     {"1e", "none"},        {"1e+", "none"},     {" 1", "none"},
      {"1 ", "none"},    {"1_000", "none"},     {"1,5", "none"},     {"--1", "none"},
      {"infinit", "none"}, {"0x10", "none"},    {"1.2.3", "none"},   {"e5", "none"},
  };
  for (const DecimalCase& c : cases) {
    std::optional<double> x = parse_standard_decimal(c.text);
    EXPECT_EQ(x ? float_repr(*x) : std::string("none"), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace veltra
