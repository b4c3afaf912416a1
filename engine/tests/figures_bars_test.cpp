// Bar charts, value bars, answers side by side, signed cell grids and computed lists.
#include <gtest/gtest.h>

#include "figure_models.h"
#include "num/num.h"

namespace veltra {
namespace {

using namespace figure_models;

// Gathers one attribute from each element, keeping the elements' order, so a test can compare a
// whole row of bars in one expectation.
std::vector<std::string> attr_of(const std::vector<SvgElement>& elements, std::string_view name) {
  std::vector<std::string> out;
  for (const SvgElement& e : elements) out.push_back(e.attr(name));
  return out;
}

// Gathers each element's text, in the order the elements were found.
std::vector<std::string> texts_of(const std::vector<SvgElement>& elements) {
  std::vector<std::string> out;
  for (const SvgElement& e : elements) out.push_back(e.text);
  return out;
}

// The bars of a chart, with the legend's swatches.
std::vector<SvgElement> bars_of(const std::string& body) {
  std::vector<SvgElement> out;
  for (SvgElement& e : svg_elements(body, "rect")) {
    // The prefix test keeps plain bars and the highlighted or second-series classes alike
    // ("veltra-b4", "veltra-b2"), and the legend's swatches too, which callers drop by their y of
    // 28.
    if (e.attr("class").starts_with("veltra-b")) out.push_back(std::move(e));
  }
  return out;
}

// Copies each double into the series' value list; elsewhere those entries are dereferenced as
// optionals and can be left empty with std::nullopt.
BarSeries series_of(const char* label, std::vector<double> values) {
  return {label, {values.begin(), values.end()}};
}

// Builds n labels from the stem and the index: names(3) gives c0, c1, c2, and names(20,
// "category") gives category0 to category19.
std::vector<std::string> names(size_t n, const char* stem = "c") {
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// Each case fixes the width every bar must have, how many value labels survive, and which category
// labels are written and how they are cut.
TEST(FigureBarChart, LayoutOfBarsAndLabels) {
  struct Case {
    const char* what;
    std::vector<std::string> categories;
    std::vector<BarSeries> series;
    std::string width;  // of every bar
    size_t value_labels;
    std::vector<std::string> category_labels;
  };
  // Plain series of ones, so only the number of bars and the label lengths decide the layout.
  const std::vector<double> ones8(8, 1.0), ones9(9, 1.0), ones20(20, 1.0);
  const Case cases[] = {
      {"three bars reach the widest", names(3), {series_of("", {1, 2, 3})}, "59.0", 3, {"c0", "c1", "c2"}},
      // Six characters need three slots of 20.4; cut alike, the labels show the ends that differ.
      {"twenty thin bars, every third label cut to six", names(20, "category"), {series_of("", ones20)}, "14.9", 0,
       {"..ory0", "..ory3", "..ory6", "..ory9", "..ry12", "..ry15", "..ry18"}},
      // Nine characters are wider than one slot of 51: every second category keeps its whole name.
      {"sixteen bars keep their value labels", names(8, "category"), {series_of("a", ones8), series_of("b", ones8)},
       "18.9", 16, {"category0", "category2", "category4", "category6"}},
      {"eighteen bars lose them", names(9, "category"), {series_of("a", ones9), series_of("b", ones9)}, "16.7", 0,
       {"..ory0", "..ory2", "..ory4", "..ory6", "..ory8"}},
      {"a long name beside short ones takes their room", {"in", "n1", "n2", "n3", "the far end"},
       {series_of("", {1, 2, 3, 4, 5})}, "59.0", 5, {"in", "n1", "n2", "n3", "the far end"}},
      {"names alike up to the cut", {"Af", "loop_gain", "desensitivity", "desensitivity_dB"},
       {series_of("", {99.01, 100, 101, 40.09})}, "59.0", 4, {"Af", "loop_gain", "desensit...", "..tivity_dB"}},
      {"names alike but in the middle", {"amplifier_stage_1_voltage_gain", "amplifier_stage_2_voltage_gain"},
       {series_of("", {1, 2})}, "59.0", 2, {"..age_1_vo..", "..age_2_vo.."}},
  };
  // Each chart is drawn with no highlights and empty strings for the last three arguments.
  for (const Case& c : cases) {
    const std::string body = bar_chart(c.categories, c.series, {}, "", "", "");
    for (const SvgElement& bar : bars_of(body)) {
      // Rects at y 28 are the legend's swatches, which need not share the bars' width.
      if (bar.attr("y") != "28") {
        EXPECT_EQ(bar.attr("width"), c.width) << c.what;
      }
    }
    // Value labels carry the class "veltra-bt"; a case expecting 0 checks that all of them were
    // dropped.
    EXPECT_EQ(svg_elements(body, "text", "veltra-bt").size(), c.value_labels) << c.what;
    std::vector<std::string> labels;
    // Category labels are told apart from other "veltra-t" texts, such as tick labels, by their
    // row at y 298.
    for (const SvgElement& t : svg_elements(body, "text", "veltra-t")) {
      if (t.attr("y") == "298") labels.push_back(t.text);
    }
    EXPECT_EQ(labels, c.category_labels) << c.what;
    // Never touching, and inside the view: the 14 px monospace face is 8.5 units a character.
    const std::vector<SvgElement> drawn = svg_elements(body, "text", "veltra-t");
    // Only neighbours that are both on the category row are compared. Each label is centred, so it
    // reaches half its width, 4.25 units a character, to each side: two six-character labels need
    // a gap of at least 4.25 * 12 + 6 = 57.
    for (size_t i = 0; i + 1 < drawn.size(); ++i) {
      if (drawn[i].attr("y") != "298" || drawn[i + 1].attr("y") != "298") continue;
      const double gap = std::stod(drawn[i + 1].attr("x")) - std::stod(drawn[i].attr("x"));
      EXPECT_GE(gap, 4.25 * static_cast<double>(drawn[i].text.size() + drawn[i + 1].text.size()) + 6.0) << c.what;
    }
  }
  // The twenty bars sit in slots of 20.4, each centred in its slot.
  const std::string body = bar_chart(names(20), {series_of("", ones20)}, {}, "", "", "");
  EXPECT_EQ(bars_of(body)[1].attr("x"), "118.6");  // 1.5 * 20.4 + 96 - 15.912 / 2
}

// A value label stands on its own bar: just above its top (no higher than the legend row allows),
// or just under a bar that hangs below the zero line. Where its four digits would run over
// another bar, another label, a tick label or the view's edge it is written with fewer digits (the
// same number, rounded), and where none of these finds room it is left out.
TEST(FigureBarChart, ValueLabelsStandOnTheirOwnBarsClearOfEveryOtherText) {
  // The trial voltages of a sixteen-bit successive approximation of 3.2 V from 5 V: labels
  // wider than their slots, over bars of nearly one height.
  std::vector<double> trials;
  // The sixteen trials of a successive approximation. Each bit adds a weight that halves every
  // step, starting at 2.5, and keeps it only if the sum stays at or under 3.2. So the trials are
  // 2.5 (kept), 3.75 (dropped), 3.125 (kept), 3.4375 (dropped), matching the first written labels.
  double v = 0.0;
  for (int bit = 15; bit >= 0; --bit) {
    const double w = 5.0 * std::ldexp(1.0, bit - 16);
    trials.push_back(v + w);
    if (v + w <= 3.2) v += w;
  }
  // Ten bits of 0.0637045 V from 0.0637049 V: a staircase rising to nearly one height.
  const std::vector<double> staircase = {0.03185, 0.04778, 0.05574, 0.05972, 0.06171,
                                         0.06271, 0.06321, 0.06346, 0.06358, 0.06364};
  // Fourteen bits of 0.0024507 V from 0.0024531 V: the last label would end past the view.
  const std::vector<double> edge = {0.001227, 0.00184, 0.002146, 0.0023, 0.002376, 0.002415, 0.002434,
                                    0.002443, 0.002448, 0.002451, 0.002452, 0.002451, 0.002451, 0.002451};
  // Odd entries are 100 and even ones are 1, so neighbouring labels sit far apart in height and
  // each can keep its place.
  std::vector<double> alternating;
  for (int i = 0; i < 16; ++i) alternating.push_back(i % 2 ? 100.0 : 1.0);
  // Eleven equal tall bars with one low bar at index 5, which the case marks as a highlight.
  std::vector<double> low_marked(12, 3.21);
  low_marked[5] = 1.234;
  struct Case {
    const char* what;
    std::vector<std::string> categories;
    std::vector<BarSeries> series;
    std::vector<size_t> highlights;
    std::vector<std::string> written;  // the value labels, left to right
  };
  // Where a case lists fewer labels than bars, the missing ones are labels left out for lack of
  // room.
  const Case cases[] = {
      {"sixteen wide labels over bars of one height", names(16), {series_of("", trials)}, {},
       {"2.5", "3.75", "3.1", "3.438", "3.2", "3.184", "3.198", "3.199", "3.2", "3.2"}},
      {"a staircase", names(10), {series_of("", staircase)}, {},
       {"0.032", "0.048", "0.056", "0.06", "0.062", "0.063", "0.06364"}},
      {"a last label at the view's edge", names(14), {series_of("", edge)}, {},
       {"0.002434", "0.002452", "0.0025"}},
      {"labels at heights far apart", names(16), {series_of("", alternating)}, {},
       {"1", "100", "1", "100", "1", "100", "1", "100", "1", "100", "1", "100", "1", "100", "1", "100"}},
      {"two series side by side", names(8), {series_of("a", {1.25, 2.5, 3.75, 5, 1.25, 2.5, 3.75, 5}),
                                             series_of("b", {1.5, 2.5, 3.5, 4.5, 1.5, 2.5, 3.5, 4.5})}, {},
       {"1.5", "2.5", "3.75", "5", "1.5", "2.5", "3.75", "5"}},
      {"labels with room", names(3), {series_of("", {1.234, 2.345, 3.456})}, {}, {"1.234", "2.345", "3.456"}},
      {"a low marked bar between tall ones", names(12), {series_of("", low_marked)}, {5},
       {"3.21", "3.21", "3.21", "1.234", "3.21", "3.21", "3.21"}},
      {"negative values hang below the zero line", names(4), {series_of("", {-1.5, 2.25, -3.125, 4})}, {},
       {"-1.5", "2.25", "-3.125", "4"}},
  };
  for (const Case& c : cases) {
    // Names the case in every failure below, including the ones raised inside the loops.
    SCOPED_TRACE(c.what);
    const std::string body = bar_chart(c.categories, c.series, c.highlights, "", "", "");
    const std::vector<SvgElement> labels = svg_elements(body, "text", "veltra-bt");
    // The bars in the order they are drawn, with their values.
    std::vector<SvgElement> bars;
    // Legend swatches at y 28 are dropped, so the bars line up one for one with the values
    // gathered next.
    for (SvgElement& bar : bars_of(body)) {
      if (bar.attr("y") != "28") bars.push_back(std::move(bar));
    }
    // Values are gathered category by category and, within a category, series by series. This
    // matches the order the bars are drawn. Every case gives a value for each category, so each
    // optional is dereferenced directly.
    std::vector<double> values;
    for (size_t k = 0; k < c.categories.size(); ++k) {
      for (const BarSeries& s : c.series) values.push_back(*s.values[k]);
    }
    // If the counts differed, every index below would pair a bar with the wrong value.
    ASSERT_EQ(bars.size(), values.size());
    EXPECT_EQ(texts_of(labels), c.written);
    // Boxes of every tick and category text. Texts anchored at the end (the value axis) are
    // measured leftward and all others about their centre.
    std::vector<TextBox> boxes;
    for (const SvgElement& t : svg_elements(body, "text", "veltra-t")) {
      boxes.push_back(text_box(TextStyle::Tick, t.text, std::stod(t.attr("x")), std::stod(t.attr("y")),
                               t.attr("text-anchor") == "end" ? TextAnchor::End : TextAnchor::Middle));
    }
    // Each label is checked against every box gathered so far and then added to them, so value
    // labels are also checked pairwise.
    for (const SvgElement& label : labels) {
      const double x = std::stod(label.attr("x")), y = std::stod(label.attr("y"));
      const TextBox box = text_box(TextStyle::ValueLabel, label.text, x, y, TextAnchor::Middle);
      EXPECT_TRUE(inside_view(box)) << label.text;
      for (const TextBox& other : boxes) EXPECT_FALSE(boxes_touch(box, other)) << label.text;
      boxes.push_back(box);
      for (size_t i = 0; i < bars.size(); ++i) {
        const double bx = std::stod(bars[i].attr("x")), bw = std::stod(bars[i].attr("width"));
        const double by = std::stod(bars[i].attr("y")), bh = std::stod(bars[i].attr("height"));
        // A bar whose span, plus half a unit, holds the label's centre is taken as the label's own
        // bar; every other bar must stay clear of the label.
        if (x >= bx && x <= bx + bw + 0.5) {
          // Its own bar's value with four digits or fewer, just above its top or below its end.
          std::vector<std::string> roundings;
          // The label must equal the value written with 2, 3 or 4 significant digits: 0.06364
          // keeps four digits, while 0.06 is the same value cut to two.
          for (int digits = 2; digits <= 4; ++digits) roundings.push_back(format_significant(values[i], digits));
          EXPECT_NE(std::find(roundings.begin(), roundings.end(), label.text), roundings.end()) << label.text;
          // Above means a baseline from 4.1 units over the bar's top to 12 units under it, which
          // allows for a label pushed down by the legend row. A negative bar's label sits 13 units
          // under the bar's end, within 0.2.
          const bool above = values[i] >= 0.0 && y >= by - 4.1 && y <= by + 12.0;
          EXPECT_TRUE(above || (values[i] < 0.0 && std::fabs(y - (by + bh + 13.0)) < 0.2)) << label.text << " at " << y;
        } else {
          // The bar's box is given as left, right, top and bottom, the same order used for the
          // text boxes.
          EXPECT_FALSE(boxes_touch(box, {bx, bx + bw, by, by + bh})) << label.text << " over the bar at " << bx;
        }
      }
    }
  }
}

// Covers how the value axis is scaled: all-zero values, a negative bar with its label, and where
// the axis switches between linear and logarithmic.
TEST(FigureBarChart, ValueAxisHoldsZeroAndTurnsLogarithmicPastFourDecades) {
  // All values 0: the range is widened to -1.12 to 1.12 and every bar is 0.5 high at 161.
  std::string body = bar_chart(names(2), {series_of("", {0, 0})}, {}, "", "", "");
  EXPECT_EQ(attr_of(bars_of(body), "y"), (std::vector<std::string>{"161.0", "161.0"}));
  EXPECT_EQ(attr_of(bars_of(body), "height"), (std::vector<std::string>{"0.5", "0.5"}));

  // A negative value hangs under the zero line with its label 13 below it; a label near the top
  // stays at 55.
  body = bar_chart(names(2), {series_of("", {-2, 1})}, {}, "", "", "");
  std::vector<SvgElement> bars = bars_of(body);
  EXPECT_EQ(bars[0].attr("y"), "126.2");
  EXPECT_EQ(bars[0].attr("height"), "139.3");
  EXPECT_EQ(attr_of(svg_elements(body, "text", "veltra-bt"), "y"), (std::vector<std::string>{"278.5", "55.0"}));

  // 1 and 20000: logarithmic, the bars stand on the bottom of the plot.
  body = bar_chart(names(2), {series_of("", {1, 20000})}, {}, "", "", "");
  for (const SvgElement& bar : bars_of(body)) {
    EXPECT_NEAR(std::stod(bar.attr("y")) + std::stod(bar.attr("height")), 278.0, 0.11);
  }
  // The tick for ten thousand is written in exponent form.
  EXPECT_TRUE(body.find(">1e+04</text>") != std::string::npos);
  // 1 and 10000: linear, from the zero line.
  body = bar_chart(names(2), {series_of("", {1, 10000})}, {}, "", "", "");
  EXPECT_EQ(bars_of(body)[0].attr("y"), "265.4");
}

// Highlights recolour bars only when there is a single series; with two series each series keeps
// its own class.
TEST(FigureBarChart, HighlightsLegendAndEmptyCharts) {
  const std::string one = bar_chart(names(4), {series_of("", {1, 2, 3, 4})}, {0, 2}, "", "", "");
  EXPECT_EQ(attr_of(bars_of(one), "class"),
            (std::vector<std::string>{"veltra-b", "veltra-b4", "veltra-b", "veltra-b4"}));
  // A single unnamed series draws no legend text.
  EXPECT_EQ(svg_elements(one, "text", "veltra-lt").size(), 0u);

  const std::string two =
      bar_chart(names(2), {series_of("first", {1, 2}), series_of("second", {3, 4})}, {0, 1}, "", "", "");
  std::vector<std::string> classes;
  for (const SvgElement& bar : bars_of(two)) {
    if (bar.attr("y") != "28") classes.push_back(bar.attr("class"));
  }
  // With two series the highlights {0, 1} change nothing: the first series stays "veltra-b" and
  // the second "veltra-b2".
  EXPECT_EQ(classes, (std::vector<std::string>{"veltra-b", "veltra-b2", "veltra-b", "veltra-b2"}));
  // The legend is laid out from the right, so its last entry comes first.
  EXPECT_EQ(texts_of(svg_elements(two, "text", "veltra-lt")), (std::vector<std::string>{"second", "first"}));

  // A shorter series leaves gaps.
  EXPECT_EQ(bars_of(bar_chart(names(3), {series_of("", {1})}, {}, "", "", "")).size(), 1u);
  // Without categories the chart is the empty string.
  EXPECT_EQ(bar_chart({}, {series_of("", {1})}, {}, "", "", ""), "");
  // A series whose values are all missing gives no chart either.
  EXPECT_EQ(bar_chart(names(2), {BarSeries{"", {std::nullopt, std::nullopt}}}, {}, "", "", ""), "");
  // A value axis whose span overflows, as it does for values near the top of the double range.
  EXPECT_EQ(bar_chart(names(2), {series_of("", {-1.5e308, 1.5e308})}, {}, "", "", ""), "");
  // A range from 1 up to 1.5e308 also gives no chart.
  EXPECT_EQ(bar_chart(names(2), {series_of("", {1, 1.5e308})}, {}, "", "", ""), "");
}

// A label starting with "The" or "the" is capitalised and followed by ", as computed". Any other
// label follows "The computed" with its first letter lowered. An all-capital word such as RMS, or
// an all-capital label, keeps its case.
TEST(FigureValueBars, ComputedPhrase) {
  const std::pair<const char*, const char*> cases[] = {
      {"The resistance", "The resistance, as computed"},
      {"the gain", "The gain, as computed"},
      {"Gain", "The computed gain"},
      {"RMS voltage", "The computed RMS voltage"},
      {"Theta", "The computed theta"},
      {"THE END", "THE END, as computed"},
  };
  for (const auto& [label, phrase] : cases) EXPECT_EQ(computed_phrase(label), phrase) << label;
  // An 80-character label is cut to 67 characters plus "...", so the phrase is 13 + 70 = 83
  // characters long.
  EXPECT_EQ(computed_phrase(std::string(80, 'x')), "The computed " + std::string(67, 'x') + "...");
}

// A keyed answer is a JSON object. Its numeric entries become bars in key order, provided there
// are at least min_entries of them and the object is not too large.
TEST(FigureValueBars, NumbersOfAKeyedAnswer) {
  struct Case {
    const char* what;
    const char* json;
    size_t min_entries;
    std::vector<std::string> bars;  // the category labels, empty for no figure
  };
  // Builds {"k0":1,...,"k30":1}: thirty-one numeric entries, one over what the figure accepts.
  const std::string thirty_one = [] {
    std::string s = "{";
    for (int i = 0; i < 31; ++i) s += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":1");
    return s + "}";
  }();
  const Case cases[] = {
      {"a text entry is left out", R"({"a": 1, "b": "x", "c": 2})", 2, {"a", "c"}},
      {"one number is too few for two", R"({"a": 1})", 2, {}},
      {"one number is enough for one", R"({"a": 1})", 1, {"a"}},
      {"thirty-one entries are too many", thirty_one.c_str(), 1, {}},
      {"a complex value is no keyed answer", R"({"re": 1, "im": 2, "x": 3})", 1, {}},
      {"long keys are cut", R"({"a_long_key_name": 1, "b": 2})", 2, {"a_long_...", "b"}},
  };
  for (const Case& c : cases) {
    // The answer's tuple is read here as symbol, JSON value, unit and meaning. The last test in
    // this group shows the meaning used in the title and on the axis with the unit.
    const FigureContext ctx = answer_context("m", {{"m", c.json, "V", "pin voltages"}});
    const std::optional<FigureParts> parts = values_bars_figure(ctx, c.min_entries);
    // An empty bar list stands for "no figure", so only the absence of parts is checked.
    if (c.bars.empty()) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    std::vector<std::string> labels;
    for (const SvgElement& t : svg_elements(parts->body, "text", "veltra-t")) {
      if (t.attr("y") == "298") labels.push_back(t.text);
    }
    EXPECT_EQ(labels, c.bars) << c.what;
  }
  const FigureContext ctx = answer_context("m", {{"m", R"({"a": 1, "b": "x", "c": 2.5})", "V", "pin voltages"}});
  const FigureParts parts = *values_bars_figure(ctx, 2);
  EXPECT_EQ(parts.title, "The computed pin voltages");
  // The caption lists only the numeric entries, in key order, dropping the text entry b.
  EXPECT_EQ(parts.caption, "Pin voltages for your inputs: a 1, c 2.5.");
  EXPECT_TRUE(parts.body.find(R"x(rotate(-90)" text-anchor="middle">Pin voltages (V)</text>)x") != std::string::npos);
}

TEST(FigureValueBars, AnswersOfOneUnitSideBySide) {
  const FigureContext four = answer_context("Vout", {{"Vout", "5", "V", "output voltage"},
                                                     {"I", "0.1", "A", "current"},
                                                     {"P", "0.5", "W", "power"},
                                                     {"Vin", "2", "V", ""}});
  // Vout and Vin are both in V, so a minimum of 1 or 2 gives the same figure.
  for (size_t min : {1, 2}) {
    const std::optional<FigureParts> parts = side_by_side_figure(four, min);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->title, "The computed values side by side");
    // An answer with no meaning shows its own symbol in the parentheses, as in Vin (Vin).
    EXPECT_EQ(parts->caption, "Every answer of one unit for your inputs: Vout (output voltage) = 5; Vin (Vin) = 2.");
    EXPECT_TRUE(parts->body.find(">Value (V)</text>") != std::string::npos);
  }

  // Only a is in V, so one answer falls short of a minimum of 2. With a minimum of 1 the figure is
  // a single bar titled from a's meaning.
  const FigureContext two = answer_context("a", {{"a", "1.5", "V", "the offset"}, {"b", "2", "A", ""}});
  EXPECT_FALSE(side_by_side_figure(two, 2));
  const std::optional<FigureParts> alone = side_by_side_figure(two, 1);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->title, "The offset, as computed");
  EXPECT_EQ(alone->caption, "The answer for your inputs: a (the offset) = 1.5.");
  EXPECT_EQ(bars_of(alone->body).size(), 1u);

