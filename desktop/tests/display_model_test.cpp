// The display model and the model index: their strict readers, the failure rules of each
// document, the lookups, and the shipped documents.
#include <gtest/gtest.h>

#include <string>

#include "data/data.h"
#include "lib/invariant.h"
#include "math/formula.h"

namespace veltra {
namespace {

// A display model document around the given "caps" members.
std::string display_text(std::string_view caps) {
  // The faults below give column numbers, and these count from this fixed prefix.
  return R"({"id": "m", "dist": "d", "display": "M", "version": "1", "caps": {)" + std::string(caps) + "}}";
}

// Gives "read" when the text parses, else the reader's description of the fault.
std::string read_fault(std::string_view text) {
  JsonResult<DisplayModel> r = read_display_model(text);
  return r ? "read" : r.error().description();
}

TEST(DisplayModel, DocumentsThatReadAndTheirFields) {
  // Keys that no record lists are skipped, at the top and inside a capability.
  const DisplayModel m = load_display_model(
      R"({"id": "m", "display": "M", "field": 1, "topics": [{"x": 2}], "caps": {"k": {"name": "N", "color": [1]}}})");
  EXPECT_EQ(m.id, "m");
  EXPECT_EQ(m.display, "M");
  EXPECT_EQ(m.dist, "");
  EXPECT_EQ(m.version, "");
  EXPECT_TRUE(m.explain.empty());
  const CapData* cap = find_cap_data(m, "k");
  ASSERT_NE(cap, nullptr);
  // Only a name: every other field takes its default.
  CapData only_name;
  only_name.name = "N";
  EXPECT_EQ(*cap, only_name);
  // Capability lookups are case-sensitive.
  EXPECT_EQ(find_cap_data(m, "K"), nullptr);
  EXPECT_EQ(find_explain(m, "k"), nullptr);
}

TEST(DisplayModel, OptionalFieldsRepeatedMapKeysAndStyles) {
  // A repeated key inside a map is allowed. A later capability "a" replaces the earlier one, so
  // there are still two caps. A later example entry keeps the first one's position but takes its
  // value, so RA holds "2", "kohm". The reader keeps non-string conditions, eq style 3 and an
  // output without a meaning, which the display build refuses.
  const DisplayModel m = load_display_model(display_text(R"(
      "a": {"name": "first"},
      "a": {"name": "A", "math": null, "target": null, "cond_math": [null, ["i", "x"]],
            "conditions": ["x > 0", 5, null], "eq": [["t", 0], ["H", 2], ["?", 3]],
            "outputs": [{"symbol": "T", "unit": "s"}],
            "example": {"RA": ["1", ""], "RA": ["2", "kohm"], "C": ["1e-05", ""]}},
      "b": {"name": "B", "math": ["g", []], "target": "x"})"));
  ASSERT_EQ(m.caps.size(), 2u);
  const CapData& a = *find_cap_data(m, "a");
  EXPECT_EQ(a.name, "A");
  EXPECT_FALSE(a.math.has_value());
  EXPECT_FALSE(a.target.has_value());
  ASSERT_EQ(a.cond_math.size(), 2u);
  EXPECT_FALSE(a.cond_math[0].has_value());
  EXPECT_EQ(write_json(*a.cond_math[1]), R"(["i","x"])");
  EXPECT_EQ(write_json(json_array(a.conditions)), R"(["x > 0",5,null])");
  EXPECT_EQ(a.eq, (std::vector<EqRun>{{"t", 0}, {"H", 2}, {"?", 3}}));
  EXPECT_EQ(a.outputs, (std::vector<Output>{{"T", "", "s"}}));
  EXPECT_EQ(a.example, (std::vector<ExampleValue>{{"RA", "2", "kohm"}, {"C", "1e-05", ""}}));
  const CapData& b = *find_cap_data(m, "b");
  EXPECT_EQ(write_json(*b.math), R"(["g",[]])");
  EXPECT_EQ(b.target, "x");

  // The leading "{" is swapped for one that opens an explain member, placed before the rest of the
  // document.
  const DisplayModel e = load_display_model(
      display_text(R"("k": {"name": "N"})").replace(0, 1, R"({"explain": {"k": {"standard": "s"}, "k": {"short": null}},)"));
  ASSERT_NE(find_explain(e, "k"), nullptr);
  // The second "k" replaces the first whole. Its null short text leaves every field at its
  // default, so the standard text "s" is gone.
  EXPECT_EQ(*find_explain(e, "k"), Explain{});
}

// Any fault makes the whole document the empty display model; the reader's description says
// what and where.
TEST(DisplayModel, FaultsMakeTheWholeModelEmpty) {
  // A repeated field inside one record is refused, unlike a repeated map key. So are a missing
  // display, caps or name; a wrong type; an eq style outside 0..255 or not an integer; a tuple of
  // the wrong length; and text after the document.
  struct Case {
    std::string text;
    const char* fault;
  } cases[] = {
      {R"({"id": "m", "caps": {}})", "missing field `display` at line 1 column 24"},
      {R"({"id": "m", "display": "M"})", "missing field `caps` at line 1 column 28"},
      {display_text(R"("k": {"kind": "procedure"})"), "missing field `name` at line 1 column 93"},
      {display_text(R"("k": {"name": "N", "name": "N"})"), "duplicate field `name` at line 1 column 92"},
      {R"({"id": "m", "id": "n", "display": "M", "caps": {}})", "duplicate field `id` at line 1 column 17"},
      {display_text(R"("k": {"name": "N", "conditions": null})"),
       "invalid type: null, expected a sequence at line 1 column 104"},
      {display_text(R"("k": {"name": "N", "example": null})"), "invalid type: null, expected a map at line 1 column 101"},
      {display_text(R"("k": {"name": "N", "purpose": null})"),
       "invalid type: null, expected a string at line 1 column 101"},
      {display_text(R"("k": {"name": "N", "eq": [["t", 256]]})"),
       "invalid value: integer `256`, expected u8 at line 1 column 102"},
      {display_text(R"("k": {"name": "N", "eq": [["t", -1]]})"),
       "invalid value: integer `-1`, expected u8 at line 1 column 101"},
      {display_text(R"("k": {"name": "N", "eq": [["t", 1.5]]})"),
       "invalid type: number `1.5`, expected u8 at line 1 column 102"},
      {display_text(R"("k": {"name": "N", "eq": [["t"]]})"),
       "invalid length 1, expected a tuple of size 2 at line 1 column 98"},
      {display_text(R"("k": {"name": "N", "example": {"R": ["1", "", ""]}})"),
       "invalid length 3, expected a tuple of size 2 at line 1 column 116"},
      {display_text(R"("k": ["N"])"), "invalid type: sequence, expected struct CapData at line 1 column 73"},
      {display_text(R"("k": {"name": "N", "outputs": ["T"]})"),
       "invalid type: string \"T\", expected struct Output at line 1 column 101"},
      {R"({"id": "m", "display": "M", "caps": {}, "explain": {"k": true}})",
       "invalid type: boolean `true`, expected struct Explain at line 1 column 62"},
      {display_text(R"("k": {"name": "N"})") + "x", "unexpected text after the value at line 1 column 87"},
      {"[]", "invalid type: sequence, expected struct DisplayModel at line 1 column 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_fault(c.text), c.fault) << c.text;
    // On any fault, the loader gives the empty model instead of the reader's error.
    const DisplayModel m = load_display_model(c.text);
    EXPECT_TRUE(m.id.empty() && m.dist.empty() && m.display.empty() && m.version.empty() && m.caps.empty() &&
                m.explain.empty())
        << c.text;
  }
}

// An index that does not parse throws InternalError. The message is "the bundled index is valid: "
// followed by the reader's fault.
std::string index_fault(std::string_view text) {
  try {
    (void)load_model_index(text);
  } catch (const InternalError& e) {
    return e.what();
  }
  return "read";
}

// A well-formed index entry whose id is not in the models table, so it is dropped.
constexpr std::string_view OTHER_MODEL =
    R"({"id": "chemistry", "display": "Chemistry", "field": "Science", "summary": "s", "version": "2", "topics": []})";

// The chemistry entry is dropped. Lookups return the first match in topic order, so elx_a is "A"
// in topic T, not "A again". The count includes the repeat, which makes 3. Lookups are
// case-sensitive.
TEST(ModelIndex, KeepsOnlyTheModelsOfTheTable) {
  const std::string text = std::string("[") + std::string(OTHER_MODEL) +
                           R"(, {"id": "electronics_engineering", "display": "E", "field": "F", "summary": "S",
                                  "version": "1", "topics": [{"name": "T", "caps": [["elx_a", "A", "procedure"]]},
                                                             {"name": "U", "caps": [["elx_b", "B", "formula"],
                                                                                    ["elx_a", "A again", "procedure"]]}]}])";
  const std::vector<IndexModel> kept = load_model_index(text);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(find_index_model(kept, "chemistry"), nullptr);
  const IndexModel* m = find_index_model(kept, "electronics_engineering");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(capability_count(*m), 3u);  // repeats included
  std::optional<IndexCapFound> a = find_index_cap(*m, "elx_a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->cap->title, "A");
  EXPECT_EQ(*a->topic, "T");
  std::optional<IndexCapFound> b = find_index_cap(*m, "elx_b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->cap->kind, "formula");
  EXPECT_EQ(*b->topic, "U");
  EXPECT_FALSE(find_index_cap(*m, "ELX_A"));
  EXPECT_TRUE(load_model_index("[]").empty());
}

TEST(ModelIndex, AnIndexThatDoesNotReadStopsTheThread) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"[{", "the bundled index is valid: expected a member name in double quotes at line 1 column 3"},
      {R"([{"id": "m", "display": "M", "field": "F", "version": "1", "topics": []}])",
       "the bundled index is valid: missing field `summary` at line 1 column 73"},
      {R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "version": "1",
           "topics": [{"name": "T", "caps": [["elx_a", "A"]]}]}])",
       "the bundled index is valid: invalid length 2, expected a tuple of size 3 at line 2 column 60"},
      {R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "version": "1", "topics": [{"caps": []}]}])",
       "the bundled index is valid: missing field `name` at line 1 column 99"},
      {R"([{"id": "m", "display": "M", "field": "F", "summary": "S", "version": "1", "topics": [7]}])",
       "the bundled index is valid: invalid type: number `7`, expected struct IndexTopic at line 1 column 88"},
      {"[7]", "the bundled index is valid: invalid type: number `7`, expected struct IndexModel at line 1 column 3"},
      {"{}", "the bundled index is valid: invalid type: map, expected a sequence at line 1 column 2"},
  };
  // Every case throws, and the reader's fault, with its position, is kept after the fixed prefix.
  for (const Case& c : cases) EXPECT_EQ(index_fault(c.text), c.message) << c.text;
}

