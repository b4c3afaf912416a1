// The sweep plot and the figure pipeline on the fixture model.
#include <gtest/gtest.h>

#include <tuple>

#include "figure_fixture.h"

namespace veltra {
namespace {

using namespace figure_fixture;

// Starts from the first sweep target and gives it the context's series and text name, so
// sweep_plot has values to draw and a text to shade by.
SweepTarget first_target(const FigureRun& run) {
  SweepTarget t = sweep_targets(run.context).at(0);
  t.series = run.context.series;
  t.text_output = run.context.text_name;
  return t;
}

bool has(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

TEST(FigureSweepPlot, FlatAnswersWithoutTextsGiveNothing) {
  FigureRun flat("fig_flat", {{"x", F(2)}});
  EXPECT_FALSE(sweep_plot(flat.budget, flat.context, first_target(flat), 9));
  SweepTarget nothing = first_target(flat);
  nothing.series.clear();
  // The log is cleared here so the check below shows that a target with no series starts no
  // evaluation at all.
  runner_log.clear();
  EXPECT_FALSE(sweep_plot(flat.budget, flat.context, nothing, 9));
  EXPECT_TRUE(runner_log.empty());
}

TEST(FigureSweepPlot, AnIntervalPastTheLargestDoubleIsNotSwept) {
  // 1.75 times the entered value is past the largest double: nothing is evaluated or drawn.
  FigureRun state("fig_state", {{"x", T("1.5e308")}});
  // Kept so the check after the call proves no evaluation was spent.
  const uint64_t evaluations = state.budget.evaluations;
  EXPECT_FALSE(sweep_plot(state.budget, state.context, first_target(state), 9));
  EXPECT_EQ(state.budget.evaluations, evaluations);
}

TEST(FigureSweepPlot, AFlatAnswerIsShadedByItsChangingText) {
  FigureRun state("fig_state", {{"x", F(4)}});
  // Probing leaves one job; its target, not first_target, is the one plotted.
  const std::vector<SweepJob> jobs = probe_sweep_targets(state.budget, state.context, sweep_targets(state.context));
  ASSERT_EQ(jobs.size(), 1u);
  const std::optional<FigureParts> parts = sweep_plot(state.budget, state.context, jobs[0].target, 9);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->title, "Operating state as trial value varies");
  EXPECT_EQ(parts->caption,
            "Operating state as x runs from 1 to 7, every other input as you entered it (9 solutions). Shaded by "
            "operating state: low, high.");
  // The changing text shades the plot with rects, while the flat value draws no curve, no rotated
  // y-axis label and no marker.
  EXPECT_TRUE(has(parts->body, R"(<rect class="veltra-s2")"));
  EXPECT_FALSE(has(parts->body, "<path"));
  EXPECT_FALSE(has(parts->body, "rotate(-90)"));
  EXPECT_FALSE(has(parts->body, R"(class="veltra-m")"));
}

TEST(FigureSweepPlot, WholeSweepWithMarkerTitleAndCaption) {
  FigureRun run("fig_long", {{"x", T("4")}});
  const std::optional<FigureParts> parts = sweep_plot(run.budget, run.context, first_target(run), 9);
  ASSERT_TRUE(parts);
  // Nine samples from 1 to 7 (0.25 and 1.75 times the entered 4) step by 0.75 and are taken coarse
  // to fine: the ends 1 and 7, then 2.5 and 5.5, then the four between. The middle sample, 4, is
  // the entered value and is never run.
  EXPECT_EQ(runner_log, (std::vector<double>{1, 7, 2.5, 5.5, 1.75, 3.25, 4.75, 6.25}));
  // The value's label is cut to 48 characters before its unit is dropped.
  EXPECT_EQ(parts->title, "Output voltage across the far end of the long... as trial value varies");
  EXPECT_EQ(parts->caption,
            "Output voltage across the far end of the long... as x runs from 1 to 7, every other input as you "
            "entered it (9 solutions). Marked: your x = 4 gives y = 17.");
  // The value's label has 35 characters or more: its symbol and unit name the y axis.
  EXPECT_TRUE(has(parts->body, R"x(rotate(-90)" text-anchor="middle">y (V)</text>)x"));
  EXPECT_TRUE(has(parts->body, R"(<text class="veltra-mt" x="96" y="20">y = 17 V</text>)"));
  EXPECT_TRUE(has(parts->body, R"(text-anchor="start">y = 17 at x = 4</text>)"));
  EXPECT_TRUE(has(parts->body, R"(<path class="veltra-c" d="M96.0,)"));
}

// Where the y axis needs more than four digits to tell its ticks apart, the marker, the caption
// and the headline write the marked value with as many: "y = 5" would mark no point of an axis
// that runs from 5.000001 to 5.000007.
TEST(FigureSweepPlot, TheMarkedValueHasTheDigitsItsAxisNeeds) {
  // One row per slope entered as "c": the text expected in the marker, in the headline and at the
  // end of the caption.
  struct Case {
    const char* slope;
    const char* marker;
    const char* headline;
    const char* marked;
  };
  const Case cases[] = {
      {"1e-6", "y = 5.000004 at x = 4", "y = 5.000004 V", "gives y = 5.000004."},
      {"1e-3", "y = 5.004 at x = 4", "y = 5.004 V", "gives y = 5.004."},
      {"0.25", "y = 6 at x = 4", "y = 6 V", "gives y = 6."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope);
    // The smaller the slope, the closer the y values crowd around 5, and the more digits each
    // written value needs.
    FigureRun run("fig_close", {{"x", T("4")}, {"c", T(c.slope)}});
    const std::optional<FigureParts> parts = sweep_plot(run.budget, run.context, first_target(run), 9);
    ASSERT_TRUE(parts);
    EXPECT_TRUE(has(parts->body, std::string(R"(">)") + c.marker + "</text>")) << parts->body;
    EXPECT_TRUE(has(parts->body, std::string(R"(<text class="veltra-mt" x="96" y="20">)") + c.headline + "</text>"));
    EXPECT_TRUE(parts->caption.ends_with(c.marked)) << parts->caption;
  }
}

// A count of 6 leaves five evaluations after the first. Of 41 samples from 1 to 7, 0.15 apart, the
// order runs 0, 40, 20, 10, 30, 5. Position 20 is the entered 4, so the five runs are 1, 7, 2.5,
// 5.5 and 1.75.
TEST(FigureSweepPlot, ABudgetOfFiveEvaluatesTheFirstFiveCoarseSamples) {
  FigureRun run("fig_long", {{"x", T("4")}}, 6);
  ASSERT_TRUE(sweep_plot(run.budget, run.context, first_target(run), 41));
  // Positions 0, 40, 20 (the entered value, not computed), 10, 30 and 5 of 41 samples.
  EXPECT_EQ(runner_log, (std::vector<double>{1, 7, 2.5, 5.5, 1.75}));
}

TEST(FigureSweepPlot, ASecondPassFillsAnAnsweredStretch) {
  // A count of 61 pays for the first evaluation and all 40 other samples from 0.25 to 1.75,
  // leaving 20 for the second pass.
  FigureRun run("fig_window", {{"x", T("1")}}, 61);
  const std::optional<FigureParts> parts = sweep_plot(run.budget, run.context, first_target(run), 41);
  ASSERT_TRUE(parts);
  // 40 samples, then 9 more between the neighbours of the answered run with 20 evaluations left;
  // the middle one is the entered value, which is never computed again.
  ASSERT_EQ(runner_log.size(), 48u);
  // The first 40 log entries are the coarse pass; sorting the rest makes the check independent of
  // their order.
  std::vector<double> second(runner_log.begin() + 40, runner_log.end());
  std::sort(second.begin(), second.end());
  // Positions 11 and 29 of the 0.0375 grid give a = 0.6625 and b = 1.3375. Ten steps of 0.0675
  // between them put i = 5 at 1.0, the entered value, so it is left out of the expected list.
  const double a = 0.25 + 11 * 1.5 / 40, b = 0.25 + 29 * 1.5 / 40;
  std::vector<double> expected;
  for (int i = 1; i < 10; ++i) {
    if (i != 5) expected.push_back(a + i * (b - a) / 10);
  }
  EXPECT_EQ(second, expected);
  // The answered stretch runs over positions 12 to 28, from 0.7 to 1.3. Those 17 samples, the
  // entered one included, plus the 8 new ones make 25 solutions.
  EXPECT_TRUE(has(parts->caption, "x runs from 0.7 to 1.3, every other input as you entered it (25 solutions)."));
}

TEST(FigureSweepPlot, ValuesThatHitTheWorkLimitAreCountedNotRetried) {
  FigureRun run("fig_costly", {{"x", T("2")}});
  const std::optional<FigureParts> parts = sweep_plot(run.budget, run.context, first_target(run), 5);
  ASSERT_TRUE(parts);
  // Five samples from 0.5 to 3.5 step by 0.75. Each of the four besides the entered 2 appears once
  // in the log, so the costly one is not tried a second time.
  EXPECT_EQ(runner_log, (std::vector<double>{0.5, 3.5, 1.25, 2.75}));
  // Four logged values with one left out leave three answers; the entered one makes the 4
  // solutions.
  EXPECT_TRUE(has(parts->caption, "(4 solutions). 1 value that would take too long to compute here is left out."));
}

TEST(FigureSweepPlot, SteppingGoesOutwardUntilSixteenAnswersAndSkipsBounds) {
  FigureRun twelve("fig_int", {{"n", I(12)}});
  SweepTarget t = first_target(twelve);
  t.style = SweepStyle::Stepping;
  std::optional<FigureParts> parts = sweep_plot(twelve.budget, twelve.context, t, 29);
  ASSERT_TRUE(parts);
  // Steps alternate below and above 12 until 15 evaluated values and the entered one make 16
  // answers, which is fewer than the 29 samples allowed.
  EXPECT_EQ(runner_log, (std::vector<double>{11, 13, 10, 14, 9, 15, 8, 16, 7, 17, 6, 18, 5, 19, 4}));
  EXPECT_TRUE(has(parts->caption, "n runs from 4 to 19, every other input as you entered it (16 solutions). Marked: "
                                  "your n = 12 gives y = 145."));
  EXPECT_TRUE(has(parts->body, R"(<circle class="veltra-d")"));  // integer steps are dotted

  FigureRun three("fig_int", {{"n", I(3)}});
  t = first_target(three);
  t.style = SweepStyle::Stepping;
  ASSERT_TRUE(sweep_plot(three.budget, three.context, t, 29));
  // Around 3, the downward steps end at 0. From then on only the upward side goes on, up to 15,
  // again giving 16 answers in all.
  EXPECT_EQ(runner_log, (std::vector<double>{2, 4, 1, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(FigureSweepPlot, TwoAnswersSufficeForIntegersButNotForRealInputs) {
  FigureRun integer("fig_int", {{"n", I(5)}}, 2);
  // With a count of 2, one evaluation is left. The sample 1 plus the entered value are enough to
  // draw an integer input.
  EXPECT_TRUE(sweep_plot(integer.budget, integer.context, first_target(integer), 3));
  EXPECT_EQ(runner_log, std::vector<double>{1});
  FigureRun real("fig_long", {{"x", T("4")}}, 2);
  // The real input spends its one evaluation on 1 as well, but two answers draw nothing.
  EXPECT_FALSE(sweep_plot(real.budget, real.context, first_target(real), 3));
  EXPECT_EQ(runner_log, std::vector<double>{1});
}

// A procedure "p" declaring the outputs of a hand-made result.
struct Answer {
  // Holds a single procedure "p", declared by the constructor from the given values.
  Model model;
  ComputeResult result;
  // Each value is declared as a "number" output whatever its JSON holds, and the result is marked
  // SOLVED so figure_context takes it as an answer.
  Answer(const char* primary, std::vector<std::tuple<const char*, const char*, const char*>> values) {
    Procedure p = procedure("p", {}, {}, primary);
    for (const auto& [symbol, json, unit] : values) {
      p.outputs.push_back({symbol, "number", "", std::nullopt});
      result.values.push_back({symbol, json_of(json), unit});
    }
    model.procedures.push_back(p);
    result.outcome = "SOLVED";
  }
  // Builds the context with no entered inputs. An answer without values gives no context at all.
  std::optional<FigureContext> context() const { return figure_context(model, "p", result, {}); }
};

// Joins the series names with spaces and appends each index without a separator, so a list's
// entries read "L0 L1".
std::string series_text(const std::vector<SeriesRef>& series) {
  std::string out;
  for (const SeriesRef& r : series) out += (out.empty() ? "" : " ") + r.name + (r.index ? std::to_string(*r.index) : "");
  return out;
}

TEST(FigurePipeline, SeriesAndHeadlineOfAnAnswer) {
  const std::string text48(48, 't');
  struct Case {
    const char* what;
    Answer answer;
    const char* series;
    std::string headline;
  };
  // Each row gives the expected series as series_text writes them, and the headline. In the
  // companions row, v3 = 40 is 40 times v1 and so lies outside the factor of 30.
  const Case cases[] = {
      {"a headline of two values", Answer("x", {{"x", "1.5", "V"}, {"y", "2", "A"}}), "x", "x = 1.5 V;  y = 2 A"},
      {"companions of one unit within a factor 30",
       Answer("v1", {{"v1", "1", "V"}, {"v2", "2", "V"}, {"v3", "40", "V"}, {"v4", "3", "V"}, {"v5", "4", "V"}}),
       "v1 v2 v4", "v1 = 1 V;  v2 = 2 V"},
      {"ratios get no companions", Answer("g", {{"g", "2", "1"}, {"h", "3", "1"}}), "g", "g = 2;  h = 3"},
      {"plain numbers get no companions", Answer("g", {{"g", "2", ""}, {"h", "3", ""}}), "g", "g = 2;  h = 3"},
      {"a zero main value", Answer("v1", {{"v1", "0", "V"}, {"v2", "1", "V"}}), "v1", "v1 = 0 V;  v2 = 1 V"},
      {"the primary goes first", Answer("b", {{"a", "1", "V"}, {"b", "2", "V"}}), "b a", "b = 2 V;  a = 1 V"},
      {"a list of seven", Answer("L", {{"L", "[1, 2, 3, 4, 5, 6, 7]", "V"}}), "", "L = [1, 2, 3, 4, ...] V"},
      {"a list of five", Answer("L", {{"L", "[1, 2, 3, 4, 5]", "1"}}), "L0 L1 L2 L3", "L = [1, 2, 3, 4, ...]"},
      {"the primary list first", Answer("b", {{"a", "[1, 2]", ""}, {"b", "[3]", ""}}), "b0", "b = [3];  a = [1, 2]"},
      {"a list that is not all numbers", Answer("L", {{"L", R"([1, "2"])", ""}}), "", ""},
      {"a long first label stays alone",
       Answer("a_very_long_output_symbol_name_xx", {{"a_very_long_output_symbol_name_xx", "1", "V"}, {"b", "2", "V"}}),
       "a_very_long_output_symbol_name_xx b", "a_very_long_output_symbol_name_xx = 1 V"},
      {"two values that fit the width together",
       Answer("setup_slack", {{"setup_slack", "1.1e-09", "s"}, {"hold_slack", "1e-10", "s"}}), "setup_slack hold_slack",
       "setup_slack = 1.1e-09 s;  hold_slack = 1e-10 s"},
      {"a second value that would be cut is left out",
       Answer("setup_slack", {{"setup_slack", "-5.79e-10", "s"}, {"hold_slack", "7.7e-11", "s"}}),
       "setup_slack hold_slack", "setup_slack = -5.79e-10 s"},
      {"a text with a number", Answer("region", {{"region", R"("saturation")", ""}, {"IC", "0.001", "A"}}), "IC",
       "region = saturation;  IC = 0.001 A"},
      // Cut to the 46 characters that fit the width of the view.
      {"a long text after its number",
       Answer("region", {{"region", ("\"" + text48 + "\"").c_str(), ""}, {"IC", "0.001", "A"}}), "IC",
       "IC = 0.001 A;  region = " + std::string(19, 't') + "..."},
      {"a complex value", Answer("z", {{"z", R"({"re": 0.5, "im": -1.2})", ""}}), "", "z = 0.5 - 1.2i"},
      {"a verdict", Answer("ok", {{"ok", "true", ""}}), "", "ok = yes"},
      {"an integer code and its bits",
       Answer("code", {{"code", "41943", ""}, {"bits", R"("1010001111010111")", ""}}), "code",
       "code = 41943;  bits = 1010001111010111"},
      {"a whole number that is no integer", Answer("f", {{"f", "41943.0", "Hz"}}), "f", "f = 4.194e+04 Hz"},
      {"a list of integers", Answer("L", {{"L", "[65535, 70000.5, 3]", ""}}), "L0 L1 L2", "L = [65535, 7e+04, 3]"},
      {"nothing to state", Answer("m", {{"m", "[[1, 2]]", ""}}), "", ""},
  };
  // Every case must yield a context; only the series and the headline differ.
  for (const Case& c : cases) {
    std::optional<FigureContext> ctx = c.answer.context();
    ASSERT_TRUE(ctx) << c.what;
    EXPECT_EQ(series_text(ctx->series), c.series) << c.what;
    EXPECT_EQ(ctx->headline, c.headline) << c.what;
  }
  EXPECT_FALSE(Answer("x", {}).context());
}

TEST(FigurePipeline, TextNameSkipsExactAndFormValues) {
  // Of the three text values, only "state" becomes the text name. An answer with no text value has
  // none.
  Answer a("y", {{"form_text", R"("abc")", ""}, {"v_exact", R"("1/3")", ""}, {"y", "1", ""}, {"state", R"("on")", ""}});
  EXPECT_EQ(a.context()->text_name, "state");
  EXPECT_EQ(Answer("y", {{"y", "1", ""}}).context()->text_name, std::nullopt);
}

// The titles of the figures, joined by " | ".
std::string titles(const std::vector<Figure>& figures) {
  // Joins the figure titles with " | " so a whole list of figures can be compared as one string.
  std::string out;
  for (const Figure& f : figures) out += (out.empty() ? "" : " | ") + f.title;
  return out;
}

// Without evaluations for a sweep, the answer is drawn as it is.
constexpr const char* ANSWER_ALONE = "The computed output voltage across the far end of the long...";

TEST(FigurePipeline, BuildFiguresDrawsASweepPerRespondingInput) {
  runner_log.clear();
  FakeClock clock;
  // Every optional argument is left empty, so build_figures computes the answer itself and spends
  // its default budget.
  std::vector<Figure> figures = build_figures(fixture_model(), "fig_long", {{"x", T("4")}}, std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt, clock.clock());
  ASSERT_EQ(figures.size(), 1u);
  // The live slug carries the procedure name with "_" turned to "-". The clip path id inside the
  // svg keeps a slug without "live".
  EXPECT_EQ(figures[0].slug, "fig-long-live-1");
  EXPECT_EQ(figures[0].title, "Output voltage across the far end of the long... as trial value varies");
  // The pipeline appends the entered inputs to the caption of the sweep plot.
  EXPECT_TRUE(figures[0].caption.ends_with("(41 solutions). Marked: your x = 4 gives y = 17. Your inputs: x = 4."));
  EXPECT_TRUE(has(figures[0].svg, R"(<clipPath id="veltra-fig-fig-long-1-k">)"));

  figures = build_figures(fixture_model(), "fig_pair", {{"p", T("2")}, {"q", T("3")}}, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, clock.clock());
  // Both inputs of fig_pair respond, so each gets its own sweep, in input order.
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].title, "Output voltage as first varies");
  EXPECT_EQ(figures[1].title, "Output voltage as second varies");
  EXPECT_TRUE(has(figures[1].caption, "(29 solutions)"));

  // For fig_window, an entered 5 gives no figure at all, not even the answer alone.
  EXPECT_TRUE(build_figures(fixture_model(), "fig_window", {{"x", T("5")}}, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, clock.clock())
                  .empty());
  // Nothing responds: the answer alone, as a bar.
  EXPECT_EQ(titles(build_figures(fixture_model(), "fig_flat", {{"x", T("5")}}, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, clock.clock())),
            "The computed output voltage");
}

TEST(FigurePipeline, APassedInSolvedResultIsUsedWithoutAnEvaluation) {
  FakeClock clock;
  const RequestInputs entered = {{"x", T("2")}};
  ComputeResult solved = compute(fixture_model(), "fig_long", entered, std::nullopt);
  ASSERT_EQ(solved.outcome, "SOLVED");

  // A count of 0 allows one evaluation: with the answer passed in, the figures get it.
  runner_log.clear();
  // A count of 0 allows one evaluation. With the solved answer passed in, that evaluation goes to
  // the sample 1.4, and no sweep can be drawn.
  EXPECT_EQ(titles(build_figures(fixture_model(), "fig_long", entered, std::nullopt, std::nullopt, 0,
                                 FirstEvaluation{solved, 10}, clock.clock())),
            ANSWER_ALONE);
  EXPECT_EQ(runner_log, std::vector<double>{1.4});

  runner_log.clear();
  // With no answer passed in, the one evaluation is the entered value 2 itself.
  EXPECT_EQ(titles(build_figures(fixture_model(), "fig_long", entered, std::nullopt, std::nullopt, 0, std::nullopt,
                                 clock.clock())),
            ANSWER_ALONE);
  EXPECT_EQ(runner_log, std::vector<double>{2});

  ComputeResult refused = solved;
  refused.outcome = "INVALID_INPUT";
  runner_log.clear();
  // A passed-in result that is not SOLVED is ignored, and 2 is computed again.
  EXPECT_EQ(titles(build_figures(fixture_model(), "fig_long", entered, std::nullopt, std::nullopt, 0,
                                 FirstEvaluation{refused, 10}, clock.clock())),
            ANSWER_ALONE);
  EXPECT_EQ(runner_log, std::vector<double>{2});

  // Out of time from the start: nothing is computed again.
  auto reads = std::make_shared<int>(0);
  // The clock reads zero on its first call and one second on every later call, so time seems to
  // run out right after the start.
  const FigureClock late = [reads] { return Instant{} + std::chrono::seconds((*reads)++ == 0 ? 0 : 1); };
  runner_log.clear();
  EXPECT_EQ(titles(build_figures(fixture_model(), "fig_long", entered, std::nullopt, std::nullopt, std::nullopt,
                                 FirstEvaluation{solved, 10}, late)),
            ANSWER_ALONE);
  // The passed-in answer is drawn as it is, and no value reaches the runner.
  EXPECT_TRUE(runner_log.empty());
}

}  // namespace
}  // namespace veltra
