// Sweep ranges and samples, the targets found in the entered inputs, their probing and ranking,
// and the sweep plot.
#include <gtest/gtest.h>

#include "figure_fixture.h"

namespace veltra {
namespace {

using namespace figure_fixture;

// Every target is named x; fields not given here keep the defaults of SweepTarget, so tests set
// further fields on the returned copy.
SweepTarget target(double v, bool integer = false, SweepStyle style = SweepStyle::Plain,
                   std::optional<double> step = std::nullopt, std::optional<double> min = std::nullopt,
                   std::optional<double> max = std::nullopt) {
  SweepTarget t;
  t.symbol = "x";
  t.value = v;
  t.integer = integer;
  t.style = style;
  t.step = step;
  t.minimum = min;
  t.maximum = max;
  return t;
}

// A plain 4 spans 1 to 7 and a plain -2 spans -3.5 to -0.5, three quarters of the magnitude each
// side; a plain 0 falls back to -1 to 1. A decade 2 spans 0.2 to 20, a tenth to ten times, but a
// negative decade falls back to the plain span. A step of 0.5 around 1 spans eight steps each
// side, -3 to 5. A minimum raises the low end, and NaN bounds are ignored.
TEST(FigureSweepRange, IntervalsByStyleIntegerAndBounds) {
  struct Case {
    const char* what;
    SweepTarget t;
    double lo, hi;
  };
  const Case cases[] = {
      {"plain at zero", target(0), -1, 1},
      {"plain", target(4), 1, 7},
      {"plain negative", target(-2), -3.5, -0.5},
      {"small integer", target(5, true), 1, 9},
      {"integer of ten or more", target(12, true), -8, 32},
      {"integer with a minimum", target(12, true, SweepStyle::Plain, std::nullopt, 0.0), 0, 32},
      {"negative integer", target(-3, true), -7, 1},
      {"integer near zero", target(1, true), 0, 5},
      {"real pinned by its bounds", target(5, false, SweepStyle::Plain, std::nullopt, 5.0, 5.0), 5, 6},
      {"integer pinned by its bounds", target(5, true, SweepStyle::Plain, std::nullopt, 5.0, 5.0), 5, 9},
      {"a bound that is not a number", target(4, false, SweepStyle::Plain, std::nullopt, NAN, NAN), 1, 7},
      {"decade", target(2, false, SweepStyle::Decade), 0.2, 20},
      {"decade below zero", target(-2, false, SweepStyle::Decade), -3.5, -0.5},
      {"wide at zero", target(0, false, SweepStyle::Wide), -3, 3},
      {"wide", target(-2, false, SweepStyle::Wide), -6, 2},
      {"step", target(1, false, SweepStyle::Plain, 0.5), -3, 5},
      {"step on an integer", target(12, true, SweepStyle::Plain, 1.0, 0.0), 4, 20},
  };
  for (const Case& c : cases) {
    const SweepRange r = sweep_range(c.t);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so computed ends such as 0.2 need not
    // match bit for bit.
    EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.what;
    EXPECT_DOUBLE_EQ(r.hi, c.hi) << c.what;
  }
}

// n is the number of samples asked for. With n 4 around plain 2, the range 0.5 to 3.5 gives 0.5,
// 1.5, 2.5 and 3.5, and the entered 2 is inserted in order, making five. With n 3 around 4, the
// middle sample already is 4. An integer target yields no more values than its range holds, so 1
// to 9 gives nine for n 41.
TEST(FigureSweepRange, SamplesIncludeTheEnteredValue) {
  struct Case {
    const char* what;
    SweepTarget t;
    size_t n;
    std::vector<double> samples;
  };
  // A sample list replaces the range. One that holds the value keeps its order; one that lacks it
  // gets the value and comes back sorted. Non-finite entries are dropped, leaving only the value.
  SweepTarget listed = target(3);
  listed.sample_list = std::vector<double>{5, 1, 3};
  SweepTarget unsorted = target(3);
  unsorted.sample_list = std::vector<double>{5, 1};
  SweepTarget not_finite = target(3);
  not_finite.sample_list = std::vector<double>{INFINITY, NAN};
  const Case cases[] = {
      {"decade", target(2, false, SweepStyle::Decade), 3, {0.2, 2, 20}},
      {"entered value at the middle", target(4), 3, {1, 4, 7}},
      {"entered value appended", target(2), 4, {0.5, 1.5, 2, 2.5, 3.5}},
      {"one sample", target(4), 1, {1, 4}},
      {"small integer", target(5, true), 41, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"integer strides", target(40, true), 9, {20, 25, 30, 35, 40, 45, 50, 55, 60}},
      {"integer stride past the end", target(40, true), 10, {20, 25, 30, 35, 40, 45, 50, 55, 60}},
      {"step of a half",
       target(1, false, SweepStyle::Plain, 0.5),
       41,
       {-3, -2.5, -2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}},
      {"step cut by a bound", target(1, false, SweepStyle::Plain, 0.5, 0.0), 41, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}},
      {"few steps", target(1, false, SweepStyle::Plain, 1.0), 5, {-1, 0, 1, 2, 3}},
      {"sample list in its order", listed, 41, {5, 1, 3}},
      {"sample list with the value added", unsorted, 41, {1, 3, 5}},
      {"sample list of nothing finite", not_finite, 41, {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(sweep_samples(c.t, c.n), c.samples) << c.what;
}

TEST(FigureSweepRange, CoarseToFineOrderAndEvenPicks) {
  // bisect_order visits both ends first, then midpoints of ever smaller gaps: for 9 that is 0 and
  // 8, then 4, then 2 and 6, then the odd indices.
  EXPECT_EQ(bisect_order(0), std::vector<size_t>{});
  EXPECT_EQ(bisect_order(1), std::vector<size_t>{0});
  EXPECT_EQ(bisect_order(2), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(bisect_order(5), (std::vector<size_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(bisect_order(9), (std::vector<size_t>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
  const std::vector<size_t> order = bisect_order(41);
  EXPECT_EQ(std::vector<size_t>(order.begin(), order.begin() + 6), (std::vector<size_t>{0, 40, 20, 10, 30, 5}));
  // Sorting the order must give 0 to 40 exactly, so every index appears once and none repeats.
  std::vector<size_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);

  // The picks match index i*11/4 rounded down for i from 0 to 4 (0, 2.75, 5.5, 8.25, 11); an input
  // shorter than asked is returned whole.
  const std::vector<double> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(pick_evenly(twelve, 5), (std::vector<double>{0, 2, 5, 8, 11}));
  EXPECT_EQ(pick_evenly({1, 2, 3}, 5), (std::vector<double>{1, 2, 3}));
}

// Entry names are one-based: entry_index 2 reads C[3], and with row_length 3, index 3 is row 3/3+1
// = 2, column 3%3+1 = 1. With row_length 0, each entry gets its own row, so index 3 becomes
// M[4,1].
TEST(FigureSweepRange, NamesAndAxisLabels) {
  SweepTarget whole = target(1);
  whole.symbol = "R2";
  whole.label = "load resistance";
  whole.unit = "kohm";
  SweepTarget in_text = whole;
  in_text.text_source = "5 stages";
  SweepTarget entry = whole;
  entry.is_entry = true;
  entry.entry_index = 2;
  entry.symbol = "C";
  SweepTarget matrix = entry;
  matrix.symbol = "M";
  matrix.entry_index = 3;
  matrix.row_length = 3;
  SweepTarget zero_rows = matrix;
  zero_rows.row_length = 0;
  EXPECT_EQ(swept_input_name(whole), "R2");
  EXPECT_EQ(swept_input_name(in_text), "the number in R2");
  EXPECT_EQ(swept_input_name(entry), "C[3]");
  EXPECT_EQ(swept_input_name(matrix), "M[2,1]");
  EXPECT_EQ(swept_input_name(zero_rows), "M[4,1]");

  // The label gets a capital first letter and the unit in parentheses; unit 1 is left out, and a
  // 60-character label is cut to 47 characters plus an ellipsis.
  EXPECT_EQ(swept_axis_label(whole), "Load resistance (kohm)");
  whole.unit = "1";
  EXPECT_EQ(swept_axis_label(whole), "Load resistance");
  whole.unit = "";
  whole.label = std::string(60, 'a');
  EXPECT_EQ(swept_axis_label(whole), "A" + std::string(46, 'a') + "...");
}

// A long axis title loses words, never its unit nor the entry it names, and fits the view.
TEST(FigureSweepRange, AxisLabelsKeepTheirUnitWithinTheView) {
  // Truncation drops whole trailing words and adds an ellipsis, then puts back the unit or the
  // entry suffix; a title that fits is left whole.
  struct Case {
    const char* label;
    const char* unit;
    bool entry;
    const char* title;
  };
  const Case cases[] = {
      {"resistor from the amplifier input to ground", "ohm", false, "Resistor from the amplifier input to ground (ohm)"},
      {"equivalent on-resistance of the pull-down network", "ohm", false,
       "Equivalent on-resistance of the pull-down network (ohm)"},
      {"capacitor from the middle node to the output (feedback side)", "F", false,
       "Capacitor from the middle node to the output... (F)"},
      {"low output saturation voltage (negative for a split supply)", "V", false,
       "Low output saturation voltage (negative for a split... (V)"},
      {"series resistances in ohms, from the driver outwards, entry 1", "", true,
       "Series resistances in ohms, from the driver..., entry 1"},
      {"activity factor: probability of a 0 -> 1 transition per clock cycle", "1", false,
       "Activity factor: probability of a 0 -> 1 transition per clock..."},
  };
  for (const Case& c : cases) {
    SweepTarget t = target(1);
    t.label = c.label;
    t.unit = c.unit;
    t.is_entry = c.entry;
    const std::string title = swept_axis_label(t);
    EXPECT_EQ(title, c.title);
    // As drawn under the plot: inside the view with room to spare at both edges.
    std::string body;
    // The title is drawn as the x-axis title, and the x attribute of its text element is its
    // centre; 26 is the length of the prefix searched for. Half the bold 15-unit width either side
    // of that centre must lie within the bounds checked below.
    draw_axes(body, x_axis(0, 1, false), std::nullopt, title, "", "");
    const size_t at = body.find(R"(<text class="veltra-l" x=")");
    ASSERT_NE(at, std::string::npos);
    const double centre = std::stod(body.substr(at + 26));
    const double half = text_width(title, TextFace::Bold, 15.0) / 2.0;
    EXPECT_GE(centre - half, 7.95) << title;  // the centre is written with one decimal
    EXPECT_LE(centre + half, 512.05) << title;
    // The escaped title must appear whole as the element's text, not shortened again by the
    // drawing.
    EXPECT_NE(body.find(">" + xml_escape(title) + "</text>"), std::string::npos) << title;
  }
}

// with_swept_value returns a copy of the inputs with only the target's input rewritten. Vector
// entries are written with one decimal and joined by comma and blank; matrix rows of row_length 2
// are joined by a semicolon. Integers round half away from zero (6.5 to 7, -2.5 to -3), NaN
// becomes 0, and 1e300 becomes the largest 64-bit integer. A written unit follows after a blank,
// and for a number in text only bytes 0-1 are replaced.
TEST(FigureSweepTargets, SweptValuesAreWrittenIntoACopyOfTheInputs) {
  const RequestInputs in = {{"v", T("1, 2, 3")}, {"x", F(1)}};
  SweepTarget vec = target(2);
  vec.symbol = "v";
  vec.is_entry = true;
  vec.entry_index = 1;
  vec.list_values = {1, 2, 3};
  SweepTarget mat = vec;
  mat.list_values = {1, 2, 3, 4};
  mat.row_length = 2;
  SweepTarget integer = target(2, true);
  SweepTarget with_unit = target(2);
  with_unit.written_unit = "kohm";
  SweepTarget in_text = target(5, true);
  in_text.text_source = "5 stages";
  in_text.number_start = 0;
  in_text.number_end = 1;
  struct Case {
    const SweepTarget* t;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {&vec, 2.5, "1.0, 2.5, 3.0"},        {&mat, 2.5, "1.0 2.5; 3.0 4.0"}, {&integer, 6.5, "7"},
      {&integer, 2.5, "3"},                {&integer, -2.5, "-3"},          {&integer, NAN, "0"},
      {&integer, 1e300, "9223372036854775807"}, {&with_unit, 4.7, "4.7 kohm"}, {&in_text, 6, "6 stages"},
      {&in_text, 12.4, "12 stages"},
  };
  for (const Case& c : cases) {
    const RequestInputs out = with_swept_value(in, *c.t, c.v);
    // Only v is a vector target here, so at picks the rewritten input. The other must keep its
    // kind, Float for x and Text for v, which shows it was left alone.
    const size_t at = c.t->symbol == "v" ? 0 : 1;
    EXPECT_EQ(out[at].second.as_text(), c.text);
    EXPECT_EQ(out[1 - at].second.kind(), at == 0 ? InputKind::Float : InputKind::Text);
  }
  SweepTarget plain = target(2);
  // A plain real with no written unit is written in shortest form, 4.7, with nothing after it.
  EXPECT_EQ(with_swept_value(in, plain, 4.7)[1].second.as_text(), "4.7");
}

// A context over declared inputs, without computing anything.
struct Declared {
  std::vector<InputSpec> specs;
  FigureContext ctx;
  // One FigureInput is made per declared spec: type defaults to number, and only the resistance
  // kind gets the ohm unit and with_unit. fi.declared points into specs, which is complete before
  // the loop and not resized afterwards.
  Declared(std::vector<InputSpec> s, RequestInputs entered) : specs(std::move(s)) {
    for (const InputSpec& spec : specs) {
      FigureInput fi;
      fi.declared = &spec;
      fi.name = spec.symbol;
      fi.meaning = spec.meaning;
      fi.type = spec.type.empty() ? "number" : spec.type;
      fi.unit = spec.kind == "resistance" ? "ohm" : "";
      fi.with_unit = spec.kind == "resistance";
      if (spec.min) fi.min = spec.min->value;
      ctx.inputs.push_back(std::move(fi));
    }
    ctx.entered = std::move(entered);
  }
};

// Renders a target on one line for comparing whole lists: symbol=value, then only the flags and
// fields that are set, then the quoted label; float_repr writes 12 as 12.0.
std::string describe(const SweepTarget& t) {
  std::string out = t.symbol + "=" + float_repr(t.value);
  if (t.is_entry) out += " entry " + std::to_string(t.entry_index);
  if (t.integer) out += " integer";
  if (t.typed_whole) out += " whole";
  if (!t.written_unit.empty()) out += " written " + t.written_unit;
  if (!t.unit.empty()) out += " unit " + t.unit;
  if (t.text_source) out += " at " + std::to_string(t.number_start) + "-" + std::to_string(t.number_end);
  return out + " '" + t.label + "'";
}

std::vector<std::string> describe_all(const std::vector<SweepTarget>& targets) {
  std::vector<std::string> out;
  for (const SweepTarget& t : targets) out.push_back(describe(t));
  return out;
}

// Whole values R, n and g come first, then numbers inside text, then vector entries. The matrix
// text, the assignment text, k's 12 V on an integer and the undeclared zz give no target. From the
// text only 12 and 7 are taken, at bytes 0-2 and 22-23, and the label quotes the text cut with an
// ellipsis.
TEST(FigureSweepTargets, TargetsComeFromNumbersIntegersTextsAndLists) {
  Declared d({spec("R", "load", "", "resistance"), spec("n", "count", "integer"), spec("s", "basket", "text"),
              spec("v", "samples", "vector"), spec("m", "grid", "matrix"), spec("f", "formula", "text"),
              spec("k", "", "integer"), spec("g", "gain", "")},
             {{"s", T("12 apples, 3.5 pears, 7 plums, 9 figs")},
              {"R", T("4.7 kohm")},
              {"n", T("12")},
              {"k", T("12 V")},
              {"v", J("[1, 2, 3]")},
              {"m", T("1 2; 3 4")},
              {"f", T("A=1, B=0")},
              {"g", F(2.5)},
              {"zz", F(1)}});
  EXPECT_EQ(describe_all(sweep_targets(d.ctx)),
            (std::vector<std::string>{"R=4.7 written kohm unit kohm 'load'", "n=12.0 integer 'count'",
                                      "g=2.5 'gain'",
                                      "s=12.0 integer at 0-2 'the number 12 in basket (12 apples, 3.5 pears,...)'",
                                      "s=7.0 integer at 22-23 'the number 7 in basket (12 apples, 3.5 pears,...)'",
                                      "v=1.0 entry 0 'samples, entry 1'", "v=2.0 entry 1 'samples, entry 2'",
                                      "v=3.0 entry 2 'samples, entry 3'"}));

  // A lone matrix yields its entries in row order, labelled by row and column with the resistance
  // unit; only four of its six entries appear.
  Declared only_matrix({spec("m", "grid", "matrix", "resistance")}, {{"m", T("1 2 3; 4 5 6")}});
  EXPECT_EQ(describe_all(sweep_targets(only_matrix.ctx)),
            (std::vector<std::string>{"m=1.0 entry 0 unit ohm 'grid, row 1 column 1'",
                                      "m=2.0 entry 1 unit ohm 'grid, row 1 column 2'",
                                      "m=3.0 entry 2 unit ohm 'grid, row 1 column 3'",
                                      "m=4.0 entry 3 unit ohm 'grid, row 2 column 1'"}));

  // With no meaning given, the label falls back to the symbol.
  Declared bare({spec("R", "", "", "resistance")}, {{"R", F(10)}});
  EXPECT_EQ(describe_all(sweep_targets(bare.ctx)), std::vector<std::string>{"R=10.0 unit ohm 'R'"});
}

TEST(FigureSweepTargets, ValuesAreReadAsComputeReadsThem) {
  // A plain number may group its digits with blanks and may be a quotient; only a plain number
  // typed in digits is written whole.
  const std::pair<InputValue, const char*> plain[] = {
      {T("10 000"), "g=10000.0 whole 'gain'"},  {T("1 024"), "g=1024.0 whole 'gain'"},
      {T("3/4"), "g=0.75 'gain'"},              {T(" 2e3 "), "g=2000.0 'gain'"},
      {T("12.0"), "g=12.0 'gain'"},             {I(100000), "g=100000.0 whole 'gain'"},
      {F(16.0), "g=16.0 'gain'"},               {T("-5"), "g=-5.0 whole 'gain'"},
      {T("5 V"), nullptr},                      {T("inf"), nullptr},
      {T("1e400"), nullptr},                    {T("1 0/0"), nullptr},
  };
  for (const auto& [value, expected] : plain) {
    Declared d({spec("g", "gain")}, {{"g", value}});
    const std::vector<std::string> targets = describe_all(sweep_targets(d.ctx));
    // A null expectation means the value yields no target at all.
    EXPECT_EQ(targets, expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
        << input_value_text(value).value_or("");
  }
  // A quantity keeps the unit as written; one written with a Unicode minus yields no target.
  const std::pair<InputValue, const char*> quantities[] = {
      {T("10000 ohm"), "R=10000.0 written ohm unit ohm 'load'"},
      {T("4.7kohm"), "R=4.7 written kohm unit kohm 'load'"},
      {T("\u22124.7 kohm"), nullptr},
  };
  for (const auto& [value, expected] : quantities) {
    Declared d({spec("R", "load", "", "resistance")}, {{"R", value}});
    const std::vector<std::string> targets = describe_all(sweep_targets(d.ctx));
    EXPECT_EQ(targets, expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
        << input_value_text(value).value_or("");
  }
  // An integer accepts comma and underscore grouping and a .0 fraction, but not blank grouping, a
  // unit or a real fraction. The plain number above does accept 1 024.
  const std::pair<InputValue, const char*> integers[] = {
      {T("1,000"), "n=1000.0 integer 'count'"}, {T("1_024"), "n=1024.0 integer 'count'"},
      {T("12.0"), "n=12.0 integer 'count'"},    {T("1 024"), nullptr},
      {T("12 V"), nullptr},                     {T("12.5"), nullptr},
  };
  for (const auto& [value, expected] : integers) {
    Declared d({spec("n", "count", "integer")}, {{"n", value}});
    const std::vector<std::string> targets = describe_all(sweep_targets(d.ctx));
    EXPECT_EQ(targets, expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
        << input_value_text(value).value_or("");
  }
}

TEST(FigureSweepTargets, AtMostTenTargetsAndNoNodeNumbers) {
  std::vector<InputSpec> specs;
  RequestInputs entered;
  for (int i = 0; i < 12; ++i) {
    specs.push_back(spec(("a" + std::to_string(i)).c_str(), ""));
    entered.emplace_back("a" + std::to_string(i), I(i));
  }
  Declared twelve(specs, entered);
  // Twelve integer inputs give only ten targets.
  EXPECT_EQ(sweep_targets(twelve.ctx).size(), 10u);

  Declared network({spec("e", "network", "edges"), spec("src", "source node"), spec("w", "weight"),
                    spec("t", "threshold", "integer")},
                   {{"e", T("1-2, 2-3")}, {"src", I(3)}, {"w", F(3.5)}, {"t", I(2)}});
  // Only the weight and the integer threshold become targets; the edge list and the source node
  // give none.
  EXPECT_EQ(describe_all(sweep_targets(network.ctx)),
            (std::vector<std::string>{"w=3.5 'weight'", "t=2.0 integer 'threshold'"}));
}

TEST(FigureSweepTargets, ProbeGroupsByKindOfTarget) {
  // Prints each probe group as its first four values, the count when there are more, then s and
  // the step, and w, d or t for the Wide, Decade and Stepping styles.
  auto groups_text = [](const SweepTarget& t) {
    std::string out;
    for (const ProbeGroup& g : probe_groups(t)) {
      out += "{";
      for (size_t i = 0; i < g.values.size() && i < 4; ++i) out += (i ? " " : "") + format_significant(g.values[i], 6);
      if (g.values.size() > 4) out += " ... " + std::to_string(g.values.size());
      out += "}";
      if (g.step) out += "s" + format_significant(*g.step, 3);
      if (g.style == SweepStyle::Wide) out += "w";
      if (g.style == SweepStyle::Decade) out += "d";
      if (g.style == SweepStyle::Stepping) out += "t";
    }
    return out;
  };
  SweepTarget entry = target(4);
  entry.is_entry = true;
  SweepTarget matrix_entry = entry;
  matrix_entry.row_length = 2;
  SweepTarget in_text = target(12, true);
  in_text.text_source = "12 apples";
  // Integers get pairs around the value, and 12 also gets a Stepping group of 80 values; the
  // integer found in text gets only the pairs. A plain 4 gets pairs at 40, 10 and 1 percent, two
  // step groups, a wide span, and a decade group of 0.4, 40, 4/3 and 12. The 4.3 and -60 targets
  // get no step groups, and -60 gets no decade group. An entry gets no steps, and a matrix entry
  // gets no decade group either.
  const std::pair<SweepTarget, const char*> cases[] = {
      {target(5, true), "{3 7}{4 6}{3 7}{2 8}{1 9}{-1 11}"},
      {target(12, true), "{7 17}{11 13}{10 14}{9 15}{8 16}{6 18}{11 13 10 14 ... 80}t"},
      {in_text, "{7 17}{11 13}{10 14}{9 15}{8 16}{6 18}"},
      {target(0), "{-0.5 0.5}{-0.05 0.05}{-0.5 0.5}s0.5{-1 1}s1{-3 3}w"},
      {target(4), "{2.4 5.6}{3.6 4.4}{3.96 4.04}{3.5 4.5}s0.5{3 5}s1{-4 12}w{0.4 40 1.33333 12}d"},
      {target(4.3), "{2.58 6.02}{3.87 4.73}{4.257 4.343}{-4.3 12.9}w{0.43 43 1.43333 12.9}d"},
      {target(-60), "{-36 -84}{-54 -66}{-59.4 -60.6}{-180 60}w"},
      {entry, "{2.4 5.6}{3.6 4.4}{3.96 4.04}{-4 12}w{0.4 40 1.33333 12}d"},
      {matrix_entry, "{2.4 5.6}{3.6 4.4}{3.96 4.04}{-4 12}w"},
  };
  for (const auto& [t, expected] : cases) EXPECT_EQ(groups_text(t), expected) << describe(t);
}

std::vector<std::string> job_symbols(const std::vector<SweepJob>& jobs) {
  std::vector<std::string> out;
  // Pairs each job's symbol with its measured effect to four significant figures.
  for (const SweepJob& j : jobs) out.push_back(j.target.symbol + " " + format_significant(j.effect, 4));
  return out;
}

TEST(FigureSweepTargets, ProbingKeepsTheTargetsTheAnswerRespondsToStrongestFirst) {
  // FigureRun runs the named fixture on the given inputs. Of p, q and r, only r survives probing,
  // with effect 0.25, swept against the whole series y in the plain style.
  FigureRun three("fig_three", {{"p", F(1)}, {"q", F(2)}, {"r", F(3)}});
  const std::vector<SweepJob> jobs = probe_sweep_targets(three.budget, three.context, sweep_targets(three.context));
  EXPECT_EQ(job_symbols(jobs), std::vector<std::string>{"r 0.25"});
  EXPECT_EQ(jobs[0].target.series, std::vector<SeriesRef>{SeriesRef::whole("y")});
  EXPECT_EQ(jobs[0].target.style, SweepStyle::Plain);

  FigureRun pair("fig_pair", {{"p", F(2)}, {"q", F(2)}});
  // Two targets with equal effect both survive, in input order.
  EXPECT_EQ(job_symbols(probe_sweep_targets(pair.budget, pair.context, sweep_targets(pair.context))),
            (std::vector<std::string>{"p 0.25", "q 0.25"}));
}

TEST(FigureSweepTargets, TheBudgetCutsHowManyTargetsAreProbed) {
  RequestInputs entered;
  for (int i = 1; i <= 12; ++i) entered.emplace_back("a" + std::to_string(i), F(i));
  FigureRun all("fig_twelve", entered);
  // The default budget probes all ten targets, while a budget of 41 leaves room for only four.
  EXPECT_EQ(probe_sweep_targets(all.budget, all.context, sweep_targets(all.context)).size(), 10u);
  FigureRun forty("fig_twelve", entered, 41);
  EXPECT_EQ(probe_sweep_targets(forty.budget, forty.context, sweep_targets(forty.context)).size(), 4u);
}

TEST(FigureSweepTargets, ShortBudgetsSweepTheFirstTargetWithoutProbing) {
  // With a budget of 9 nothing is run: runner_log stays empty, and the first target is taken with
  // effect 1, no sample list and the context's own series.
  FigureRun eight("fig_pair", {{"p", F(2)}, {"q", F(2)}}, 9);
  std::vector<SweepJob> jobs = probe_sweep_targets(eight.budget, eight.context, sweep_targets(eight.context));
  EXPECT_TRUE(runner_log.empty());
  ASSERT_EQ(job_symbols(jobs), std::vector<std::string>{"p 1"});
  EXPECT_FALSE(jobs[0].target.sample_list);
  EXPECT_EQ(jobs[0].target.series, eight.context.series);

  // A budget of 5 still takes only the first target, but fixes its samples to two values, 1.4 and
  // 2.6, around the entered 2.
  FigureRun four("fig_pair", {{"p", F(2)}, {"q", F(2)}}, 5);
  jobs = probe_sweep_targets(four.budget, four.context, sweep_targets(four.context));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].target.sample_list, (std::vector<double>{1.4, 2.6}));

  // With a budget of 3, the integer 40 gets eight listed samples and the decade style.
  FigureRun two("fig_int", {{"n", I(40)}}, 3);
  jobs = probe_sweep_targets(two.budget, two.context, sweep_targets(two.context));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].target.sample_list, (std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}));
  EXPECT_EQ(jobs[0].target.style, SweepStyle::Decade);
}

TEST(FigureSweepTargets, IntegerProbesSkipValuesOutsideTheRangeAndSteppingKeepsEightRows) {
  // runner_log records each value run, in order. For 5 the range is 1 to 9, so the last group's -1
  // and 11 are never run. For 12 every plain group fits, and the 80-value stepping group is cut to
  // its first eight values.
  FigureRun five("fig_int_flat", {{"n", I(5)}});
  EXPECT_TRUE(probe_sweep_targets(five.budget, five.context, sweep_targets(five.context)).empty());
  EXPECT_EQ(runner_log, (std::vector<double>{3, 7, 4, 6, 3, 7, 2, 8, 1, 9}));

  FigureRun twelve("fig_int_flat", {{"n", I(12)}});
  EXPECT_TRUE(probe_sweep_targets(twelve.budget, twelve.context, sweep_targets(twelve.context)).empty());
  EXPECT_EQ(runner_log, (std::vector<double>{7, 17, 11, 13, 10, 14, 9, 15, 8, 16, 6, 18,  // plain groups
                                             11, 13, 10, 14, 9, 15, 8, 16}));             // stepping: 8 rows
}

TEST(FigureSweepTargets, ATextAnswerThatChangesCountsAsAResponse) {
  // Here x changes only a text answer, state; that still counts as a response, with effect 1, no
  // series, and text_output naming it.
  FigureRun state("fig_state", {{"x", F(4)}});
  const std::vector<SweepJob> jobs = probe_sweep_targets(state.budget, state.context, sweep_targets(state.context));
  ASSERT_EQ(job_symbols(jobs), std::vector<std::string>{"x 1"});
  EXPECT_TRUE(jobs[0].target.series.empty());
  EXPECT_EQ(jobs[0].target.text_output, "state");
}

}  // namespace
}  // namespace veltra
