// The figure budget's decisions by count, work and time (on a clock the tests move), and the
// pieces every re-computation uses.
#include <gtest/gtest.h>

#include <limits>

#include "figure_fixture.h"
#include "figures/figures.h"

namespace veltra {
namespace {

using namespace figure_fixture;

// The largest uint64_t, used below to check that work products saturate instead of wrapping, and
// that the runtime work budget stays unlimited.
constexpr uint64_t U64_MAX = std::numeric_limits<uint64_t>::max();

// Passes std::nullopt for the third argument and takes the fake clock's clock, so each test moves
// time by hand and the budget measures elapsed time against it.
FigureBudget budget_for(const char* key, std::optional<double> ms, std::optional<uint64_t> count,
                        const FakeClock& clock) {
  return make_figure_budget(fixture_model(), key, std::nullopt, ms, count, clock.clock());
}

// The tests treat "work" as the units one evaluation costs: work 5000 calibrates to a first cost
// of 5000, and work 10 is charged at least 2000.
RequestInputs cost_inputs(double x, double work) {
  return {{"x", F(x)}, {"work", F(work)}};
}

TEST(FigureBudget, EvaluationLimitAndAllowanceFollowCountTimeFigureAndFirstCost) {
  struct Case {
    std::optional<uint64_t> count;
    std::optional<double> ms;
    std::optional<uint64_t> first_cost;  // calibrated with these units when present
    uint64_t limit;
    uint64_t allowance;  // only read when calibrated
  };
  // Worked rows: count 5 with first cost 2000 gives an allowance of 2000 * 5 * 3 / 2 = 15000, and
  // no count gives 400 * 3 / 2 = 600 times 50000. With a time figure the allowance is min(450 /
  // ms, 400) times the first cost: at 1.5 ms that is 300 * 2000 = 600000, and at 1.0 ms it is 400
  // * 19999 = 7999600. Only at 20000 units does the limit rise from 5 to 400.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 400, 0},
      {0, std::nullopt, std::nullopt, 1, 0},
      {1000, std::nullopt, std::nullopt, 400, 0},
      {5, std::nullopt, 2000, 5, 15000},
      {std::nullopt, std::nullopt, 50000, 400, 30000000},
      // A time figure lifts the count for a slow capability (20000 units or more) only.
      {5, 1.0, 20000, 400, 8000000},
      {5, 1.0, 19999, 5, 7999600},
      {5, 1.0, std::nullopt, 5, 0},
      {5, 1.5, 2000, 5, 600000},
      {5, 0.5, 2000, 5, 800000},           // 450 / ms is capped at 400
      {5, 1e300, 2000, 5, 0},              // a tiny product truncates to 0
      {5, 0.0, 20000, 5, 150000},          // not positive: no time figure
      {5, -3.0, 20000, 5, 150000},
      {5, INFINITY, 20000, 5, 150000},
      {400, std::nullopt, U64_MAX / 2, 400, U64_MAX / 2},  // each product saturates before the halving
  };
  FakeClock clock;
  for (const Case& c : cases) {
    FigureBudget b = budget_for("fig_cost", c.ms, c.count, clock);
    // Uncalibrated budgets skip the allowance check.
    if (c.first_cost) calibrate_budget(b, *c.first_cost);
    SCOPED_TRACE(testing::Message() << "count " << (c.count ? std::to_string(*c.count) : "-") << " ms "
                                    << (c.ms ? float_repr(*c.ms) : "-"));
    EXPECT_EQ(evaluation_limit(b), c.limit);
    if (c.first_cost) {
      EXPECT_EQ(work_allowance(b), c.allowance);
    }
  }
}

TEST(FigureBudget, CountOfZeroAllowsExactlyOneEvaluation) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, 0, clock);
  // A count of 0 still lets one evaluation run, matching the limit of 1 in the table above. The
  // refused second call is not counted.
  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 10)));
  EXPECT_EQ(figure_evaluations_left(b), 0u);
  EXPECT_FALSE(budgeted_compute(b, cost_inputs(1, 10)));
  EXPECT_EQ(b.evaluations, 1u);
}