TEST(ShippedDisplayData, TheIndexRowOfTheShippedModel) {
  const IndexModel* m = find_index_model("electronics_engineering");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(index_models().size(), 1u);
  EXPECT_EQ(m->display, "Electronics Engineering");
  EXPECT_EQ(m->field, "Engineering");
  EXPECT_EQ(m->version, "1.0.0");
  EXPECT_EQ(m->summary,
            "semiconductors and pn junctions, diode circuits and rectifiers, BJT and MOSFET biasing and amplifiers, "
            "op-amp circuits, active filters, oscillators and 555 timers, ADCs and DACs, digital timing and power "
            "supplies");
  std::vector<std::pair<std::string, size_t>> topics;
  for (const IndexTopic& t : m->topics) topics.emplace_back(t.name, t.caps.size());
  // The topics are listed in alphabetical order. Their counts add up to 9+16+2+9+8+6+14+9+5+9+5 =
  // 92, the capability count checked next.
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"Active filters", 9}, {"BJT", 16},     {"CMOS", 2},           {"Data converters", 9},
      {"Diodes", 8},         {"MOSFET", 6},   {"Op-amps", 14},       {"Oscillators", 9},
      {"Power supplies", 5}, {"Semiconductors", 9}, {"Timing", 5}};
  EXPECT_EQ(topics, expected);
  EXPECT_EQ(capability_count(*m), 92u);
  std::optional<IndexCapFound> astable = find_index_cap(*m, "elx_555_astable");
  ASSERT_TRUE(astable);
  EXPECT_EQ(astable->cap->title, "555 timer astable: frequency and duty cycle");
  EXPECT_EQ(astable->cap->kind, "procedure");
  EXPECT_EQ(*astable->topic, "Oscillators");
  EXPECT_EQ(find_index_model("chemistry"), nullptr);
}