  // Fifteen unitless answers: the figure keeps 12 bars and 12 caption entries, and the axis reads
  // "Value" with no unit.
  std::vector<std::tuple<const char*, const char*, const char*, const char*>> fifteen;
  static const char* const symbols[] = {"v1", "v2", "v3",  "v4",  "v5",  "v6",  "v7", "v8",
                                        "v9", "v10", "v11", "v12", "v13", "v14", "v15"};
  for (const char* s : symbols) fifteen.emplace_back(s, "1", "", "");
  const std::optional<FigureParts> many = side_by_side_figure(answer_context("v1", fifteen), 2);
  ASSERT_TRUE(many);
  EXPECT_EQ(bars_of(many->body).size(), 12u);
  EXPECT_EQ(count_of(many->caption, " = 1"), 12u);
  EXPECT_TRUE(many->body.find(">Value</text>") != std::string::npos);
  // An answer whose value is a JSON string gives no figure.
  EXPECT_FALSE(side_by_side_figure(answer_context("t", {{"t", R"("on")", "", ""}}), 1));
}

TEST(FigureValueBars, SignedCellGrid) {
  // One row of two: the largest cells, with their values.
  std::string body = signed_cell_grid({{1.5, -3}}, {"r"}, {"a", "b"}, "");
  std::vector<SvgElement> cells = svg_elements(body, "rect");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].attributes,
            (std::vector<std::pair<std::string, std::string>>{
                {"class", "veltra-hp"}, {"x", "237.0"}, {"y", "52.0"}, {"width", "69.0"}, {"height", "69.0"},
                {"fill-opacity", "0.51"}}));
  // Negative cells use the class "veltra-hn" and positive ones "veltra-hp".
  EXPECT_EQ(cells[1].attr("class"), "veltra-hn");
  EXPECT_EQ(cells[1].attr("fill-opacity"), "0.90");
  std::vector<SvgElement> values = svg_elements(body, "text", "veltra-ht");
  EXPECT_EQ(texts_of(values), (std::vector<std::string>{"1.5", "-3"}));
  EXPECT_EQ(values[0].attr("font-size"), "14");
  EXPECT_EQ(values[0].attr("y"), "91.9");
  std::vector<SvgElement> labels = svg_elements(body, "text", "veltra-lt");
  EXPECT_EQ(labels[0].attr("text-anchor"), "end");
  EXPECT_EQ(labels[0].attr("font-size"), "12");
  EXPECT_EQ(labels[1].attr("y"), "137.0");

  // All zeros: positive cells of the faintest shade; a value that is not finite is a frame.
  body = signed_cell_grid({{0, 0}, {0, NAN}}, {}, {}, "H");
  cells = svg_elements(body, "rect");
  EXPECT_EQ(attr_of(cells, "class"), (std::vector<std::string>{"veltra-hp", "veltra-hp", "veltra-hp", "veltra-f"}));
  EXPECT_EQ(cells[0].attr("fill-opacity"), "0.12");
  EXPECT_EQ(cells[3].attr("width"), "70.0");
  EXPECT_EQ(svg_elements(body, "text", "veltra-mt")[0].text, "H");

  // 13 by 12: no value texts; 20 rows: every second row labelled; fractional font sizes.
  const std::vector<std::vector<double>> big(13, std::vector<double>(12, 1.0));
  // A 13 by 12 grid is too crowded for value texts, so none are written.
  body = signed_cell_grid(big, names(13), names(12), "");
  EXPECT_EQ(svg_elements(body, "text", "veltra-ht").size(), 0u);
  const std::vector<std::vector<double>> tall(20, std::vector<double>(2, 1.0));
  // Twenty rows: only every second row label is written, with a font size of 8.
  body = signed_cell_grid(tall, names(20, "row"), {}, "");
  EXPECT_EQ(texts_of(svg_elements(body, "text", "veltra-lt")),
            (std::vector<std::string>{"row0", "row2", "row4", "row6", "row8", "row10", "row12", "row14", "row16",
                                      "row18"}));
  EXPECT_EQ(svg_elements(body, "text", "veltra-lt")[0].attr("font-size"), "8");
  body = signed_cell_grid({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {}, names(12, "column"), "");
  // The font size is written at full double precision, not rounded.
  EXPECT_EQ(svg_elements(body, "text", "veltra-ht")[0].attr("font-size"), "10.506666666666668");
  // Columns of 32.8 units keep four characters of their labels, the last two after "..".
  EXPECT_EQ(svg_elements(body, "text", "veltra-lt")[0].text, "..n0");
}

