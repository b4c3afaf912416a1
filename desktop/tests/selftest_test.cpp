// The self-test's parts: the capability worker over the shipped index with stand-in steps (each
// way a capability can end, counted and listed), the report's table, lists, question and
// formula lines, the PASS rule, the worker count and the verbose switch. The whole self-test
// runs as a test of its own (ctest's "selftest").
#include <gtest/gtest.h>

#include <memory>

#include "data/data.h"
#include "lib/invariant.h"
#include "selftest/selftest.h"

namespace veltra {
namespace {

// The prefix every listed entry of the one shipped model carries: the model's name and a slash,
// before the capability key.
constexpr std::string_view LABEL = "electronics_engineering/";

// A figure named `slug`; a drawn one gets a 1x1 image and an undrawn one leaves `image` empty,
// which the worker lists as "key#slug" under figures_not_drawn (see elx_adc_code#b below).
ShownFigure figure(std::string slug, bool drawn) {
  ShownFigure f;
  f.slug = std::move(slug);
  if (drawn) f.image = std::make_shared<RgbaImage>(RgbaImage{1, 1, {0, 0, 0, 0}});
  return f;
}

// Every capability solved with one drawn figure, except these.
SelftestSteps stand_in_steps() {
  // Returning nullopt for elx_555_astable is the case the worker lists as "not in the model's
  // data", with no answer step run for it.
  SelftestSteps steps;
  steps.request = [](std::string_view key) -> std::optional<Request> {
    if (key == "elx_555_astable") return std::nullopt;
    Request request;
    request.key = std::string(key);
    return request;
  };
  // The answer step covers the other endings: elx_thermal_voltage breaks an invariant and
  // elx_drift_current throws bad_alloc (both crashed), elx_diode_voltage is refused with an
  // outcome and message, and elx_elmore_delay is the only one with an explanation.
  steps.answer = [](const ModelEntry&, const Request& request) {
    ComputedAnswer computed;
    computed.request_text = request.key;
    Answer& answer = computed.answer;
    if (request.key == "elx_thermal_voltage") internal_error("a broken invariant");
    if (request.key == "elx_drift_current") throw std::bad_alloc();
    if (request.key == "elx_diode_voltage") {
      answer.outcome = "INVALID_INPUT";
      answer.message = "Vd must be positive.";
      return computed;
    }
    answer.outcome = "SOLVED";
    answer.solved = true;
    if (request.key == "elx_elmore_delay") answer.explanation = "why";
    return computed;
  };
  // Checks that the worker asks for light-theme figures at scale 1; elx_adc_code gets two figures,
  // one of them undrawn, elx_mosfet_gm_ro gets none, and every other capability gets one drawn
  // figure.
  steps.figures = [](const Model& (*)(), std::string_view request, bool dark, float scale) {
    EXPECT_FALSE(dark);
    EXPECT_EQ(scale, 1.0f);
    if (request == "elx_adc_code") return std::vector<ShownFigure>{figure("a", true), figure("b", false)};
    if (request == "elx_mosfet_gm_ro") return std::vector<ShownFigure>{};
    return std::vector<ShownFigure>{figure("main", true)};
  };
  return steps;
}

TEST(SelftestWorker, CountsAndListsEveryWayACapabilityEnds) {
  SelftestShared shared;
  const SelftestSteps steps = stand_in_steps();
  testing::internal::CaptureStderr();
  selftest_worker(shared, false, steps);
  // The shared state already holds the one model's record, so the second call adds none; the size
  // check below proves it.
  selftest_worker(shared, false, steps);  // the one model is taken: nothing more to do
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "quiet unless verbose";

  ASSERT_EQ(shared.records.size(), 1u);
  const SelftestRecord& r = shared.records[0];
  const std::string l(LABEL);
  EXPECT_EQ(r.model_index, 0u);
  // 92 capabilities are listed for the shipped model; 4 of them end unsolved: diode_voltage
  // refused, 555_astable without a request, and the two that crash.
  EXPECT_EQ(r.caps, 92u);
  EXPECT_EQ(r.solved, 92u - 4u);
  EXPECT_EQ(r.not_answered, (std::vector<std::string>{l + "elx_diode_voltage: INVALID_INPUT Vd must be positive.",
                                                      l + "elx_555_astable: not in the model's data"}));
  EXPECT_EQ(r.crashed, (std::vector<std::string>{l + "elx_drift_current", l + "elx_thermal_voltage"}));
  EXPECT_EQ(r.figures_not_drawn, std::vector<std::string>{l + "elx_adc_code#b"});
  // Figures are counted for the 88 solved capabilities: 88, minus 1 for elx_mosfet_gm_ro's none,
  // plus 2 minus 1 for elx_adc_code's two, gives 88; drawn or not, each counts.
  EXPECT_EQ(r.figures, 88u - 1u + 2u - 1u);
  // 88 solved minus elx_mosfet_gm_ro, the one without figures, is 87.
  EXPECT_EQ(r.caps_with_figures, 88u - 1u);
  EXPECT_EQ(r.explained, 1u);
  // The slowest capability is named with the model's label, so it starts with LABEL.
  EXPECT_EQ(r.slowest.rfind(l, 0), 0u);
  // The model's time includes its slowest capability's time, so it can never be smaller.
  EXPECT_GE(r.ms, r.slowest_ms);
}

TEST(SelftestWorker, VerboseSaysWhichModelItStartsAndReportsFailures) {
  SelftestShared shared;
  testing::internal::CaptureStderr();
  selftest_worker(shared, true, stand_in_steps());
  const std::string err = testing::internal::GetCapturedStderr();
  // Verbose output begins with the model the worker starts, and it also carries the message of the
  // broken invariant.
  EXPECT_EQ(err.rfind("start electronics_engineering\n", 0), 0u) << err;
  EXPECT_NE(err.find("a broken invariant"), std::string::npos) << err;
  // Any set value turns verbose on, even an empty one or "0"; only an unset variable (null) leaves
  // it off.
  EXPECT_TRUE(selftest_verbose(""));
  EXPECT_TRUE(selftest_verbose("0"));
  EXPECT_FALSE(selftest_verbose(nullptr));
}

TEST(SelftestReport, TableRowsAndListsCutAtFortyLinesWhileTotalsCountAll) {
  SelftestRecord a;
  a.caps = 92;
  a.solved = 47;
  a.figures = 120;
  a.caps_with_figures = 40;
  a.explained = 3;
  a.ms = 1234.5;
  a.slowest_ms = 40;
  a.slowest = "electronics_engineering/elx_a";
  // 45 unanswered entries go past the cut of 40 report lines; the 41 crashed entries test that
  // crashes are never cut.
  for (int i = 0; i < 45; ++i) a.not_answered.push_back("n" + std::to_string(i));
  for (int i = 0; i < 41; ++i) a.crashed.push_back("c" + std::to_string(i));
  a.figures_not_drawn = {"f#1"};
  // b copies a's numbers, so both table rows read the same; only a has unanswered and crashed
  // lists.
  SelftestRecord b = a;
  b.not_answered.clear();
  b.crashed.clear();
  b.slowest_ms = 40;  // not strictly slower: the first keeps it
  b.slowest = "electronics_engineering/elx_b";
  SelftestTotals totals;
  const std::vector<SelftestRecord> records{a, b};
  const std::string report = capability_report(records, totals);

  const std::string head = "model                       caps  solved  figures  explain        ms\n";
  // 1234.5 ms is shown without its fraction, as 1234.
  const std::string row = "electronics_engineering       92      47      120        3      1234\n";
  EXPECT_EQ(report.substr(0, head.size() + 2 * row.size()), head + row + row);
  auto count = [&](std::string_view what) {
    size_t n = 0;
    // Searching again from at + 1 counts each occurrence of `what` in the report.
    for (size_t at = report.find(what); at != std::string::npos; at = report.find(what, at + 1)) ++n;
    return n;
  };
  // Only the first 40 of a's 45 entries are printed (n0 to n39); b has none of its own.
  EXPECT_EQ(count("  not answered: "), 40u);
  EXPECT_EQ(count("  crashed: "), 41u);  // never cut
  // figures_not_drawn entries are not cut, and each model prints its own.
  EXPECT_EQ(count("  figure not drawn: f#1\n"), 2u);
  EXPECT_NE(report.find("  not answered: n39\n"), std::string::npos);
  EXPECT_EQ(report.find("  not answered: n40\n"), std::string::npos);

  // Totals add up every record, cut or not: 92 + 92 capabilities, and all 45 unanswered entries.
  EXPECT_EQ(totals.caps, 184u);
  EXPECT_EQ(totals.not_answered.size(), 45u);
  EXPECT_EQ(totals.slowest, "electronics_engineering/elx_a");
  // The summary sums both rows: solved 47 + 47 = 94, figures 120 + 120 = 240, explained 3 + 3 = 6;
  // 2.25 seconds shows as 2.2s, and crashes and undrawn figures make it FAIL.
  FormulaCounts formulas;
  EXPECT_EQ(summary_line(totals, 2.25, 2, selftest_passes(totals, formulas)),
            "SUMMARY models=1 capabilities=184 solved=94 not_answered=45 crashed=41 figures=240 (capabilities with "
            "figures 80) figures_not_drawn=2 explained=6 slowest=40ms (electronics_engineering/elx_a) total=2.2s "
            "threads=2 => FAIL\n");
}

TEST(SelftestReport, PassesOnlyWithEverythingSolvedDrawnAndTypeset) {
  // Totals with only the capability and solved counts set, everything else left empty.
  auto totals_of = [](size_t caps, size_t solved) {
    SelftestTotals t;
    t.caps = caps;
    t.solved = solved;
    return t;
  };
  FormulaCounts typeset;
  // All 92 formulas typeset, so only the totals decide each case below.
  typeset.formulas = typeset.typeset = 92;
  EXPECT_TRUE(selftest_passes(totals_of(92, 92), typeset));
  // One unsolved capability, one crash, one undrawn figure or one formula that failed each makes
  // the run fail.
  EXPECT_FALSE(selftest_passes(totals_of(92, 91), typeset));
  SelftestTotals crashed = totals_of(92, 92);
  crashed.crashed = {"x"};
  EXPECT_FALSE(selftest_passes(crashed, typeset));
  SelftestTotals undrawn = totals_of(92, 92);
  undrawn.figures_not_drawn = {"x#y"};
  EXPECT_FALSE(selftest_passes(undrawn, typeset));
  FormulaCounts failed = typeset;
  failed.failures = {"x: bad"};
  EXPECT_FALSE(selftest_passes(totals_of(92, 92), failed));
  // Formulas shown as text and questions read otherwise do not count.
  FormulaCounts as_text;
  as_text.formulas = 92;
  as_text.typeset = 80;
  EXPECT_TRUE(selftest_passes(totals_of(92, 92), as_text));
  // Nothing checked is nothing shown to work.
  EXPECT_FALSE(selftest_passes(totals_of(0, 0), typeset));
}

// An empty record: its capability count is zero.
TEST(SelftestReport, AModelWithoutCapabilitiesFailsWithALineOfItsOwn) {
  SelftestRecord empty;  // the index lists no capability of the model
  empty.ms = 1;
  SelftestTotals totals;
  const std::string report = capability_report(std::vector<SelftestRecord>{empty}, totals);
  // A model with no capabilities gets a row of zeros and a line naming it under the table.
  EXPECT_EQ(report,
            "model                       caps  solved  figures  explain        ms\n"
            "electronics_engineering        0       0        0        0         1\n"
            "  no capabilities checked: electronics_engineering\n");
  FormulaCounts typeset;
  typeset.formulas = typeset.typeset = 92;
  EXPECT_FALSE(selftest_passes(totals, typeset));
  // With nothing checked, the slowest capability is empty, shown as "0ms ()".
  EXPECT_EQ(summary_line(totals, 0.5, 8, selftest_passes(totals, typeset)),
            "SUMMARY models=1 capabilities=0 solved=0 not_answered=0 crashed=0 figures=0 (capabilities with figures 0) "
            "figures_not_drawn=0 explained=0 slowest=0ms () total=0.5s threads=8 => FAIL\n");

  // One model with capabilities beside one without still fails.
  SelftestRecord full;
  // A model with every capability solved beside the empty one: the empty one's line still appears
  // and the run still fails.
  full.caps = full.solved = 92;
  SelftestTotals both;
  const std::string both_report = capability_report(std::vector<SelftestRecord>{full, empty}, both);
  EXPECT_NE(both_report.find("  no capabilities checked: electronics_engineering\n"), std::string::npos);
  EXPECT_FALSE(selftest_passes(both, typeset));
}

TEST(SelftestReport, QuestionAndFormulaLines) {
  // The three numbers are questions, questions read as their own capability, and own capability in
  // the top six: 91 / 92 is 98.9%, 92 / 92 is 100.0%.
  EXPECT_EQ(ask_line({92, 91, 92}),
            "ASK example_questions=92 read_as_own_capability=91 (98.9%) own_in_top6=92 (100.0%)\n");
  // With no questions both shares show 0.0%.
  EXPECT_EQ(ask_line({}), "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n");

  FormulaCounts counts;
  counts.formulas = 92;
  counts.typeset = 67;
  counts.conditions = 135;
  counts.conditions_typeset = 56;
  // 25 failures, more than the 20 the report lists (m/k0 to m/k19), while failed= counts all 25.
  for (int i = 0; i < 25; ++i) counts.failures.push_back("m/k" + std::to_string(i) + ": empty");
  const std::string report = formula_report(counts);
  EXPECT_NE(report.find("  formula not typeset: m/k19: empty\n"), std::string::npos);
  EXPECT_EQ(report.find("m/k20"), std::string::npos);
  // 67 of 92 formulas typeset is 72.83%, and the other 25 are counted as shown_as_text.
  EXPECT_EQ(report.substr(report.find("MATH")),
            "MATH formulas=92 typeset=67 (72.83%) shown_as_text=25 conditions=135 conditions_with_typeset_math=56 "
            "failed=25\n");
  EXPECT_EQ(formula_report({}),
            "MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 conditions_with_typeset_math=0 failed=0\n");
}

TEST(SelftestReport, WorkersFollowTheProcessorsUpToEight) {
  // An unknown or zero processor count gives 2 workers; otherwise the count follows the
  // processors, up to 8.
  EXPECT_EQ(selftest_worker_count(std::nullopt), 2u);
  EXPECT_EQ(selftest_worker_count(0), 2u);
  EXPECT_EQ(selftest_worker_count(1), 1u);
  EXPECT_EQ(selftest_worker_count(2), 2u);
  EXPECT_EQ(selftest_worker_count(8), 8u);
  EXPECT_EQ(selftest_worker_count(16), 8u);
}

// Two records of model 0 keep their order ("first" before "second") when sorted, ahead of model 2.
TEST(SelftestReport, RecordsAreSortedByModelStably) {
  std::vector<SelftestRecord> records(3);
  records[0].model_index = 2;
  records[1].model_index = 0;
  records[1].slowest = "first";
  records[2].model_index = 0;
  records[2].slowest = "second";
  sort_selftest_records(records);
  EXPECT_EQ(records[0].slowest, "first");
  EXPECT_EQ(records[1].slowest, "second");
  EXPECT_EQ(records[2].model_index, 2u);
}

}  // namespace
}  // namespace veltra
