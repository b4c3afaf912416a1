// The two-input heat map, the choice bars, the matrix-answer heat map and the complex-root locus.
#include <gtest/gtest.h>

#include "figure_models.h"

namespace veltra {
namespace {

using namespace figure_models;

// The regions model with p and q as entered, and its two targets following the region text.
struct RegionRun {
  FigureRun run;
  SweepTarget p, q;
  RegionRun(const char* key, const char* p_text, const char* q_text, std::optional<uint64_t> count)
      : run(general_model(), key, {{"p", T(p_text)}, {"q", T(q_text)}}, count) {
    std::vector<SweepTarget> targets = sweep_targets(run.context);
    p = targets.at(0);
    q = targets.at(1);
    p.text_output = q.text_output = "region";
  }
  std::optional<FigureParts> map() { return heat_map_figure(run.budget, run.context, p, q); }
};

TEST(FigureHeatMap, TheGridFollowsTheEvaluationsLeft) {
  struct Case {
    uint64_t left;
    size_t side;  // 0: no map
  };
  const Case cases[] = {{400, 11}, {100, 7}, {60, 6}, {40, 5}, {30, 5}, {25, 5}, {24, 0}};
  for (const Case& c : cases) {
    RegionRun r("gen_region", "1.2", "1.5", c.left + 1);
    // Bounds that keep the entered values off the middle of their ranges, so that every grid
    // side takes the entered value as one more sample.
    r.p.maximum = 1.6;
    r.q.maximum = 2.0;
    const uint64_t before = r.run.budget.evaluations;
    const std::optional<FigureParts> parts = r.map();
    if (c.side == 0) {
      EXPECT_FALSE(parts) << c.left;
      EXPECT_EQ(r.run.budget.evaluations, before) << c.left;
      continue;
    }
    ASSERT_TRUE(parts) << c.left;
    const std::string n = std::to_string(c.side);
    EXPECT_TRUE(parts->caption.find(" for " + std::to_string(c.side * c.side) + " of " + n + " x " + n) !=
                std::string::npos)
        << c.left << ": " << parts->caption;
    // Every cell is computed, the entered point too.
    EXPECT_EQ(r.run.budget.evaluations - before, c.side * c.side) << c.left;
  }
}

TEST(FigureHeatMap, CellsRingLegendTitleAndCaption) {
  RegionRun r("gen_region", "1.2", "1.5", std::nullopt);
  r.run.budget.max_evaluations = 26;  // 25 left: a grid of 5 by 5
  const FigureParts parts = *r.map();
  EXPECT_EQ(parts.title, "Operating region over p and q");
  EXPECT_EQ(parts.caption,
            "Operating region for 25 of 5 x 5 combinations of p and q around your inputs (the other inputs as "
            "entered); the ring marks your inputs, which give high wide. Blank cells admit no answer.");
  const std::vector<SvgElement> cells = svg_elements(parts.body, "rect");
  ASSERT_GE(cells.size(), 25u);
  // p runs over 0.3, 0.9, 1.2, 1.5, 2.1: the first column reaches half the first gap to its left,
  // clipped to the plot area, and so does the last to its right.
  EXPECT_EQ(cells[0].attr("x"), "96.0");
  EXPECT_EQ(cells[0].attr("class"), "veltra-b");  // low narrow, the first text met
  EXPECT_NEAR(std::stod(cells[4].attr("x")) + std::stod(cells[4].attr("width")), 504.0, 0.11);
  // The bottom row reaches the bottom of the plot, the top row its top.
  EXPECT_NEAR(std::stod(cells[0].attr("y")) + std::stod(cells[0].attr("height")), 278.0, 0.11);
  EXPECT_EQ(cells[20].attr("y"), "44.0");
  // The cell of 1.2 spans from the middle of 0.9 and 1.2 to the middle of 1.2 and 1.5.
  const AxisScale x = x_axis(0.3 - 0.108, 2.1 + 0.108, false);
  EXPECT_EQ(cells[2].attr("x"), coord_text(axis_pixel(x, 1.05)));
  EXPECT_EQ(cells[2].attr("width"), coord_text(axis_pixel(x, 1.35) - axis_pixel(x, 1.05)));
  EXPECT_TRUE(parts.body.find(R"(<circle class="veltra-k" cx=")" + coord_text(axis_pixel(x, 1.2))) !=
              std::string::npos);
  std::vector<std::string> legend;
  for (const SvgElement& t : svg_elements(parts.body, "text", "veltra-lt")) legend.push_back(t.text);
  EXPECT_EQ(legend, (std::vector<std::string>{"high wide", "low wide", "high narrow", "low narrow"}));
}

TEST(FigureHeatMap, OneTextFiveTextsAndBlankCells) {
  // One text everywhere: no map.
  RegionRun same("gen_region5", "10", "1", std::nullopt);
  EXPECT_FALSE(same.map());

  // A fifth text ends the map at once: the rest of the grid is not computed.
  RegionRun five("gen_region5", "1.25", "1", std::nullopt);
  const uint64_t before = five.run.budget.evaluations;
  EXPECT_FALSE(five.map());
  EXPECT_LT(five.run.budget.evaluations - before, 121u);

  // Around p = q = 2.5 the corner where both exceed 2.4 admits no answer: those cells stay
  // blank, and the ring still marks the point entered.
  RegionRun blank("gen_region", "1.2", "1.5", std::nullopt);
  blank.p.value = blank.q.value = 2.5;
  const FigureParts parts = *blank.map();
  EXPECT_TRUE(parts.caption.starts_with("Operating region for 85 of 11 x 11 combinations"));
  const AxisScale x = x_axis(0.625 - 0.225, 4.375 + 0.225, false);
  EXPECT_TRUE(parts.body.find(R"(<circle class="veltra-m" cx=")" + coord_text(axis_pixel(x, 2.5))) !=
              std::string::npos);
}

TEST(FigureChoiceBars, EveryChoiceOfTheFirstInputWhoseChoicesMatter) {
  const RequestInputs entered = {{"same", T("a")}, {"mode", T(" M3 ")}, {"flag", T("yes")}, {"x", T("2 V")}};
  struct Case {
    const char* what;
    uint64_t count;
    const char* title;
    const char* caption;
    std::vector<std::string> classes;
    uint64_t evaluations;
  };
  const Case cases[] = {
      {"twelve choices need eleven evaluations: the flag is drawn", 12, "Output level for each choice of doubling",
       "Output level for every choice of flag, every other input as you entered it (highlighted: your choice). "
       "true: 12; false: 6.",
       {"veltra-b", "veltra-b"}, 4},
      {"with eleven the mode is drawn, its entered choice highlighted", 13,
       "Output level for each choice of operating mode",
       "Output level for every choice of mode, every other input as you entered it (highlighted: your choice). "
       "m1: 4; m2: 8; m3: 12; m4: 16; m5: 20; m6: 24; m7: 28; m8: 32; m9: 36; m10: 40; m11: 44; m12: 48.",
       {"veltra-b4", "veltra-b4", "veltra-b", "veltra-b4", "veltra-b4", "veltra-b4", "veltra-b4", "veltra-b4",
        "veltra-b4", "veltra-b4", "veltra-b4", "veltra-b4"},
       13},
  };
  for (const Case& c : cases) {
    FigureRun run(general_model(), "gen_choice", entered, c.count);
    const std::optional<FigureParts> parts = choice_bars_figure(run.budget, run.context);
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(parts->title, c.title) << c.what;
    EXPECT_EQ(parts->caption, c.caption) << c.what;
    std::vector<std::string> classes;
    for (const SvgElement& bar : svg_elements(parts->body, "rect")) {
      if (bar.attr("class") != "veltra-f") classes.push_back(bar.attr("class"));
    }
    // The flag's "yes" matches no choice text: nothing is highlighted, so both bars are plain.
    EXPECT_EQ(classes, c.classes) << c.what;
    EXPECT_EQ(run.budget.evaluations, c.evaluations) << c.what;
  }
}

TEST(FigureChoiceBars, NothingWithoutASeriesOrEnoughEvaluations) {
  const RequestInputs entered = {{"same", T("a")}, {"mode", T("m3")}, {"flag", T("true")}, {"x", T("2 V")}};
  FigureRun spent(general_model(), "gen_choice", entered, 2);
  EXPECT_FALSE(choice_bars_figure(spent.budget, spent.context));

  FigureRun run(general_model(), "gen_choice", entered);
  FigureContext no_series = run.context;
  no_series.series.clear();
  EXPECT_FALSE(choice_bars_figure(run.budget, no_series));
  EXPECT_EQ(run.budget.evaluations, 1u);
}

TEST(FigureMatrixMap, TheFirstMatrixAnswerOfTwoCellsOrMore) {
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, const char*, const char*, const char*>> values;
    const char* title;  // empty: no figure
  };
  const Case cases[] = {
      {"a matrix named for edges is never drawn", {{"edges", "[[1, 2], [3, 4]]", "", ""}}, ""},
      {"one cell is passed over for a later matrix",
       {{"one", "[[1]]", "", ""}, {"G", "[[1, -2, 3], [4, 5, 6]]", "", "the gain matrix"}},
       "The gain matrix, as computed (2 x 3)"},
      {"a row", {{"M", "[[1, 2]]", "", ""}}, "The computed M (1 x 2)"},
      {"ragged rows are no matrix", {{"M", "[[1, 2], [3]]", "", ""}}, ""},
  };
  for (const Case& c : cases) {
    const std::optional<FigureParts> parts = matrix_heat_map_figure(answer_context("x", c.values));
    if (std::string_view(c.title).empty()) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(parts->title, c.title) << c.what;
  }
  const FigureParts parts =
      *matrix_heat_map_figure(answer_context("x", {{"G", "[[1, -2, 3], [4, 5, 6]]", "", ""}}));
  EXPECT_EQ(parts.caption, "Each cell is one entry of G for your inputs (row by row; shade by size and sign).");
  EXPECT_EQ(svg_elements(parts.body, "rect", "veltra-hn").size(), 1u);
  std::vector<std::string> labels;
  for (const SvgElement& t : svg_elements(parts.body, "text", "veltra-lt")) labels.push_back(t.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "1", "2", "3"}));
}