TEST(FigureBudget, FirstEvaluationCalibratesWithAtLeastTwoThousandUnits) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 10)));
  EXPECT_TRUE(b.calibrated);
  EXPECT_EQ(b.first_cost, 2000u);
  EXPECT_EQ(b.work_used, 2000u);
  EXPECT_EQ(b.evaluations, 1u);
  EXPECT_EQ(b.evaluations_after_first, 0u);

  FigureBudget slow = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  // A cost above the 2000 floor is recorded as it is.
  EXPECT_TRUE(budgeted_compute(slow, cost_inputs(1, 5000)));
  EXPECT_EQ(slow.first_cost, 5000u);

  // An unsolved first evaluation still calibrates the budget.
  FigureBudget refused = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  // Text where a number is expected leaves the evaluation unsolved, yet it is counted and
  // calibrates the budget without marking the work limit as hit.
  EXPECT_FALSE(budgeted_compute(refused, {{"x", T("abc")}, {"work", F(1)}}));
  EXPECT_TRUE(refused.calibrated);
  EXPECT_EQ(refused.evaluations, 1u);
  EXPECT_FALSE(refused.work_limit_hit);
}

TEST(FigureBudget, LimitedEvaluationsStopAtTheirShareAndLeaveTheRuntimeUnlimited) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  calibrate_budget(b, 50000);  // a SOLVED result passed in: nothing charged yet
  EXPECT_EQ(b.work_used, 0u);
  EXPECT_EQ(b.evaluations, 0u);
  EXPECT_EQ(work_allowance(b), 600u * 50000u);
  // With an allowance of 30000000, one share is 3750000 units.
  const uint64_t share = work_allowance(b) / 8;

  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, static_cast<double>(share))));
  EXPECT_FALSE(b.work_limit_hit);
  EXPECT_EQ(b.work_used, share);
  EXPECT_EQ(b.work_after_first, share);
  EXPECT_EQ(b.evaluations_after_first, 1u);

  // A cost one unit over the share fails and sets work_limit_hit, yet its work is still added to
  // work_used.
  EXPECT_FALSE(budgeted_compute(b, cost_inputs(1, static_cast<double>(share + 1))));
  EXPECT_TRUE(b.work_limit_hit);
  EXPECT_EQ(b.work_used, 2 * share + 1);  // the operation that went past the limit counts
  // The per-evaluation limit applies only to this budget, and the global work budget is left
  // unlimited.
  EXPECT_EQ(work_budget().limit, U64_MAX);
  EXPECT_FALSE(work_budget().exhausted);

  // A refusal clears the flag and spends nothing.
  b.work_used = work_allowance(b);
  EXPECT_FALSE(budgeted_compute(b, cost_inputs(1, 10)));
  EXPECT_FALSE(b.work_limit_hit);
  EXPECT_EQ(b.evaluations, 2u);
}

TEST(FigureBudget, LastEvaluationsGetWhatIsLeftOfTheAllowanceAndAtLeastOneUnit) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, 5, clock);
  calibrate_budget(b, 2000);  // allowance 15000, share max(1875, 3000) = 3000
  b.work_used = 14000;
  // 1000 units remain and the cost is 1000, so this call fits.
  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 1000)));
  b.work_used = 14999;
  // Only 1 unit remains, so a cost of 2 goes past it.
  EXPECT_FALSE(budgeted_compute(b, cost_inputs(1, 2)));
  EXPECT_TRUE(b.work_limit_hit);
}

TEST(FigureBudget, TimeRefusesAfterTwoHundredFiftyMilliseconds) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  // 249999 µs is still under the 250 ms limit, while one more microsecond reaches it and refuses
  // without setting the work flag.
  clock.advance_us(249999);
  EXPECT_EQ(figure_evaluations_left(b), 400u);
  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 10)));
  clock.advance_us(1);
  EXPECT_FALSE(budgeted_compute(b, cost_inputs(1, 10)));
  EXPECT_FALSE(b.work_limit_hit);
  EXPECT_EQ(figure_evaluations_left(b), 0u);
  EXPECT_EQ(b.evaluations, 1u);

  // A clock that reads earlier than the start counts as no time passed.
  FigureBudget early = budget_for("fig_cost", std::nullopt, std::nullopt, clock);
  // Moves the clock 5 s earlier than when the budget was made.
  clock.advance_us(-5000000);
  EXPECT_EQ(elapsed_us(early), 0u);
  EXPECT_TRUE(budgeted_compute(early, cost_inputs(1, 10)));
}

TEST(FigureBudget, EvaluationsLeftIsTheLeastOfCountWorkAndTime) {
  FakeClock clock;
  FigureBudget b = budget_for("fig_cost", std::nullopt, 100, clock);
  EXPECT_EQ(figure_evaluations_left(b), 100u);  // not calibrated: by count only
  EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 10)));
  // Allowance 2000 * 100 * 3 / 2 = 300000, 2000 used, each further one costs 2000 until measured.
  EXPECT_EQ(figure_evaluations_left(b), 99u);
  // Three evaluations at 10000 each bring work_used to 2000 + 30000 = 32000.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budgeted_compute(b, cost_inputs(1, 10000)));
  // By work: (300000 - 32000) / 10000 = 26; by count 96.
  EXPECT_EQ(figure_evaluations_left(b), 26u);
  // By time: 4 evaluations in 100 ms leave 150 ms at 25 ms each.
  clock.advance_us(100000);
  EXPECT_EQ(figure_evaluations_left(b), 6u);
}