// Each case gives the answers as symbol, JSON list, unit and meaning. An empty title means no
// figure is expected.
TEST(FigureComputedList, ModesAndLimits) {
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, const char*, const char*, const char*>> values;
    const char* title;  // empty: no figure
  };
  const Case cases[] = {
      {"one entry is no list", {{"L", "[1]", "", ""}}, ""},
      {"a text among numbers", {{"L", R"([1, "2"])", "", ""}}, ""},
      {"a frequency list and a gain list", {{"f", "[1, 2, 3, 4]", "Hz", "frequency"}, {"g", "[0.5, 1.5, 2, 3]", "", "gain"}},
       "Gain against frequency"},
      {"three points are no x axis", {{"f", "[1, 2, 3]", "Hz", "frequency"}, {"g", "[0.5, 1.5, 2]", "", "gain"}},
       "The computed frequency"},
      {"equal neighbours are no x axis", {{"f", "[1, 2, 2, 4]", "Hz", ""}, {"g", "[0.5, 1.5, 2, 3]", "", ""}},
       "The computed F"},
      {"whole numbers are no y list", {{"f", "[1, 2, 3, 4]", "Hz", ""}, {"n", "[1, 2, 3, 4]", "", ""}},
       "The computed F"},
      {"related lists are drawn together",
       {{"Vout1", "[0.5, 1.5]", "V", ""}, {"Vout2", "[1.5, 2.5]", "V", ""}, {"Vin", "[1.5, 2.5]", "V", ""}},
       "The computed Vout1, Vout2"},
      {"two short names are related", {{"a", "[0.5, 1.5]", "", ""}, {"b", "[1.5, 2.5]", "", ""}}, "The computed a, b"},
      {"units must agree", {{"Vout1", "[0.5, 1.5]", "V", ""}, {"Vout2", "[1.5, 2.5]", "mV", ""}}, "The computed Vout1"},
      {"whole numbers join no fractions", {{"Vout1", "[0.5, 1.5]", "V", ""}, {"Vout2", "[1, 2]", "V", ""}},
       "The computed Vout1"},
  };
  for (const Case& c : cases) {
    // The symbol "x" named here matches none of the answers, so every listed answer competes on
    // its own merits.
    const std::optional<FigureParts> parts = computed_list_figure(answer_context("x", c.values));
    // Cases show the rules: an x list needs four or more strictly rising points, whole numbers are
    // not plotted against it, and a missing meaning titles by the capitalised symbol, as in F. Vin
    // shares unit and kind with Vout1 and Vout2 yet stays out, so matching units alone do not make
    // lists related.
    if (std::string_view(c.title).empty()) {
      EXPECT_FALSE(parts) << c.what;
    } else {
      ASSERT_TRUE(parts) << c.what;
      EXPECT_EQ(parts->title, c.title) << c.what;
    }
  }
}