size_t path_points(const std::string& d) { return count_of(d, ","); }

TEST(FigureRootLocus, RootsTrackedAlongTheTopJob) {
  FigureRun run(general_model(), "gen_roots", {{"b", T("2")}, {"c", T("5")}});
  std::vector<SweepTarget> targets = sweep_targets(run.context);
  std::vector<SweepJob> jobs = {{1.0, targets.at(1)}};  // c, from 1.25 to 8.75
  const FigureParts parts = *root_locus_figure(run.budget, run.context, jobs);
  EXPECT_EQ(run.budget.evaluations, 32u);  // the first evaluation and 31 samples
  EXPECT_EQ(parts.title, "The roots in the complex plane as c varies");
  EXPECT_EQ(parts.caption,
            "Your inputs give r1 = -1 + 2i, r2 = -1 - 2i. The lines trace each root as c runs from 1.25 to 8.75 (the "
            "other inputs as entered). Dashed: the unit circle.");
  const std::vector<SvgElement> tracks = svg_elements(parts.body, "path");
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].attr("class"), "veltra-c");
  EXPECT_EQ(path_points(tracks[0].attr("d")), 31u);
  // Beyond c = 8 the second root is not reported: its track runs through the other 28 points.
  EXPECT_EQ(path_points(tracks[1].attr("d")), 28u);
  EXPECT_EQ(count_of(tracks[1].attr("d"), "M"), 1u);

  // The markers' labels stack 16 units apart from 8 above the first marker.
  const std::vector<SvgElement> markers = svg_elements(parts.body, "circle", "veltra-m");
  std::vector<SvgElement> labels = svg_elements(parts.body, "text", "veltra-mt");
  EXPECT_EQ(labels.at(0).text, "radius = 2.236;  r1 = -1 + 2i");  // the headline
  labels.erase(labels.begin());
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(labels[0].text, "r1 = -1 + 2i");
  EXPECT_NEAR(std::stod(labels[0].attr("y")), std::stod(markers[0].attr("cy")) - 8.0, 0.11);
  EXPECT_NEAR(std::stod(labels[1].attr("y")), std::stod(markers[1].attr("cy")) + 8.0, 0.11);
  EXPECT_NEAR(std::stod(labels[1].attr("x")), std::stod(markers[1].attr("cx")) + 9.0, 0.11);
  const SvgElement circle = svg_elements(parts.body, "circle", "veltra-c4").at(0);
  EXPECT_EQ(circle.attr("stroke-dasharray"), "5 4");
}