TEST(ShippedDisplayData, TheAstableRecordAsShipped) {
  ASSERT_EQ(models_table().size(), 1u);
  EXPECT_EQ(models_table()[0].id, "electronics_engineering");
  const DisplayModel& m = display_model(0);
  // Both calls return the same object, so the document is parsed once and kept.
  EXPECT_EQ(&m, &display_model(0));  // read once
  EXPECT_EQ(m.id, "electronics_engineering");
  EXPECT_EQ(m.dist, "electronics-engineering-veltra");
  EXPECT_EQ(m.display, "Electronics Engineering");
  EXPECT_EQ(m.version, "1.0.0");
  EXPECT_TRUE(m.explain.empty());
  const CapData* cap = find_cap_data(m, "elx_555_astable");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->name, "555 timer astable: frequency and duty cycle");
  EXPECT_EQ(cap->kind, "procedure");
  EXPECT_EQ(cap->purpose,
            "The high and low times, period, frequency and duty cycle of a 555 timer in astable mode with resistors RA "
            "and RB and timing capacitor C.");
  std::string eq_text;
  // Style-2 runs are marked with "_" so the flattened text shows which runs carry that style.
  for (const EqRun& run : cap->eq) eq_text += run.style == 2 ? "_" + run.text : run.text;
  EXPECT_EQ(cap->eq.size(), 15u);
  EXPECT_EQ(eq_text, "t_H = ln 2 (R_A + R_B)C,    t_L = ln 2 R_BC,    f = 1/(ln 2 (R_A + 2R_B)C)");
  // Only the start of the math tree is compared.
  EXPECT_TRUE(write_json(*cap->math).starts_with(
      R"(["g",[["_",["i","t"],["g",[["i","H"]]]],["o","="],["r","ln"],["n","2"],["s",0.17],["r","("],)"
      R"j(["_",["i","R"],["g",[["i","A"]]]],["o","+"],["_",["i","R"],["g",[["i","B"]]]],["r",")"],["i","C"],)j"
      R"(["p",","],["s",1.0],)"));
  EXPECT_EQ(write_json(json_array(cap->conditions)), R"(["thresholds Vcc/3 and 2Vcc/3"])");
  EXPECT_TRUE(cap->cond_math.empty());
  EXPECT_EQ(cap->outputs, (std::vector<Output>{{"t_high", "output high time", "s"},
                                               {"t_low", "output low time", "s"},
                                               {"T", "period", "s"},
                                               {"f", "frequency", "Hz"},
                                               {"duty", "duty cycle (fraction high)", ""}}));
  EXPECT_EQ(cap->question, "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF");
  EXPECT_FALSE(cap->target);
  // Example values are SI-unit text with an empty unit, as the display build requires. 1e-05 F is
  // the 10 uF in the question.
  EXPECT_EQ(cap->example, (std::vector<ExampleValue>{{"RA", "1000", ""}, {"RB", "10000", ""}, {"C", "1e-05", ""}}));
}

TEST(ShippedDisplayData, APositionBeyondTheTableIsABrokenInvariant) {
  // The table has one entry, so position 1 is past its end and throws instead of returning a
  // model.
  EXPECT_THROW((void)display_model(1), InternalError);
}

}  // namespace
}  // namespace veltra
