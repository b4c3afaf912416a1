// Requests built from a capability's declaration and its worked example.
#include <gtest/gtest.h>

#include "data/data.h"
#include "lib/model.h"
#include "pack/records.h"

namespace veltra {
namespace {

struct RowView {
  std::string name, label, si_unit, type, value, unit;
  bool required;
  bool operator==(const RowView&) const = default;
};

// Copies each row into a RowView in order. It also checks that every row's example_value and
// example_unit equal its current value and unit, so any test that calls it also asserts that the
// request still holds its untouched example. The row name is streamed so a failure names the row.
std::vector<RowView> rows_of(const Request& r) {
  std::vector<RowView> out;
  for (const InputRow& row : r.rows) {
    out.push_back({row.name, row.label, row.si_unit, row.type, row.value, row.unit, row.required});
    EXPECT_EQ(row.example_value, row.value) << row.name;
    EXPECT_EQ(row.example_unit, row.unit) << row.name;
  }
  return out;
}

// gtest finds this printer by argument-dependent lookup and uses it in failure messages: the
// fields are joined by "|", and required prints as 1 or 0.
void PrintTo(const RowView& r, std::ostream* os) {
  *os << r.name << "|" << r.label << "|" << r.si_unit << "|" << r.type << "|" << r.value << "|" << r.unit << "|"
      << r.required;
}

TEST(DefaultRequest, TheAstableFromItsWorkedExample) {
  std::optional<Request> r = default_request("elx_555_astable");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->key, "elx_555_astable");
  // The three rows keep their declared order, and each value and unit is expected exactly as text,
  // including the capacitor's "1e-05" in F.
  EXPECT_EQ(rows_of(*r), (std::vector<RowView>{
                             {"RA", "resistor from Vcc to the discharge pin", "ohm", "number", "1000", "ohm", true},
                             {"RB", "resistor from discharge to threshold/trigger", "ohm", "number", "10000", "ohm", true},
                             {"C", "timing capacitor", "F", "number", "1e-05", "F", true}}));
  for (const InputRow& row : r->rows) EXPECT_TRUE(row.choices.empty());
  // With no target, no initial target and no target choice, this capability is treated like the
  // hand model's procedure rather than its formula.
  EXPECT_FALSE(r->target);
  EXPECT_FALSE(r->initial_target);
  EXPECT_FALSE(r->choose_target);
  EXPECT_EQ(r->model_id, "electronics_engineering");
  // Comparing data() pointers holds only if model_id does not own its text: a copied string would
  // sit at another address, and this check would fail. It also pins entry 0 of models_table() as
  // the electronics model.
  EXPECT_EQ(r->model_id.data(), models_table()[0].id.data());  // the table's own text

  // Each call builds a new request of its own.
  std::optional<Request> again = default_request("elx_555_astable");
  // Equality comes first, so the later check isolates the effect of editing one request.
  EXPECT_EQ(*again, *r);
  again->rows[0].value = "5";
  EXPECT_EQ(r->rows[0].value, "1000");
}

// A choice row is a pure number (si_unit and unit "1") whose choices keep their listed order. A
// vector row holds its items as one comma-separated text.
TEST(DefaultRequest, ChoiceVectorAndPureNumberInputs) {
  std::optional<Request> rc = default_request("elx_rc_phase_shift_oscillator");
  ASSERT_TRUE(rc);
  const InputRow& ladder = rc->rows[2];
  EXPECT_EQ(ladder.type, "choice");
  EXPECT_EQ(ladder.si_unit, "1");
  EXPECT_EQ(ladder.choices, (std::vector<std::string>{"high-pass", "low-pass"}));
  EXPECT_EQ(ladder.value, "high-pass");
  EXPECT_EQ(ladder.unit, "1");

  std::optional<Request> elmore = default_request("elx_elmore_delay");
  ASSERT_TRUE(elmore);
  EXPECT_EQ(elmore->rows[0].type, "vector");
  EXPECT_EQ(elmore->rows[0].value, "100, 50, 50");

  std::optional<Request> pll = default_request("elx_pll_loop_dynamics");
  ASSERT_TRUE(pll);
  EXPECT_EQ(pll->rows[0].name, "Kd");
  EXPECT_EQ(pll->rows[0].si_unit, "1");
}

// Key lookup is exact: a change of case or a leading blank finds nothing.
TEST(DefaultRequest, KeysTheEngineModelLacks) {
  EXPECT_FALSE(default_request("elx_no_such_capability"));
  EXPECT_FALSE(default_request("ELX_555_ASTABLE"));
  EXPECT_FALSE(default_request(" elx_555_astable"));
  // A display record alone gives no request.
  const DisplayModel display = load_display_model(
      R"({"id": "m", "display": "M", "caps": {"elx_display_only": {"name": "Only shown"}}})");
  // The display record names a key that the engine model lacks, so no request is built from
  // display data alone.
  EXPECT_FALSE(request_for(electronics_engineering_model(), display, "elx_display_only", "m"));
}

// Builds an InputSpec. Required defaults to true, so only optional inputs pass the flag.
InputSpec input(std::string symbol, std::string kind, std::string meaning, bool required = true) {
  InputSpec s;
  s.symbol = std::move(symbol);
  s.kind = std::move(kind);
  s.meaning = std::move(meaning);
  s.required = required;
  return s;
}

RelationSymbol symbol(std::string name, std::string kind, std::string desc) {
  RelationSymbol s;
  s.name = std::move(name);
  s.kind = std::move(kind);
  s.desc = std::move(desc);
  return s;
}

// A small engine model with one procedure and one formula, and display records for both.
class HandModel : public ::testing::Test {
 protected:
  // Gives each kind its SI unit. "charge_density" is not registered, so input q tests a kind the
  // model lacks.
  void SetUp() override {
    model.kinds["resistance"] = QuantityKind{"resistance", "ohm", {}, false};
    model.kinds["number"] = QuantityKind{"number", "1", {}, false};
    model.kinds["angular_frequency"] = QuantityKind{"angular_frequency", "rad/s", {}, false};

    Procedure p;
    p.key = "elx_proc";
    p.inputs = {input("R", "resistance", "load"), input("rz", "resistance", "", false), input("n", "number", "count"),
                input("q", "charge_density", "odd kind")};
    model.procedures.push_back(p);

    Relation rel;
    rel.key = "elx_rel";
    rel.lhs = "w";
    rel.symbols = {symbol("w", "angular_frequency", ""), symbol("R", "resistance", "series resistance"),
                   symbol("k", "number", "")};
    // Giving k a default, even an empty one, makes its formula row optional.
    rel.symbols[2].default_value = SymbolDefault{};
    model.relations.push_back(rel);
    // A key carried by both a relation and a procedure is a formula.
    Procedure shadow;
    shadow.key = "elx_rel";
    model.procedures.push_back(shadow);
  }