// Builds n numbers from 0.5 in steps of step: list_json(3, 1.0) gives [0.5, 1.5, 2.5], and
// list_json(40, 0.25) ends at 10.25.
std::string list_json(size_t n, double step) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? ", " : "") + float_repr(0.5 + step * static_cast<double>(i));
  return s + "]";
}

TEST(FigureComputedList, PlotAgainstAnIncreasingList) {
  // Forty rising frequencies and forty outputs from 0.5 to 10.25: a plot of points on stems
  // against the frequencies.
  const std::string xs40 = list_json(40, 1.0), ys40 = list_json(40, 0.25);
  FigureParts parts = *computed_list_figure(
      answer_context("x", {{"f", xs40.c_str(), "Hz", "frequency (swept)"}, {"g", ys40.c_str(), "V", "output"}}));
  // Each label loses its unit, and only that, to cut_meaning.
  EXPECT_EQ(parts.title, "Output against frequency (swept)");
  EXPECT_EQ(parts.caption, "The computed g plotted against f (40 points, from your inputs).");
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-d").size(), 40u);
  std::vector<SvgElement> stems;
  for (SvgElement& l : svg_elements(parts.body, "line", "veltra-g")) {
    // Vertical lines that start at y 44 are excluded, leaving one stem per point.
    if (l.attr("x1") == l.attr("x2") && l.attr("y1") != "44") stems.push_back(std::move(l));
  }
  ASSERT_EQ(stems.size(), 40u);
  // The y range reaches zero: the stems rise from the zero line near the bottom.
  EXPECT_EQ(stems[0].attr("y1"), "265.5");
  EXPECT_EQ(svg_elements(parts.body, "circle")[0].attr("r"), "3.5");

  // Forty-one points with two y lists. Here no stems are drawn, so the "veltra-g" lines are
  // exactly as many as the tick texts.
  const std::string xs41 = list_json(41, 1.0), ys41 = list_json(41, 0.25), zs41 = list_json(41, 0.5);
  parts = *computed_list_figure(answer_context("x", {{"f", xs41.c_str(), "Hz", ""}, {"g", ys41.c_str(), "V", ""},
                                                     {"h", zs41.c_str(), "V", ""}}));
  EXPECT_EQ(parts.title, "Value against F");
  EXPECT_EQ(parts.caption, "The computed g and h plotted against f (41 points, from your inputs).");
  EXPECT_EQ(svg_elements(parts.body, "line", "veltra-g").size(), svg_elements(parts.body, "text", "veltra-t").size());
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-d2").size(), 41u);
  // The legend is laid out from the right, so h is listed before g.
  EXPECT_EQ(texts_of(svg_elements(parts.body, "text", "veltra-lt")), (std::vector<std::string>{"h", "g"}));

  const std::string xs250 = list_json(250, 1.0), ys250 = list_json(250, 0.25);
  parts = *computed_list_figure(answer_context("x", {{"f", xs250.c_str(), "", ""}, {"g", ys250.c_str(), "", ""}}));
  // Two hundred fifty points are drawn as 200 circles.
  EXPECT_EQ(svg_elements(parts.body, "circle").size(), 200u);
}