TEST(FigureBudget, OutputNumberReadsOnlyTheFirstValueOfTheName) {
  // The name "a" appears twice, and only its first value (1.5) is read. 1e400 overflows a double
  // and yields no number.
  const AnswerValues values = {{"a", "V", "", json_of("1.5")},
                               {"a", "V", "", json_of("2.5")},
                               {"big", "", "", json_of("1e400")},
                               {"list", "", "", json_of("[1, 2, 3]")},
                               {"mixed", "", "", json_of(R"([1, 2, 3, "4"])")},
                               {"text", "", "", json_of(R"("x")")}};
  struct Case {
    SeriesRef ref;
    std::optional<double> expected;
  };
  // Entry indices are zero-based: entry 2 of [1, 2, 3] is 3, while entry 3 is past the end. Entry
  // 3 of "mixed" is text, and an entry of a scalar yields nothing.
  const Case cases[] = {
      {SeriesRef::whole("a"), 1.5},         {SeriesRef::whole("big"), std::nullopt},
      {SeriesRef::whole("list"), std::nullopt}, {SeriesRef::entry("list", 2), 3.0},
      {SeriesRef::entry("list", 3), std::nullopt}, {SeriesRef::entry("mixed", 3), std::nullopt},
      {SeriesRef::whole("text"), std::nullopt}, {SeriesRef::whole("none"), std::nullopt},
      {SeriesRef::entry("a", 0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(output_number(values, c.ref), c.expected) << c.ref.name;
}

TEST(FigureBudget, WithInputTextReplacesEveryInputOfTheName) {
  const RequestInputs in = {{"a", F(1)}, {"b", T("2 V")}, {"a", I(3)}};
  // Both inputs named "a" change, in their places; "b" and the order stay as they are.
  const RequestInputs out = with_input_text(in, "a", "9 V");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].second.as_text(), "9 V");
  EXPECT_EQ(out[1].second.as_text(), "2 V");
  EXPECT_EQ(out[2].second.as_text(), "9 V");
  // An unknown name leaves every input untouched, including its float or int type.
  const RequestInputs same = with_input_text(in, "zz", "9");
  EXPECT_EQ(same[0].second.as_float(), 1.0);
  EXPECT_EQ(same[2].second.as_int(), 3);
}

TEST(FigureBudget, AnswerValuesCarryTheOutputMeaningOrTheRelationDescription) {
  // fig_state gives two values: "y" with unit and meaning, then the text "low".
  ComputeResult r = compute(fixture_model(), "fig_state", {{"x", F(2)}}, std::nullopt);
  const AnswerValues values = collect_answer_values(fixture_model(), "fig_state", r);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, "y");
  EXPECT_EQ(values[0].unit, "V");
  EXPECT_EQ(values[0].meaning, "output voltage");
  EXPECT_EQ(write_json(values[1].value), R"("low")");

  Model m;
  Relation rel;
  rel.key = "ohms_law";
  // The fifth field of each symbol becomes the answer's meaning, so solving for V reports "voltage
  // across".
  rel.symbols = {{"I", "current", "plain", "any", "current through", std::nullopt},
                 {"V", "voltage", "plain", "any", "voltage across", std::nullopt}};
  m.relations.push_back(rel);
  ComputeResult solved;
  solved.solved_for = "V";
  solved.unit = "V";
  solved.value = 5.0;
  const AnswerValues one = collect_answer_values(m, "ohms_law", solved);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].meaning, "voltage across");
  EXPECT_EQ(write_json(one[0].value), "5.0");
  // A NaN result is written as JSON null, not dropped.
  solved.value = NAN;
  EXPECT_TRUE(collect_answer_values(m, "ohms_law", solved)[0].value.is_null());
  solved.value.reset();
  // No value at all yields no answer values.
  EXPECT_TRUE(collect_answer_values(m, "ohms_law", solved).empty());
  solved.value = 1.0;
  solved.solved_for.reset();
  // An unknown key with no solved_for still yields one entry, with an empty name.
  EXPECT_EQ(collect_answer_values(m, "nowhere", solved)[0].name, "");
}

}  // namespace
}  // namespace veltra