  // Wraps the caps text in a display model with id "m" and builds the request under model id "m".
  // A missing request fails the test, and an empty Request is returned so the caller's checks
  // still run.
  Request request(std::string_view display_caps, std::string_view key) {
    const DisplayModel display =
        load_display_model(R"({"id": "m", "display": "M", "caps": {)" + std::string(display_caps) + "}}");
    std::optional<Request> r = request_for(model, display, key, "m");
    EXPECT_TRUE(r) << key;
    return r ? *r : Request{};
  }

  Model model;
};

// R keeps its example's "10" in "kohm", while its si_unit stays "ohm". Rows missing from the
// example have an empty value in the SI unit. n's empty example unit becomes "1". The unknown kind
// gives q an empty unit. "zz" names no input and is dropped.
TEST_F(HandModel, ProcedureRowsTakeExampleUnitsDefaultsAndKinds) {
  const Request r = request(R"("elx_proc": {"name": "P", "example": {"R": ["10", "kohm"], "n": ["3", ""], "zz": ["1", ""]}})",
                            "elx_proc");
  EXPECT_EQ(rows_of(r), (std::vector<RowView>{{"R", "load", "ohm", "number", "10", "kohm", true},
                                              {"rz", "", "ohm", "number", "", "ohm", false},
                                              {"n", "count", "1", "number", "3", "1", true},
                                              {"q", "odd kind", "", "number", "", "", true}}));
  EXPECT_FALSE(r.choose_target);
  EXPECT_FALSE(r.target);

  // No display record (or a display model that did not read): empty values in SI units.
  const Request bare = request("", "elx_proc");
  EXPECT_EQ(bare.rows[0].value, "");
  EXPECT_EQ(bare.rows[0].unit, "ohm");
  // A default-constructed DisplayModel also yields rows in SI units.
  EXPECT_EQ(request_for(model, DisplayModel{}, "elx_proc", "m")->rows[2].unit, "1");
}

// Formula rows follow the symbol order. An empty description falls back to the kind with
// underscores as blanks, so w is labelled "angular frequency". R's empty example unit becomes
// "ohm".
TEST_F(HandModel, FormulaRowsAndTheirTarget) {
  const Request r = request(R"("elx_rel": {"name": "F", "target": "R", "example": {"R": ["5", ""]}})", "elx_rel");
  EXPECT_EQ(rows_of(r), (std::vector<RowView>{{"w", "angular frequency", "rad/s", "number", "", "rad/s", true},
                                              {"R", "series resistance", "ohm", "number", "5", "ohm", true},
                                              {"k", "number", "1", "number", "", "1", false}}));
  EXPECT_EQ(r.target, "R");
  EXPECT_EQ(r.initial_target, "R");
  EXPECT_TRUE(r.choose_target);
  // A target that names no symbol, or none at all: the relation's left-hand side.
  EXPECT_EQ(request(R"("elx_rel": {"name": "F", "target": "zz"})", "elx_rel").target, "w");
  EXPECT_EQ(request(R"("elx_rel": {"name": "F"})", "elx_rel").initial_target, "w");
  EXPECT_EQ(request("", "elx_rel").target, "w");
}

// Returns the kind's stored SI unit. An unknown name, or one in a different case, gives "".
TEST(LookupModelText, TheKindsStoredUnit) {
  const Model& model = electronics_engineering_model();
  EXPECT_EQ(lookup_model_text(model, "resistance"), "ohm");
  EXPECT_EQ(lookup_model_text(model, "number"), "1");
  EXPECT_EQ(lookup_model_text(model, "no_such_kind"), "");
  EXPECT_EQ(lookup_model_text(model, "Resistance"), "");
}

}  // namespace
}  // namespace veltra
