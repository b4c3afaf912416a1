/*
 * Checks how the engine builds ComputeResult values: plain outcomes, unreadable inputs, procedure
 * input errors, units looked up by quantity kind, output value lists, and solved results with
 * their residual check, primary value and given inputs. A five-kind test model and a procedure
 * shaped like the 555 astable feed most tests. solve_with fixes the SI inputs so that each case
 * varies only the output values, the residual or the procedure. expect_bare checks that failure
 * results carry none of the fields a solved run fills. The unreadable-input cases come from a
 * JSON-lines data file: each line is decoded into a value, a kind and a name, and its message is
 * compared with the line's expected text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coerce/coerce.h"
#include "engine/result.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra {
namespace {

// Infinity and a quiet NaN feed the residual cases, and NaN is also the value a text input carries
// in given_inputs.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
// The exact message internal_error_result is expected to carry, compared whole.
const std::string INTERNAL_ERROR_TEXT =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";
// Message a solved run carries when its residual fails the check; the outcome is then
// INTERNAL_ERROR.
const std::string FAILED_CHECK_TEXT = "I computed a value but it did not pass the checks, so I am not showing it.";

// Five kinds with their units. The "number" kind uses unit "1", which unit_of_kind reports as
// empty. No kind exists for voltage or for any capitalised name, so those lookups fall through to
// empty.
Model test_model() {
  Model m;
  for (auto [name, unit] : {std::pair{"resistance", "ohm"}, {"capacitance", "F"}, {"frequency", "Hz"},
                            {"time", "s"}, {"number", "1"}}) {
    // Only name and unit are set; the other two members stay empty and false.
    m.kinds.emplace(name, QuantityKind{name, unit, {}, false});
  }
  return m;
}

// Builds an input spec whose type defaults to empty; only the astable's mode input sets it, to
// "choice".
InputSpec input(std::string symbol, std::string kind, std::string type = "") {
  InputSpec s;
  s.symbol = std::move(symbol);
  s.kind = std::move(kind);
  s.type = std::move(type);
  return s;
}

// Shaped like the 555 astable: the primary f is not the first output.
Procedure astable() {
  Procedure p;
  p.key = "elx_555_astable";
  p.name = "555 timer astable: frequency and duty cycle";
  p.method = "t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)";
  p.primary = "f";
  // mode is the one input a test gives as text. The three numeric inputs are resistances and a
  // capacitance, and their units fill given_inputs.
  p.inputs = {input("RA", "resistance"), input("RB", "resistance"), input("C", "capacitance"),
              input("mode", "number", "choice")};
  // Output order matters. The first output's description becomes the result phrase. The repeated f
  // at the end, of kind time, must lose to the earlier frequency declaration when units are looked
  // up.
  p.outputs = {{"t_high", "time", "output high time", std::nullopt},
               {"t_low", "time", "output low time", std::nullopt},
               {"f", "frequency", "oscillation frequency", std::nullopt},
               {"duty", "number", "duty cycle", std::nullopt},
               {"f", "time", "a later declaration of f", std::nullopt}};
  // Two assumptions; solved results copy them, and the residual test counts them.
  p.assumptions = {"thresholds Vcc/3 and 2Vcc/3", "ideal comparator"};
  p.native = true;
  return p;
}

// Checks that a result has no value, unit or target, and empty lists and texts. solved_for is
// checked by each caller, since procedure input errors do set it.
void expect_bare(const ComputeResult& r) {
  EXPECT_FALSE(r.value);
  EXPECT_FALSE(r.unit);
  EXPECT_FALSE(r.target);
  EXPECT_TRUE(r.si.empty());
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(r.phrase, "");
  EXPECT_TRUE(r.assumptions.empty());
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.equation, "");
  EXPECT_TRUE(r.given_inputs.empty());
}

TEST(ComputeResult, PlainOutcomesCarryOnlyOutcomeAndMessage) {
  // A plain outcome passes its message through unchanged, and the outcome constant reads as its
  // upper-case name.
  ComputeResult r = outcome_result(OUTCOME_NEEDS_INPUT, "elx_x needs RB (resistor).");
  EXPECT_EQ(r.outcome, "NEEDS_INPUT");
  EXPECT_EQ(r.message, "elx_x needs RB (resistor).");
  EXPECT_FALSE(r.solved_for);
  expect_bare(r);

  ComputeResult e = internal_error_result();
  EXPECT_EQ(e.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(e.message, INTERNAL_ERROR_TEXT);
  EXPECT_FALSE(e.solved_for);
  expect_bare(e);
}

// Each data-file value is a two-item array of a variant tag and a payload. "t" is text and "i" a
// 64-bit integer. "f" is a float written as text, so that nan, which JSON has no number for, can
// be carried. Any other tag hands the payload over as a JSON value.
InputValue decode_input(const JsonValue& v) {
  const std::string& variant = v.items()[0].as_string();
  const JsonValue& payload = v.items()[1];
  if (variant == "t") return InputValue::from_text(payload.as_string());
  if (variant == "i") return InputValue::from_int(*payload.if_i64());
  if (variant == "f") {
    const std::string& text = payload.as_string();
    return InputValue::from_float(text == "nan" ? NAN_VALUE : *json_number_to_f64(text));
  }
  return InputValue::from_json(payload);
}

// Lines of result_cannot_read.jsonl (gen_result_cannot_read.py): the value quoted as the
// scripting language writes it, the kind's name with blanks for underscores, its unit.
TEST(ComputeResult, UnreadableQuantityQuotesValueKindAndUnit) {
  // The data directory comes from the VELTRA_TEST_DATA macro; a missing file stops the test
  // instead of passing with zero cases.
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/result_cannot_read.jsonl");
  ASSERT_TRUE(in);
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank lines, such as a trailing newline, are skipped.
    if (line.empty()) continue;
    JsonResult<JsonValue> c = parse_json_text(line);
    ASSERT_TRUE(c.ok()) << line;
    const std::string& kind_name = c->find("kind")->as_string();
    const QuantityKind kind{kind_name, c->find("unit")->as_string(), {}, false};
    // The kind is built from the line's kind and unit alone, so the expected message depends only
    // on the value, the kind name, the unit and the name field.
    ComputeResult r = cannot_read_result(decode_input(*c->find("value")), kind, c->find("name")->as_string());
    EXPECT_EQ(r.outcome, "INVALID_INPUT") << line;
    EXPECT_EQ(r.message, c->find("expect")->as_string()) << line;
    EXPECT_FALSE(r.solved_for);
    expect_bare(r);
    ++cases;
  }
  // Guards against a file that exists but holds no cases.
  EXPECT_GT(cases, 0);
}

// The message is the procedure's name, a colon, then the reason with a full stop added. The SI
// list is kept and solved_for names the primary, but target and name stay empty.
TEST(ComputeResult, ProcedureInputErrorNamesProcedureAndKeepsSiButNoName) {
  const SiList si = {{"RA", 1000.0}, {"C", 1e-5}};
  ComputeResult r = invalid_input_result(astable(), si, "RA, RB and C must be a positive number");
  EXPECT_EQ(r.outcome, "INVALID_INPUT");
  EXPECT_EQ(r.message,
            "555 timer astable: frequency and duty cycle: RA, RB and C must be a positive number.");
  EXPECT_EQ(r.si, si);
  EXPECT_EQ(r.solved_for, "f");
  EXPECT_FALSE(r.target);
  EXPECT_EQ(r.name, "");
  EXPECT_FALSE(r.value);
  EXPECT_FALSE(r.unit);
  EXPECT_TRUE(r.assumptions.empty());
}

TEST(ComputeResult, UnitOfKindIsEmptyForPlainNumbersAndUnknownKinds) {
  const Model model = test_model();
  // Lookup is exact and case-sensitive, so Resistance misses resistance. The dimensionless unit
  // "1" is shown as empty, and an unknown or empty kind gives empty as well.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"resistance", "ohm"}, {"frequency", "Hz"}, {"number", ""},  // the pack's "number" kind has unit "1"
      {"Resistance", ""},    {"voltage", ""},     {"", ""},
  };
  for (auto [kind, unit] : cases) EXPECT_EQ(unit_of_kind(model, kind), unit) << kind;
  // A model with no kinds gives empty for every kind.
  EXPECT_EQ(unit_of_kind(Model{}, "resistance"), "");
}

TEST(ComputeResult, OutputValuesKeepRunOrderWithUnitOfFirstDeclaration) {
  // Outputs in run order, including a duplicate f and a name the procedure never declares.
  const std::vector<std::pair<std::string, JsonValue>> outputs = {
      {"f", json_number("1e3")}, {"duty", json_number("0.5")}, {"t_high", json_string("x")},
      {"extra", json_null()},    {"f", json_int(7)}};
  // Order and duplicates are kept as the run gave them. Each unit comes from the first declaration
  // of that symbol, so both f values take Hz, not the later time unit s. duty's kind is number, so
  // its unit is empty, and the undeclared extra gets empty too.
  std::vector<OutputValue> values = build_output_values(outputs, astable(), test_model());
  const std::vector<OutputValue> expected = {{"f", json_number("1e3"), "Hz"},
                                             {"duty", json_number("0.5"), ""},
                                             {"t_high", json_string("x"), "s"},
                                             {"extra", json_null(), ""},
                                             {"f", json_int(7), "Hz"}};
  EXPECT_EQ(values, expected);
}

// Solves the astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 µF, given in that order with no
// text inputs. Each test then varies only the output values, the residual and the procedure.
ComputeResult solve_with(std::vector<OutputValue> values, double residual, const Procedure& p = astable()) {
  const Model model = test_model();
  const SiList si = {{"RA", 1000.0}, {"RB", 10000.0}, {"C", 1e-5}};
  const TextMap<double> si_map = {{"RA", 1000.0}, {"RB", 10000.0}, {"C", 1e-5}};
  return build_solved_result(p, std::move(values), si, {"RA", "RB", "C"}, residual, si_map, {}, model);
}

// Consistent with the method text: t_high = ln2 × 11000 × 1e-5 ≈ 0.0762 s, t_low = ln2 × 10000 ×
// 1e-5 ≈ 0.0693 s, f = 1/(0.0762 + 0.0693) ≈ 6.87 Hz, and duty = 0.0762/0.1455 ≈ 0.5238.
const std::vector<OutputValue> ASTABLE_VALUES = {{"t_high", json_number("0.0762"), "s"},
                                                 {"t_low", json_number("0.0693"), "s"},
                                                 {"f", json_number("6.87"), "Hz"},
                                                 {"duty", json_number("0.5238"), ""}};

// value and unit come from the primary f, while phrase is the description of the first declared
// output, t_high, not of f.
TEST(ComputeResult, SolvedRunReportsPrimaryWithPhraseOfFirstOutput) {
  ComputeResult r = solve_with(ASTABLE_VALUES, 0.0);
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(r.value, 6.87);
  EXPECT_EQ(r.unit, "Hz");
  EXPECT_EQ(r.solved_for, "f");
  EXPECT_EQ(r.target, "f");
  EXPECT_EQ(r.si, (SiList{{"RA", 1000.0}, {"RB", 10000.0}, {"C", 1e-5}}));
  EXPECT_EQ(r.values, ASTABLE_VALUES);
  EXPECT_EQ(r.phrase, "output high time");
  EXPECT_EQ(r.assumptions, astable().assumptions);
  EXPECT_EQ(r.name, "555 timer astable: frequency and duty cycle");
  EXPECT_EQ(r.equation, "t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)");
}

struct ResidualCase {
  double residual;
  bool accepted;
};

// The bound is inclusive. A residual up to 1e-9 passes, including -0.0 and the double just below
// 1e-9; the next double above it, infinity and NaN all fail. A failed check clears value and
// values and sets INTERNAL_ERROR with FAILED_CHECK_TEXT. Unit, target, inputs, phrase and
// assumptions stay.
TEST(ComputeResult, ResidualAboveOneInBillionOrNaNWithholdsTheAnswer) {
  const ResidualCase cases[] = {
      {0.0, true},
      {-0.0, true},
      {1e-9, true},
      {std::nextafter(1e-9, 0.0), true},
      {std::nextafter(1e-9, INF), false},
      {1e-8, false},
      {INF, false},
      {NAN_VALUE, false},
  };
  for (const ResidualCase& c : cases) {
    // SCOPED_TRACE prints the residual with any failure, since one loop covers every case.
    SCOPED_TRACE(c.residual);
    ComputeResult r = solve_with(ASTABLE_VALUES, c.residual);
    if (c.accepted) {
      EXPECT_EQ(r.outcome, "SOLVED");
      EXPECT_EQ(r.message, "");
      EXPECT_EQ(r.value, 6.87);
      EXPECT_EQ(r.values.size(), 4u);
    } else {
      EXPECT_EQ(r.outcome, "INTERNAL_ERROR");
      EXPECT_EQ(r.message, FAILED_CHECK_TEXT);
      EXPECT_FALSE(r.value);
      EXPECT_TRUE(r.values.empty());
    }
    // What the answer rests on is kept either way.
    EXPECT_EQ(r.unit, "Hz");
    EXPECT_EQ(r.solved_for, "f");
    EXPECT_EQ(r.target, "f");
    EXPECT_EQ(r.si.size(), 3u);
    EXPECT_EQ(r.phrase, "output high time");
    EXPECT_EQ(r.assumptions.size(), 2u);
    EXPECT_EQ(r.name, "555 timer astable: frequency and duty cycle");
    EXPECT_EQ(r.given_inputs.size(), 3u);
  }
}

struct PrimaryCase {
  const char* what;
  std::vector<OutputValue> values;
  std::optional<double> value;
};

// The primary value is read only from the first output named f, and only when it is a number that
// fits a finite double. An integer -3 becomes -3.0; 1e400 overflows to infinity and is dropped;
// 1e-400 underflows to 0.0 and is kept. Text, lists, null and booleans give no value, even when a
// later f is numeric. In every case the outcome stays SOLVED and values stays as given.
TEST(ComputeResult, PrimaryValueOnlyFromFirstFiniteNumber) {
  const PrimaryCase cases[] = {
      {"number", {{"f", json_number("1.5"), "Hz"}}, 1.5},
      {"integer text", {{"f", json_int(-3), "Hz"}}, -3.0},
      {"first of two", {{"f", json_number("2"), "Hz"}, {"f", json_number("3"), "Hz"}}, 2.0},
      {"first is text", {{"f", json_string("2"), "Hz"}, {"f", json_number("3"), "Hz"}}, std::nullopt},
      {"text", {{"f", json_string("1.5"), "Hz"}}, std::nullopt},
      {"list", {{"f", json_array({json_number("1")}), "Hz"}}, std::nullopt},
      {"null", {{"f", json_null(), "Hz"}}, std::nullopt},
      {"bool", {{"f", json_bool(true), "Hz"}}, std::nullopt},
      {"overflows", {{"f", json_number("1e400"), "Hz"}}, std::nullopt},
      {"underflows", {{"f", json_number("1e-400"), "Hz"}}, 0.0},
      {"absent", {{"t_high", json_number("1"), "s"}}, std::nullopt},
      {"no outputs", {}, std::nullopt},
  };
  for (const PrimaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    ComputeResult r = solve_with(c.values, 0.0);
    EXPECT_EQ(r.outcome, "SOLVED");
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.values, c.values);
  }
}

// The primary gain is absent from an empty output list, yet value still comes from the run's gain
// output. unit is present but empty, and phrase is empty because there is no first output.
TEST(ComputeResult, UndeclaredPrimaryAndNoOutputsGiveEmptyUnitAndPhrase) {
  Procedure p = astable();
  p.primary = "gain";
  p.outputs.clear();
  ComputeResult r = solve_with({{"gain", json_number("2"), ""}}, 0.0, p);
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_EQ(r.value, 2.0);
  EXPECT_EQ(r.unit, "");  // present, though empty
  EXPECT_EQ(r.solved_for, "gain");
  EXPECT_EQ(r.phrase, "");
}

// given_inputs lists each numeric input in the given-names order (C, zz, RA), each with the unit
// of its procedure input kind; zz is never declared, so its unit is empty. Each text input
// follows, with NaN as its value and its text. RB is declared but not given, so it is absent. The
// SI list passed in is empty.
TEST(ComputeResult, GivenInputsListNumbersInGivenOrderThenTexts) {
  const Model model = test_model();
  const TextMap<double> si_map = {{"RA", 1000.0}, {"C", 1e-5}, {"zz", 4.0}};
  const TextMap<std::string> text_map = {{"mode", "half-wave"}};
  ComputeResult r = build_solved_result(astable(), ASTABLE_VALUES, {}, {"C", "zz", "RA"}, 0.0, si_map, text_map,
                                        model);
  ASSERT_EQ(r.given_inputs.size(), 4u);
  struct Expected {
    const char* symbol;
    const char* unit;
    double value;
    const char* text;
  };
  const Expected expected[] = {
      {"C", "F", 1e-5, ""}, {"zz", "", 4.0, ""}, {"RA", "ohm", 1000.0, ""}, {"mode", "", NAN_VALUE, "half-wave"}};
  for (size_t i = 0; i < 4; ++i) {
    const GivenInput& g = r.given_inputs[i];
    SCOPED_TRACE(expected[i].symbol);
    EXPECT_EQ(g.symbol, expected[i].symbol);
    EXPECT_EQ(g.unit, expected[i].unit);
    // NaN never compares equal, so the text input's value is checked with isnan.
    if (std::isnan(expected[i].value)) EXPECT_TRUE(std::isnan(g.value));
    else EXPECT_EQ(g.value, expected[i].value);
    EXPECT_EQ(g.text, expected[i].text);
  }
}

// A copy owns its lists and strings: clearing or renaming the original leaves the copy's
// assumptions, values and name as built.
TEST(ComputeResult, CopyIsIndependentOfOriginal) {
  ComputeResult original = solve_with(ASTABLE_VALUES, 0.0);
  ComputeResult copy = original;
  original.assumptions.clear();
  original.values.clear();
  original.name = "changed";
  EXPECT_EQ(copy.assumptions.size(), 2u);
  EXPECT_EQ(copy.values, ASTABLE_VALUES);
  EXPECT_EQ(copy.name, "555 timer astable: frequency and duty cycle");
}

}  // namespace
}  // namespace veltra
