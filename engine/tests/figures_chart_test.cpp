// Ticks, axes, line paths, legends and the line chart.
#include <gtest/gtest.h>

#include "figure_models.h"

namespace veltra {
namespace {

using namespace figure_models;

std::vector<std::string> labels_of(const AxisScale& axis) { return tick_labels(nice_ticks(axis)); }

TEST(FigureAxes, NiceTicks) {
  struct Case {
    AxisScale axis;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {x_axis(0, 10, false), {"0", "2", "4", "6", "8", "10"}},
      {x_axis(-1, 1, false), {"-1", "-0.5", "0", "0.5", "1"}},
      {x_axis(0, 1, false), {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {x_axis(-0.3, 0.3, false), {"-0.2", "-0.1", "0", "0.1", "0.2", "0.3"}},  // -0.3 / 0.1 rounds up
      {x_axis(-0.7, 0.7, false), {"-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6"}},
      {x_axis(2.5, 17.5, false), {"5", "10", "15"}},
      {x_axis(5, 5, false), {"5"}},
      {x_axis(1, INFINITY, false), {"1"}},
      {x_axis(3, 1, false), {"3"}},
      {x_axis(0, 1e-300, false), {"0", "2e-301", "4e-301", "6e-301", "8e-301", "1e-300"}},
      {x_axis(1, 1000, true), {"1", "10", "100", "1000"}},
      {x_axis(0.001, 1e9, true), {"0.001", "1", "1000", "1e+06", "1e+09"}},
      {x_axis(2, 8, true), {"4"}},
      {x_axis(0.5, 20, true), {"1", "10"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labels_of(c.axis), c.labels) << c.axis.lo << " to " << c.axis.hi << (c.axis.log ? " log" : "");
  }
  // Repeated addition leaves tiny remainders; one within 1e-9 steps of zero is written as 0.
  const std::vector<double> ticks = nice_ticks(x_axis(-0.7, 0.7, false));
  EXPECT_EQ(ticks[3], 0.0);
  EXPECT_EQ(nice_ticks(x_axis(0, 1, false))[3], 0.6000000000000001);
  EXPECT_LE(nice_ticks(x_axis(0, 1e6, false)).size(), 12u);
}

// Labels tell neighbouring ticks apart and each reads as its own tick.
TEST(FigureAxes, NoAxisRepeatsOrMisreadsATickLabel) {
  struct Case {
    const char* what;
    AxisScale axis;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"four digits tell these apart", y_axis(0.0005, 0.0015, false),
       {"0.0006", "0.0008", "0.001", "0.0012", "0.0014"}},
      {"a change in the seventh digit", y_axis(0.000144265, 0.000144269, false),
       {"0.000144265", "0.000144266", "0.000144267", "0.000144268", "0.000144269"}},
      {"codes near the top of sixteen bits", x_axis(65515, 65535, false),
       {"65515", "65520", "65525", "65530", "65535"}},
      {"a half that moves in the seventh digit", y_axis(0.5000004, 0.5000036, false),
       {"0.5000005", "0.500001", "0.5000015", "0.500002", "0.5000025", "0.500003", "0.5000035"}},
      // With four digits these would read 3.1686e+07, 3.1687e+07, 3.1688e+07: a step of 1000 for one of 500.
      {"ticks halfway between four-digit numbers", y_axis(31686200, 31687800, false),
       {"3.16865e+07", "3.1687e+07", "3.16875e+07"}},
      // Beyond twelve digits only the first of the equal labels is written.
      {"a change below twelve digits", y_axis(1, 1 + 1e-14, false), {"1", "", "", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(labels_of(c.axis), c.labels) << c.what;

  // As drawn: the y labels that stay are written, every tick keeps its grid line.
  std::string body;
  draw_axes(body, x_axis(65515, 65535, false), y_axis(1, 1 + 1e-14, false), "", "", "");
  EXPECT_EQ(count_of(body, R"(<line class="veltra-g")"), 11u);
  EXPECT_EQ(count_of(body, R"(text-anchor="end")"), 1u);
  EXPECT_NE(body.find(R"(text-anchor="middle">65520</text>)"), std::string::npos);
}

TEST(FigureAxes, AxesWithoutAnXAxisDrawYTicksFrameTitlesAndHeadline) {
  std::string body;
  draw_axes(body, std::nullopt, y_axis(0, 1, false), std::string(70, 'x'), std::string(40, 'y'), "H <1>");
  std::string expected;
  const char* const rows[][2] = {{"278.0", "283.0"}, {"231.2", "236.2"}, {"184.4", "189.4"},
                                 {"137.6", "142.6"}, {"90.8", "95.8"},   {"44.0", "49.0"}};
  const char* const labels[] = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
  for (int i = 0; i < 6; ++i) {
    expected += std::string(R"(<line class="veltra-g" x1="96" y1=")") + rows[i][0] + R"(" x2="504" y2=")" +
                rows[i][0] + R"("/><text class="veltra-t" x="90" y=")" + rows[i][1] + R"(" text-anchor="end">)" +
                labels[i] + "</text>";
  }
  expected += R"(<rect class="veltra-f" x="96" y="44" width="408" height="234"/>)";
  // The x title is cut to the view's width and moves left to stay inside it.
  expected += R"(<text class="veltra-l" x="261.6" y="326" text-anchor="middle">)" + std::string(50, 'x') + "...</text>";
  expected += R"x(<text class="veltra-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)x" +
              std::string(29, 'y') + "...</text>";
  expected += R"(<text class="veltra-mt" x="96" y="20">H &lt;1&gt;</text>)";
  EXPECT_EQ(body, expected);

  std::string x_only;
  draw_axes(x_only, x_axis(0, 10, false), std::nullopt, "", "", "");
  EXPECT_TRUE(x_only.starts_with(R"(<line class="veltra-g" x1="96.0" y1="44" x2="96.0" y2="278"/>)"
                                 R"(<text class="veltra-t" x="96.0" y="298" text-anchor="middle">0</text>)"));
  EXPECT_TRUE(x_only.ends_with(R"(<rect class="veltra-f" x="96" y="44" width="408" height="234"/>)"));
}

// A long y title loses words, never its unit nor the entry it names, and stays inside the view
// when it is turned upright about y 161.
TEST(FigureAxes, YTitlesKeepTheirUnitWithinTheView) {
  struct Case {
    const char* title;
    const char* drawn;
  };
  const Case cases[] = {
      {"Drain current (A)", "Drain current (A)"},
      {"Process transconductance times aspect ratio, mu_n Cox (W/L) (A/V^2)", "Process transconductanc... (A/V^2)"},
      {"Minimum (contamination) logic delay (s)", "Minimum (contamination)... (s)"},
      {"Trial DAC voltage of the converter, entry 12 (V)", "Trial DAC voltage of..., entry 12 (V)"},
      {"Diode voltage (negative for reverse bias, positive forward)", "Diode voltage (negative for..."},
  };
  for (const Case& c : cases) {
    std::string body;
    draw_axes(body, std::nullopt, y_axis(0, 1, false), "", c.title, "");
    const std::vector<SvgElement> titles = svg_elements(body, "text", "veltra-l");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, c.drawn);
    EXPECT_LE(text_width(titles[0].text, TextFace::Bold, 15.0) / 2.0, 161.0 - 8.0) << c.drawn;
  }
}

// The x tick labels as drawn: (x, text) of every text at y 298.
std::vector<std::pair<std::string, std::string>> drawn_x_labels(const AxisScale& x) {
  std::string body;
  draw_axes(body, x, std::nullopt, "", "", "");
  std::vector<std::pair<std::string, std::string>> out;
  const std::string open = R"(<text class="veltra-t" x=")";
  for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    const size_t x_end = body.find('"', at + open.size());
    const size_t text_start = body.find('>', x_end) + 1;
    out.emplace_back(body.substr(at + open.size(), x_end - at - open.size()),
                     body.substr(text_start, body.find('<', text_start) - text_start));
  }
  return out;
}

TEST(FigureAxes, XTickLabelsStayInsideTheViewAndApart) {
  using Labels = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    AxisScale x;
    Labels labels;
  };
  const Case cases[] = {
      {"short labels keep their ticks", x_axis(0, 10, false),
       {{"96.0", "0"}, {"177.6", "2"}, {"259.2", "4"}, {"340.8", "6"}, {"422.4", "8"}, {"504.0", "10"}}},
      // 4e-05 centred on the right end would run past 520.
      {"an end label moves inward", x_axis(0, 4e-05, false),
       {{"96.0", "0"}, {"198.0", "1e-05"}, {"300.0", "2e-05"}, {"402.0", "3e-05"}, {"494.8", "4e-05"}}},
      // 0.0001 and 0.00012 would overlap: every second tick keeps its label.
      {"crowded labels are thinned", x_axis(2.5e-05, 0.000175, false),
       {{"136.8", "4e-05"}, {"245.6", "8e-05"}, {"354.4", "0.00012"}, {"463.2", "0.00016"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn_x_labels(c.x), c.labels) << c.what;
  // Every tick keeps its grid line.
  std::string body;
  draw_axes(body, x_axis(2.5e-05, 0.000175, false), std::nullopt, "", "", "");
  EXPECT_EQ(count_of(body, R"(<line class="veltra-g")"), 7u);
}

TEST(FigureAxes, WideYTickLabelsAreSetSmallerToClearTheYTitle) {
  struct Case {
    AxisScale y;
    const char* label;  // the first y tick label as drawn
  };
  const Case cases[] = {
      {y_axis(0, 1, false), R"(text-anchor="end">0</text>)"},
      // Seven characters fit the room left of the plot.
      {y_axis(0.0005, 0.0015, false), R"(text-anchor="end">0.0006</text>)"},
      // 0.0009975 and its neighbours would run into the rotated y title at x 16.
      {y_axis(0.0009970, 0.001, false), R"(text-anchor="end" style="font-size:12.0px">0.0009975</text>)"},
      {y_axis(-2.5e-05, 0, false), R"(text-anchor="end" style="font-size:13.5px">-2.5e-05</text>)"},
  };
  for (const Case& c : cases) {
    std::string body;
    draw_axes(body, std::nullopt, c.y, "", "Output current (A)", "");
    EXPECT_NE(body.find(c.label), std::string::npos) << c.label << "\n" << body;
    // Every label of an axis alike.
    const bool styled = std::string_view(c.label).find("style") != std::string_view::npos;
    EXPECT_EQ(count_of(body, "style="), styled ? count_of(body, R"(class="veltra-t")") : 0u) << c.label;
  }
}

// A line is written only where it runs within 8 units of the plot area: it is cut where it
// leaves that band and picks up where it comes back, so no coordinate lies far outside the view.
TEST(FigureAxes, SeriesPathsBreakAtGapsPolesAndUnplaceablePoints) {
  struct Case {
    const char* what;
    std::vector<LinePoint> points;
    AxisScale x, y;
    const char* d;
  };
  const Case cases[] = {
      {"a gap", {{true, 0, 1}, {false, 1, 0}, {true, 2, 3}}, x_axis(0, 2, false), y_axis(0, 3, false),
       "M96.0,200.0 M504.0,44.0"},
      {"joined", {{true, 0, 0}, {true, 1, 1}, {true, 2, 3}}, x_axis(0, 2, false), y_axis(0, 3, false),
       "M96.0,278.0 L300.0,200.0 L504.0,44.0"},
      {"across a pole", {{true, 0, 1000}, {true, 1, -1000}}, x_axis(0, 1, false), y_axis(-1000, 1000, false),
       "M96.0,44.0 M504.0,278.0"},
      {"a sign change close by", {{true, 0, 1}, {true, 1, -1}}, x_axis(0, 1, false), y_axis(-1000, 1000, false),
       "M96.0,160.9 L504.0,161.1"},
      {"zero on a log axis", {{true, 0, 1}, {true, 1, 0}, {true, 2, 100}}, x_axis(0, 2, false), y_axis(1, 100, true),
       "M96.0,278.0 M504.0,44.0"},
      {"not finite", {{true, 0, 1}, {true, 1, INFINITY}}, x_axis(0, 1, false), y_axis(0, 1, false), "M96.0,44.0"},
      {"nothing drawable", {{false, 0, 1}}, x_axis(0, 1, false), y_axis(0, 1, false), ""},
      // A diode's current in reverse bias against its forward rise: trillions of pixels up.
      {"leaving far above", {{true, 0, 0}, {true, 1, 1}, {true, 2, 1e15}}, x_axis(0, 2, false), y_axis(0, 2, false),
       "M96.0,278.0 L300.0,161.0 L300.0,36.0"},
      {"out and back", {{true, 0, 0}, {true, 1, 1e15}, {true, 2, 0}}, x_axis(0, 2, false), y_axis(0, 2, false),
       "M96.0,278.0 L96.0,36.0 M504.0,36.0 L504.0,278.0"},
      {"crossing the band", {{true, 0, 14}, {true, 1, 8}}, x_axis(0, 1, false), y_axis(10, 12, false),
       "M227.4,36.0 L372.6,286.0"},
      {"wholly outside", {{true, 0, 5}, {true, 1, 6}, {true, 2, 7}}, x_axis(0, 2, false), y_axis(0, 1, false), ""},
      {"a pixel beyond any difference", {{true, 0, 0}, {true, 1, 1e300}}, x_axis(0, 1, false), y_axis(0, 1, false),
       "M96.0,278.0 L96.0,36.0"},
      // Ends 1e103 and 1e83 pixels above the plot: rounding would take the far end for the
      // segment's own; it is held to the band.
      {"a segment far above the band", {{true, 0, 1e-100}, {true, 1, 1e-120}, {true, 2, 1e-202}}, x_axis(0, 2, false),
       y_axis(-2e-203, 4.2e-202, false), "M300.0,36.0 L300.0,36.0 M504.0,36.0 L504.0,214.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(series_path(c.points, c.x, c.y), c.d) << c.what;
}

// The legend row is right-aligned at the plot's edge, the last entry rightmost: each entry takes
// its swatch (16 with the space after it), its label's drawn width and a gap of 6. A row that
// would run past x 24 (where the upright y title stands) has its labels cut shorter, each still
// told apart from the others.
TEST(FigureAxes, LegendRowsStayInsideTheViewWithLabelsThatTellApart) {
  std::string body;
  TextLayout nothing;
  draw_legend(body, {{"a", "veltra-b"}, {"b", "veltra-b2"}, {"c", "veltra-b3"}, {"d", "veltra-b4"}, {"e", "x"}}, nothing);
  EXPECT_TRUE(body.starts_with(
      R"(<rect class="x" x="474.0" y="28" width="12" height="10"/><text class="veltra-lt" x="490.0" y="37">e</text>)"))
      << body;
  struct Case {
    const char* what;
    std::vector<LegendEntry> entries;
    std::vector<std::string> shown;  // left to right
  };
  const Case cases[] = {
      {"the last four of five", {{"a", "veltra-b"}, {"b", "veltra-b2"}, {"c", "veltra-b3"}, {"d", "veltra-b4"}, {"e", "x"}},
       {"b", "c", "d", "e"}},
      {"empty labels left out", {{"a", "veltra-b"}, {"", "veltra-b2"}, {"c", "veltra-b3"}}, {"a", "c"}},
      {"wide names", {{"theta_sa_max", "veltra-b"}, {"theta_ja_max", "veltra-b2"}}, {"theta_sa_max", "theta_ja_max"}},
      // The setup and hold verdicts that once began at x -88.
      {"four verdicts",
       {{"hold violation", "veltra-b"}, {"setup and hold violation", "veltra-b2"}, {"meets timing", "veltra-b3"},
        {"setup violation", "veltra-b4"}},
       {"hold violation", "setup and hold...", "meets timing", "setup violation"}},
      {"four long names alike up to their ends",
       {{"output voltage of the first stage", "veltra-b"}, {"output voltage of the second stage", "veltra-b2"},
        {"output voltage of the third stage", "veltra-b3"}, {"output voltage of the fourth stage", "veltra-b4"}},
       {"..first stage", "..second stage", "..third stage", "..fourth stage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string row;
    TextLayout layout;
    draw_legend(row, c.entries, layout);
    const std::vector<SvgElement> swatches = svg_elements(row, "rect");
    const std::vector<SvgElement> texts = svg_elements(row, "text", "veltra-lt");
    ASSERT_EQ(swatches.size(), texts.size());
    std::vector<std::string> shown;
    double right = 0.0;
    for (size_t i = texts.size(); i-- > 0;) {
      shown.push_back(texts[i].text);
      const double x = std::stod(swatches[i].attr("x"));
      EXPECT_GE(x, 24.0);
      EXPECT_EQ(std::stod(texts[i].attr("x")), x + 16.0);
      // Entries never overlap: each starts after the one on its left ends.
      EXPECT_GE(x, right);
      right = x + 16.0 + text_width(texts[i].text, TextFace::Regular, 13.0);
    }
    EXPECT_LE(right, 504.0);
    EXPECT_EQ(shown, c.shown);
  }

  // A y axis whose top tick stands at the top of the plot: its label reaches up beside the row,
  // which keeps clear of it with labels cut shorter.
  std::string body_with_ticks;
  TextLayout axes = draw_axes(body_with_ticks, std::nullopt, y_axis(0, 4, false), "", "", "");
  const std::vector<SvgElement> ticks = svg_elements(body_with_ticks, "text", "veltra-t");
  const TextBox top_tick = text_box(TextStyle::Tick, ticks.back().text, 90.0, std::stod(ticks.back().attr("y")), TextAnchor::End);
  std::string row;
  draw_legend(row, cases[3].entries, axes);
  std::vector<std::string> shown;
  for (const SvgElement& text : svg_elements(row, "text", "veltra-lt")) {
    shown.insert(shown.begin(), text.text);
    EXPECT_FALSE(boxes_touch(text_box(TextStyle::Legend, text.text, std::stod(text.attr("x")), 37.0, TextAnchor::Start), top_tick))
        << text.text;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"hold vi...", "setup a...", "meets t...", "setup v..."}));
}

LineSeries series_of(std::vector<double> ys, const char* label = "") {
  LineSeries s{label, {}};
  for (size_t i = 0; i < ys.size(); ++i) s.points.push_back({true, static_cast<double>(i), ys[i]});
  return s;
}

TEST(FigureLineChart, AxesChooseLogarithmicCutAndWidenedRanges) {
  struct Case {
    const char* what;
    LineChart chart;
    AxisScale x;
    std::optional<AxisScale> y;
  };
  auto chart = [](std::vector<LineSeries> series, double x_lo, double x_hi, bool discrete = false, bool log_x = false) {
    LineChart c;
    c.series = std::move(series);
    c.x_lo = x_lo;
    c.x_hi = x_hi;
    c.discrete = discrete;
    c.log_x = log_x;
    return c;
  };
  std::vector<double> central;
  for (int i = 0; i < 20; ++i) central.push_back(i / 19.0);
  central.push_back(1000.0);
  LineChart marked = chart({series_of(central)}, 0, 20);
  marked.marker = {true, 20, 1000.0};
  const double cut_hi = 18 / 19.0 + 16 / 19.0;
  const Case cases[] = {
      {"three decades and more", chart({series_of({1, 2000})}, 0, 1), x_axis(0, 1, false), y_axis(1 / 1.3, 2600, true)},
      {"three decades", chart({series_of({1, 1000})}, 0, 1), x_axis(0, 1, false),
       y_axis(1 - 0.06 * 999, 1000 + 0.06 * 999, false)},
      {"a far outlier", chart({series_of(central)}, 0, 20), x_axis(0, 20, false),
       y_axis(0 - 0.06 * cut_hi, cut_hi + 0.06 * cut_hi, false)},
      {"the marker at the outlier", marked, x_axis(0, 20, false), y_axis(-60, 1060, false)},
      {"one x", chart({}, 5, 5), x_axis(4.5 - 0.06, 5.5 + 0.06, false), std::nullopt},
      {"one x at zero", chart({}, 0, 0), x_axis(-1.12, 1.12, false), std::nullopt},
      {"discrete", chart({}, 1, 11, true), x_axis(0.4, 11.6, false), std::nullopt},
      {"log x", chart({}, 2, 20, false, true), x_axis(2, 20, true), std::nullopt},
      {"discrete log x", chart({}, 2, 20, true, true), x_axis(2 / 1.3, 26, true), std::nullopt},
      {"log x from zero", chart({}, 0, 20, false, true), x_axis(0, 20, false), std::nullopt},
      {"flat y", chart({series_of({2, 2})}, 0, 1), x_axis(0, 1, false), y_axis(1.8 - 0.024, 2.2 + 0.024, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LineChartAxes axes = line_chart_axes(c.chart);
    EXPECT_DOUBLE_EQ(axes.x.lo, c.x.lo);
    EXPECT_DOUBLE_EQ(axes.x.hi, c.x.hi);
    EXPECT_EQ(axes.x.log, c.x.log);
    ASSERT_EQ(axes.y.has_value(), c.y.has_value());
    if (!c.y) continue;
    EXPECT_DOUBLE_EQ(axes.y->lo, c.y->lo);
    EXPECT_DOUBLE_EQ(axes.y->hi, c.y->hi);
    EXPECT_EQ(axes.y->log, c.y->log);
    EXPECT_EQ(axes.y->px_lo, 278.0);
    EXPECT_EQ(axes.y->px_hi, 44.0);
  }
}

TEST(FigureLineChart, ARangeNoPixelCanShowDrawsNothing) {
  auto chart = [](std::vector<double> ys, double x_lo, double x_hi, bool discrete = false) {
    LineChart c;
    c.series = {series_of(std::move(ys))};
    c.x_lo = x_lo;
    c.x_hi = x_hi;
    c.discrete = discrete;
    return c;
  };
  // Near the top of the double range the span, a margin or the log axis's headroom overflows.
  const LineChart undrawable[] = {chart({-1.5e308, 1.5e308}, 0, 1), chart({1, 1.5e308}, 0, 1),
                                  chart({1, 2}, -1.7e308, 1.7e308), chart({1, 2}, 0, 1.7e308, true)};
  for (const LineChart& c : undrawable) EXPECT_EQ(line_chart(c), "");
  // Huge values whose range still fits draw in full, with no number that is not one.
  const std::string body = line_chart(chart({1e307, 1.2e308}, 0, 1e308));
  EXPECT_NE(body.find("<path"), std::string::npos);
  for (const char* bad : {"nan", "inf"}) EXPECT_EQ(body.find(bad), std::string::npos) << bad;
}

TEST(FigureLineChart, DotsLegendAndClipPath) {
  LineChart c;
  c.x_hi = 200;
  c.series = {series_of(std::vector<double>(12, 1.0))};
  c.series[0].points.back().y = 2;
  EXPECT_EQ(count_of(line_chart(c), "<circle"), 12u);
  c.series = {series_of(std::vector<double>(13, 1.0))};
  c.series[0].points.back().y = 2;
  EXPECT_EQ(count_of(line_chart(c), "<circle"), 0u);
  c.discrete = true;
  EXPECT_EQ(count_of(line_chart(c), "<circle"), 13u);
  c.series = {series_of(std::vector<double>(100, 1.0))};
  EXPECT_EQ(count_of(line_chart(c), "<circle"), 64u);
  c.discrete = false;

  c.series = {series_of({1, 2}, "a")};
  EXPECT_EQ(count_of(line_chart(c), "veltra-lt"), 0u);
  c.series = {series_of({1, 2}, "a"), series_of({2, 3}, "b"), series_of({3, 4}, "")};
  const std::string body = line_chart(c);
  EXPECT_EQ(count_of(body, "veltra-lt"), 2u);
  EXPECT_NE(body.find(R"(<path class="veltra-c3")"), std::string::npos);
  EXPECT_NE(body.find(R"(<circle class="veltra-d2")"), std::string::npos);
  EXPECT_NE(body.find(R"x(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)x"),
            std::string::npos);

  LineChart empty;
  empty.series = {LineSeries{"a", {{false, 0, 0}}}};
  const std::string bare = line_chart(empty);
  EXPECT_EQ(bare.find("<clipPath"), std::string::npos);
  EXPECT_EQ(bare.find(R"(text-anchor="end")"), std::string::npos);  // no y ticks
}

TEST(FigureLineChart, MarkerLabelGoesRightThenLeftThenCentre) {
  struct Case {
    double x, y;
    size_t label_chars;
    const char* element;
  };
  const Case cases[] = {
      {1, 5, 10, R"(<text class="veltra-mt" x="146.8" y="151.0" text-anchor="start">)"},
      {9.5, 5, 20, R"(<text class="veltra-mt" x="473.6" y="151.0" text-anchor="end">)"},
      {5, 5, 40, R"(<text class="veltra-mt" x="300.0" y="151.0" text-anchor="middle">)"},
      {5, 10.5, 4, R"(<text class="veltra-mt" x="310.0" y="78.5" text-anchor="start">)"},  // below a point near the top
  };
  for (const Case& c : cases) {
    LineChart chart;
    chart.x_hi = 10;
    chart.series = {series_of({0, 10})};
    chart.marker = {true, c.x, c.y};
    chart.marker_label = {{std::string(c.label_chars, 'm'), ""}};
    const std::string body = line_chart(chart);
    const size_t at = body.find("<text class=\"veltra-mt\" x=");
    EXPECT_EQ(body.substr(at == std::string::npos ? 0 : at), std::string(c.element) + std::string(c.label_chars, 'm') + "</text>");
    EXPECT_TRUE(body.ends_with("</text>"));
  }
}

// A marker's text keeps its values whole: where it finds no room its names give way, one character
// at a time off the longest, then altogether; and it never touches another text.
TEST(FigureLineChart, MarkerTextKeepsItsValuesAndShortensItsNamesFirst) {
  const MarkerLabel slack = {{"setup_slack", "-0.0002562631"}, {"tskew", "9.728e-10"}};
  const std::vector<std::string> forms = marker_label_forms(slack);
  EXPECT_EQ(forms.front(), "setup_slack = -0.0002562631 at tskew = 9.728e-10");
  EXPECT_EQ(forms[1], "setup_s... = -0.0002562631 at tskew = 9.728e-10");
  EXPECT_EQ(forms[forms.size() - 2], "s... = -0.0002562631 at t... = 9.728e-10");
  EXPECT_EQ(forms.back(), "-0.0002562631 at 9.728e-10");
  EXPECT_EQ(marker_label_forms({{"your full input", ""}}), (std::vector<std::string>{"your full input"}));

  struct Case {
    const char* what;
    MarkerLabel label;
    const char* drawn;
  };
  const Case cases[] = {
      // Whole, it would run into the y tick labels beside the plot: its longer name gives way.
      {"wider than the plot", slack, "setup_... = -0.0002562631 at tskew = 9.728e-10"},
      {"too wide with any names",
       {{"output_voltage_of_the_second_stage", "-0.000256263123456"}, {"input_resistance", "-1.23456789e-10"}},
       "-0.000256263123456 at -1.23456789e-10"},
  };
  for (const Case& c : cases) {
    LineChart chart;
    chart.x_hi = 10;
    chart.series = {series_of({0, 10})};
    chart.y_title = "Output voltage (V)";
    chart.marker = {true, 5, 5};
    chart.marker_label = c.label;
    const std::string body = line_chart(chart);
    const std::vector<SvgElement> texts = svg_elements(body, "text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, c.drawn) << c.what;
    const TextBox marker = text_box(TextStyle::Marker, texts.back().text, std::stod(texts.back().attr("x")),
                                    std::stod(texts.back().attr("y")), TextAnchor::Middle);
    EXPECT_TRUE(inside_view(marker)) << c.what;
    for (const SvgElement& tick : svg_elements(body, "text", "veltra-t")) {
      const bool y_tick = tick.attr("x") == "90";
      EXPECT_FALSE(boxes_touch(marker, text_box(TextStyle::Tick, tick.text, std::stod(tick.attr("x")),
                                                std::stod(tick.attr("y")), y_tick ? TextAnchor::End : TextAnchor::Middle)))
          << c.what << ": " << tick.text;
    }
  }
}

TEST(FigureLineChart, BandsFollowRunsOfOneLabel) {
  LineChart c;
  c.x_hi = 3;
  c.bands = {{0, "A"}, {1, "A"}, {2, std::nullopt}, {3, "A"}};
  const std::string body = line_chart(c);
  EXPECT_TRUE(body.starts_with(R"(<rect class="veltra-s" x="96.0" y="44" width="204.0" height="234"/>)"
                               R"(<rect class="veltra-s" x="436.0" y="44" width="68.0" height="234"/>)"))
      << body;
  EXPECT_TRUE(body.ends_with(R"(<rect class="veltra-s" x="96.0" y="28" width="12" height="10"/>)"
                             R"(<text class="veltra-lt" x="112.0" y="37">A</text>)"))
      << body;
  LineChart two;
  two.x_hi = 3;
  two.bands = {{0, "low"}, {1, "low"}, {2, "high"}, {3, "high"}};
  const std::string legend = line_chart(two);
  EXPECT_NE(legend.find(R"(<rect class="veltra-s2" x="300.0" y="44" width="204.0" height="234"/>)"), std::string::npos);
  EXPECT_NE(legend.find(R"(<text class="veltra-lt" x="112.0" y="37">low</text>)"), std::string::npos);
  EXPECT_NE(legend.find(R"(<rect class="veltra-s2" x=")"), std::string::npos);
}

// The band legend stands in the row above the plot, where its swatches lie on the card and show
// their bands' own colours, and keeps clear of the line legend in the same row.
TEST(FigureLineChart, BandLegendStandsAboveThePlotBesideTheLineLegend) {
  struct Case {
    const char* what;
    std::vector<std::string> series_labels;
    std::vector<std::string> band_labels;
    std::vector<std::string> shown;  // the band legend's texts
  };
  const Case cases[] = {
      {"alone", {"a"}, {"setup violation", "meets timing"}, {"setup violation", "meets timing"}},
      {"beside the line legend", {"setup_slack", "hold_slack"}, {"setup violation", "meets timing"},
       {"setup violation", "meets timing"}},
      {"cut to clear it", {"Vout", "Vin"},
       {"the first region of operation", "the second region of operation", "the third region of operation"},
       {"the first reg...", "the second re...", "the third reg..."}},
      {"left out where the row is full",
       {"output_voltage_of_stage_a", "output_voltage_of_stage_b", "output_voltage_of_stage_c",
        "output_voltage_of_stage_d"},
       {"first", "second"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineChart chart;
    chart.x_hi = 3;
    for (const std::string& label : c.series_labels) chart.series.push_back(series_of({1, 2, 3, 4}, label.c_str()));
    for (size_t i = 0; i < 4; ++i) chart.bands.push_back({static_cast<double>(i), c.band_labels[i * c.band_labels.size() / 4]});
    const std::string body = line_chart(chart);
    std::vector<double> swatch_x;
    for (const SvgElement& rect : svg_elements(body, "rect")) {
      if (rect.attr("class").starts_with("veltra-s") && rect.attr("height") == "10") {
        EXPECT_EQ(rect.attr("y"), "28");
        swatch_x.push_back(std::stod(rect.attr("x")));
      }
    }
    ASSERT_EQ(swatch_x.size(), c.shown.size());
    if (swatch_x.empty()) continue;
    std::vector<std::string> shown;
    double band_right = 0.0;
    double line_left = 504.0;
    for (const SvgElement& text : svg_elements(body, "text", "veltra-lt")) {
      const double x = std::stod(text.attr("x"));
      const double right = x + text_width(text.text, TextFace::Regular, 13.0);
      if (std::find(c.series_labels.begin(), c.series_labels.end(), text.text) != c.series_labels.end()) {
        line_left = std::min(line_left, x - 16.0);
      } else {
        shown.push_back(text.text);
        band_right = std::max(band_right, right);
      }
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_GE(swatch_x.front(), 24.0);
    EXPECT_LT(band_right, line_left);
  }
}

}  // namespace
}  // namespace veltra