// A single list becomes one bar per entry up to 40 entries. At 41 entries it becomes points joined
// by one path.
TEST(FigureComputedList, EveryEntryAsBarsOrALine) {
  const std::string l8 = list_json(8, 1.0), l9 = list_json(9, 1.0), l40 = list_json(40, 1.0),
                    l41 = list_json(41, 1.0);
  FigureParts parts = *computed_list_figure(answer_context("x", {{"d", l8.c_str(), "s", "delay at each node"}}));
  EXPECT_EQ(parts.title, "The computed delay at each node");
  // The caption lists at most eight entries; the nine-entry list below ends with "...".
  EXPECT_EQ(parts.caption,
            "Every entry of d as computed for your inputs (8 entries: 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5).");
  EXPECT_EQ(bars_of(parts.body).size(), 8u);
  EXPECT_TRUE(parts.body.find(">Entry</text>") != std::string::npos);

  parts = *computed_list_figure(answer_context("x", {{"d", l9.c_str(), "s", ""}}));
  EXPECT_TRUE(parts.caption.ends_with("6.5, 7.5, ...)."));
  // The same as bars_of(parts.body); each of the nine entries is a bar.
  EXPECT_EQ(bars_of(*&parts.body).size(), 9u);
  EXPECT_EQ(bars_of(computed_list_figure(answer_context("x", {{"d", l40.c_str(), "s", ""}}))->body).size(), 40u);
  parts = *computed_list_figure(answer_context("x", {{"d", l41.c_str(), "s", ""}}));
  EXPECT_EQ(bars_of(parts.body).size(), 0u);
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-d").size(), 41u);
  EXPECT_EQ(svg_elements(parts.body, "path", "veltra-c").size(), 1u);

  // Entry labels from a list of as many texts; a list of another length is not used.
  parts = *computed_list_figure(answer_context(
      "x", {{"d", "[1.5, 2, 3, 4, 5]", "s", ""}, {"names", R"(["in", "n1", "n2", "n3", "the far end"])", "", ""}}));
  std::vector<std::string> labels;
  for (const SvgElement& t : svg_elements(parts.body, "text", "veltra-t")) {
    if (t.attr("y") == "298") labels.push_back(t.text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"in", "n1", "n2", "n3", "the far..."}));
  parts = *computed_list_figure(
      answer_context("x", {{"d", "[1.5, 2, 3, 4, 5]", "s", ""}, {"names", R"(["a", "b", "c", "d"])", "", ""}}));
  EXPECT_TRUE(parts.body.find(R"(text-anchor="middle">5</text>)") != std::string::npos);

  // Two lists drawn together.
  parts = *computed_list_figure(
      answer_context("x", {{"Vout1", "[0.5, 1.5]", "V", ""}, {"Vout2", "[1.5, 2.5]", "V", ""}}));
  // Two related lists share one chart, and the caption lists the entries of the first.
  EXPECT_EQ(parts.caption, "Every entry of Vout1, Vout2 as computed for your inputs (2 entries, Vout1 first: 0.5, 1.5).");
  EXPECT_TRUE(parts.body.find(">Value (V)</text>") != std::string::npos);
  // A unit of "1" adds nothing to the axis label, which reads "Value".
  parts = *computed_list_figure(answer_context("x", {{"a", "[0.5, 1.5]", "1", ""}, {"b", "[1.5, 2.5]", "1", ""}}));
  EXPECT_TRUE(parts.body.find(">Value</text>") != std::string::npos);
}

}  // namespace
}  // namespace veltra