TEST(FigureRootLocus, MarkersAloneAndTheFirstFourRoots) {
  const FigureContext five = answer_context(
      "z1", {{"z1", R"({"re": 0.5, "im": 0.25})", "", ""}, {"z2", R"({"re": 0.5, "im": -0.25})", "", ""},
             {"z3", R"({"re": -0.1, "im": 0})", "", ""}, {"z4", R"({"re": "x", "im": 0})", "", ""},
             {"z5", R"({"re": 0, "im": 1})", "", ""}});
  FigureRun spare(general_model(), "gen_roots", {{"b", T("2")}, {"c", T("5")}});
  const FigureParts parts = *root_locus_figure(spare.budget, five, {});
  EXPECT_EQ(spare.budget.evaluations, 1u);
  EXPECT_EQ(parts.title, "The roots in the complex plane");
  // z4 cannot be read, z5 is the fifth: three markers.
  EXPECT_EQ(parts.caption, "Your inputs give z1 = 0.5 + 0.25i, z2 = 0.5 - 0.25i, z3 = -0.1.");
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-m").size(), 3u);
  EXPECT_EQ(svg_elements(parts.body, "path").size(), 0u);
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-c4").size(), 0u);
  EXPECT_FALSE(root_locus_figure(spare.budget, answer_context("x", {{"x", "[1, 2]", "", ""}}), {}));

  // A value named for a radius draws the unit circle, and the axes reach -1 and 1.
  const FigureContext small = answer_context(
      "z", {{"z", R"({"re": 0.1, "im": 0.1})", "", ""}, {"rho", "0.2", "", "pole radius"}});
  const FigureParts circled = *root_locus_figure(spare.budget, small, {});
  const SvgElement circle = svg_elements(circled.body, "circle", "veltra-c4").at(0);
  EXPECT_EQ(circle.attr("cx"), "300.0");
  EXPECT_EQ(circle.attr("cy"), "161.0");
  // One unit of the x axis, whose half width is 1.16 units of the y axis scaled by 408 / 234.
  EXPECT_EQ(circle.attr("r"), coord_text(234.0 / 2.32));
  EXPECT_TRUE(circled.caption.ends_with(" Dashed: the unit circle."));
}

}  // namespace
}  // namespace veltra
