// Delimiters, fenced groups, roots, accents, big operators and matrices, measured with fixed
// advances (every character half the size wide).
#include <gtest/gtest.h>

#include "math_test_fonts.h"

namespace veltra {
namespace {

using testing::FixedFonts;
using testing::items_of;
using testing::text_baseline;
using testing::text_size;
using testing::text_x;
using testing::texts;
using testing::tree;

// One colour used as both inks of the pen and for every delimiter, so the tests check geometry and
// never colour.
constexpr ImU32 INK = IM_COL32(10, 20, 30, 255);

// Lays out a JSON formula tree with fixed-advance fonts. The fonts member is declared before pen,
// so it is constructed first and is ready when pen is built from it.
struct Layout {
  FixedFonts fonts;
  MathPen pen{fonts, INK, INK};
  // Passes the size twice plus the display flag as the layout settings. The defaults, S = 20 in
  // display style, are the ones the worked numbers below assume.
  MathBox operator()(std::string_view json, float size = 20.0f, bool display = true) {
    return layout_math(pen, tree(json), {size, size, display});
  }
};

// Compares point lists to within 1e-4 in each coordinate, labelling each failure with what and the
// point's index. ASSERT_EQ on the count returns only from this helper, so a size mismatch still
// lets the calling test go on.
void expect_points(const std::vector<ImVec2>& got, const std::vector<ImVec2>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " point " << i;
  }
}

// At S = 20 with ascent 10 and descent 4: w = 9, top -10, bottom 4, middle -3.
TEST(MathDelimiters, StraightDelimitersHaveTheirPoints) {
  // Each case lists the polylines expected for one delimiter, each as its points in order. Only ‖
  // has two strokes; every other delimiter is a single open stroke.
  struct Case {
    const char* text;
    std::vector<std::vector<ImVec2>> lines;
  } cases[] = {
      {"[", {{{7.2f, -10}, {3.15f, -10}, {3.15f, 4}, {7.2f, 4}}}},
      {"]", {{{1.8f, -10}, {5.85f, -10}, {5.85f, 4}, {1.8f, 4}}}},
      {"⌈", {{{7.2f, -10}, {3.15f, -10}, {3.15f, 4}}}},  // no bottom serif
      {"⌊", {{{3.15f, -10}, {3.15f, 4}, {7.2f, 4}}}},    // no top serif
      {"⌉", {{{1.8f, -10}, {5.85f, -10}, {5.85f, 4}}}},
      {"⌋", {{{5.85f, -10}, {5.85f, 4}, {1.8f, 4}}}},
      {"⟨", {{{7.2f, -10}, {2.25f, -3}, {7.2f, 4}}}},
      {"⟩", {{{1.8f, -10}, {6.75f, -3}, {1.8f, 4}}}},
      {"|", {{{4.5f, -10}, {4.5f, 4}}}},
      {"‖", {{{3.15f, -10}, {3.15f, 4}}, {{5.85f, -10}, {5.85f, 4}}}},
  };
  // Each x below is a fraction of w = 0.45 S = 9. For example 7.2 = 0.8 w, 3.15 = 0.35 w, 1.8 =
  // 0.2 w, 5.85 = 0.65 w, 2.25 = 0.25 w and 4.5 = 0.5 w, while the angle tips sit at the middle y
  // = (-10 + 4) / 2 = -3.
  FixedFonts fonts;
  for (const Case& c : cases) {
    // Arguments after the text are ascent 10, descent 4 and size 20. The drawn box keeps exactly
    // the asked extents, unlike the text fallback tested further down.
    const MathBox box = make_delimiter(fonts, INK, c.text, 10.0f, 4.0f, 20.0f);
    const auto lines = items_of<MathPolyline>(box);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) {
      expect_points(lines[i]->points, c.lines[i], c.text);
      // The stroke is 0.075 S, so 1.5 at S = 20.
      EXPECT_FLOAT_EQ(lines[i]->width, 1.5f) << c.text;
    }
    // The box is w wide whatever the shape, so the open and closing forms of a pair take the same
    // room.
    EXPECT_FLOAT_EQ(box.width, 9.0f) << c.text;
    EXPECT_EQ(box.ascent, 10.0f) << c.text;
    EXPECT_EQ(box.descent, 4.0f) << c.text;
  }
}

// Curves are polylines of a fixed number of samples: 17 for parentheses and 49 for braces. Their
// middle sample, index 8 or 24, lands on the middle y of -3.
TEST(MathDelimiters, CurvedDelimitersBulgeAndCurl) {
  struct Case {
    const char* text;
    size_t count;
    std::vector<std::pair<size_t, ImVec2>> points;  // index and point
  } cases[] = {
      {"(", 17, {{0, {6.3f, -10}}, {4, {3.4362175f, -6.5f}}, {8, {2.25f, -3}}, {16, {6.3f, 4}}}},
      {")", 17, {{0, {2.7f, -10}}, {8, {6.75f, -3}}, {16, {2.7f, 4}}}},
      // Arms out at 0.82 w at the ends, the cusp in at 0.08 w in the middle, 0.45 w between.
      {"{", 49, {{0, {7.38f, -10}}, {12, {4.05f, -6.5f}}, {24, {0.72f, -3}}, {48, {7.38f, 4}}}},
      {"}", 49, {{0, {1.62f, -10}}, {24, {8.28f, -3}}, {48, {1.62f, 4}}}},
  };
  FixedFonts fonts;
  for (const Case& c : cases) {
    const MathBox box = make_delimiter(fonts, INK, c.text, 10.0f, 4.0f, 20.0f);
    const auto lines = items_of<MathPolyline>(box);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    ASSERT_EQ(lines[0]->points.size(), c.count) << c.text;
    // Only the sampled indices are checked, so the points between them may change without failing
    // this test.
    for (auto [i, p] : c.points) {
      EXPECT_NEAR(lines[0]->points[i].x, p.x, 1e-4) << c.text << " point " << i;
      EXPECT_NEAR(lines[0]->points[i].y, p.y, 1e-4) << c.text << " point " << i;
    }
  }
  // The closing parenthesis is exactly delimiter_path for top -10, bottom 4 and width 9. That ties
  // the shape to one shared path builder.
  expect_points(delimiter_path(-10, 4, 9, DelimiterSide::closing),
                items_of<MathPolyline>(make_delimiter(fonts, INK, ")", 10, 4, 20))[0]->points, "path");
}

// At 0.075 S the stroke would be 0.75 at S = 10, so it is raised to the 1.3 floor. At S = 40 it is
// 3.0, above the floor.
TEST(MathDelimiters, StrokeNeverThinnerThanOnePointThree) {
  FixedFonts fonts;
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(make_delimiter(fonts, INK, "(", 5, 2, 10))[0]->width, 1.3f);
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(make_delimiter(fonts, INK, "(", 5, 2, 40))[0]->width, 3.0f);
}

TEST(MathDelimiters, TextWithoutADrawingIsSetAsText) {
  FixedFonts fonts;
  // An unknown bracket, a doubled bracket, a bracket followed by a letter and a sign with no
  // drawing all fall back to one text run at the full font size.
  for (const char* text : {"⟦", "((", "(x", "<"}) {
    const MathBox box = make_delimiter(fonts, INK, text, 30.0f, 20.0f, 20.0f);
    EXPECT_TRUE(items_of<MathPolyline>(box).empty()) << text;
    ASSERT_EQ(texts(box).size(), 1u) << text;
    EXPECT_FLOAT_EQ(texts(box)[0]->text->font_size, 20.0f) << text;
    EXPECT_LT(box.ascent, 30.0f) << text;  // the run's own extents, not the ones asked for
  }
}

TEST(MathFenced, SmallBodiesTakeTextDelimitersAndTallOnesDrawnOnes) {
  Layout layout;
  // x is 0.54 S + 0.02 S high, below 1.15 S: text parentheses, 0.04 S inside.
  const MathBox small = layout(R"j(["d","(",")",["i","x"]])j");
  EXPECT_TRUE(items_of<MathPolyline>(small).empty());
  EXPECT_FLOAT_EQ(text_x(small, "x"), 10.8f);
  EXPECT_FLOAT_EQ(text_x(small, ")"), 21.6f);
  EXPECT_FLOAT_EQ(small.width, 31.6f);

  // A display fraction of 1 over 2 is 24.95 + 12.95 high: drawn parentheses of ascent
  // 0.08 S + 24.95 and descent 0.08 S + 12.95, 0.1 S inside.
  const MathBox big = layout(R"j(["d","(",")",["f",["n","1"],["n","2"]]])j");
  const auto lines = items_of<MathPolyline>(big);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points.size(), 17u);
  // The drawn top is -(0.08 × 20 + 24.95) = -26.55 and the bottom is 1.6 + 12.95 = 14.55.
  EXPECT_NEAR(lines[0]->points.front().y, -26.55f, 1e-4);
  EXPECT_NEAR(lines[0]->points.back().y, 14.55f, 1e-4);
  // The closing stroke starts at 0.3 w = 2.7 into its own 9-wide box. That box comes after the
  // opening 9, a 0.1 S gap, the 14.8-wide fraction and another gap. The total width is 9 + 2 +
  // 14.8 + 2 + 9 = 36.8.
  EXPECT_NEAR(lines[1]->points.front().x, 9 + 2 + 14.8f + 2 + 2.7f, 1e-4);
  EXPECT_NEAR(text_x(big, "1"), 13.4f, 1e-4);
  EXPECT_NEAR(big.width, 36.8f, 1e-4);
  EXPECT_NEAR(big.ascent, 26.55f, 1e-4);
}

TEST(MathFenced, AnEmptyDelimiterIsAThinBlank) {
  Layout layout;
  // An empty side takes no text and no inner gap, only a 0.09 S blank. The width is 10 for "(",
  // 0.8 of gap, 10 for x and 1.8 for the blank, 22.6 in all. Likewise x starts at 1.8 after an
  // empty opening side.
  const MathBox box = layout(R"j(["d","(","",["i","x"]])j");
  EXPECT_EQ(texts(box).size(), 2u);
  EXPECT_FLOAT_EQ(box.width, 22.6f);
  const MathBox open = layout(R"j(["d","","|",["i","x"]])j");
  EXPECT_FLOAT_EQ(text_x(open, "x"), 1.8f);
}

TEST(MathFenced, FloorsCeilingsAndUndrawnTextAroundTallBodies) {
  Layout layout;
  const MathBox floor = layout(R"j(["d","⌊","⌋",["f",["n","1"],["n","2"]]])j");
  auto lines = items_of<MathPolyline>(floor);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0]->points.size(), 3u);
  EXPECT_FLOAT_EQ(lines[0]->points[0].x, 3.15f);  // starts at the stem: no serif on top
  EXPECT_FLOAT_EQ(lines[0]->points[2].x, 7.2f);

  const MathBox ceiling = layout(R"j(["d","⌈","⌉",["f",["n","1"],["n","2"]]])j");
  lines = items_of<MathPolyline>(ceiling);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0]->points[2].x, 3.15f);  // ends at the stem: no serif below

  // ⟦ has no drawing, so even around a tall body it stays full-size text 10 wide. It still gets
  // the 0.1 S inside gap used for tall bodies, and 2.4 is the numeral's offset inside the
  // fraction, as in the parenthesised fraction above.
  const MathBox white = layout(R"j(["d","⟦","⟧",["f",["n","1"],["n","2"]]])j");
  EXPECT_TRUE(items_of<MathPolyline>(white).empty());
  EXPECT_FLOAT_EQ(text_size(white, "⟦"), 20.0f);
  EXPECT_FLOAT_EQ(text_x(white, "1"), 10.0f + 2.0f + 2.4f);
}

TEST(MathRoots, RadicalSpansTheBodyWithABar) {
  Layout layout;
  // At S = 10: w = 6.2, A = 5.4 + 1.6, D = 0.2 + 0.4, stroke 1 (the minimum).
  const MathBox root = layout(R"j(["q",["i","x"]])j", 10.0f);
  const auto lines = items_of<MathPolyline>(root);
  ASSERT_EQ(lines.size(), 1u);
  expect_points(lines[0]->points, {{0, -2.1f}, {1.116f, -2.8f}, {2.976f, 0.6f}, {6.2f, -7}, {12.2f, -7}}, "radical");
  EXPECT_FLOAT_EQ(lines[0]->width, 1.0f);
  EXPECT_FLOAT_EQ(text_x(root, "x"), 6.7f);
  EXPECT_FLOAT_EQ(root.width, 12.8f);  // x0 + 6.2 + body width + 1.6
  EXPECT_FLOAT_EQ(root.ascent, 8.0f);
  EXPECT_FLOAT_EQ(root.descent, 0.6f);
  // The stroke is 0.06 S: at S = 40 that is 2.4, but at S = 10 the 0.6 is lifted to the minimum of
  // 1.
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(layout(R"j(["q",["i","x"]])j", 40.0f))[0]->width, 2.4f);
}

TEST(MathRoots, AWideIndexPushesTheRadicalRight) {
  Layout layout;
  // The index is two script steps down (10.082 at S = 20), 5.041 wide: 0.701 past 0.217 S.
  const MathBox root = layout(R"j(["q",["i","x"],["n","3"]])j");
  EXPECT_FLOAT_EQ(text_size(root, "3"), 10.082f);
  EXPECT_NEAR(items_of<MathPolyline>(root)[0]->points[0].x, 0.701f, 1e-4);
  EXPECT_NEAR(text_x(root, "x"), 14.101f, 1e-4);
  EXPECT_NEAR(text_baseline(root, "3"), -4.30164f, 1e-4);
  EXPECT_NEAR(root.width, 26.301f, 1e-4);
  // An index no wider than 0.217 S leaves it in place.
  const MathBox narrow = layout(R"j(["q",["i","x"],["g",[]]])j");
  EXPECT_EQ(items_of<MathPolyline>(narrow)[0]->points[0].x, 0.0f);
}

TEST(MathAccents, EachNameDrawsItsMark) {
  Layout layout;
  // Over the single letter x at S = 20: centre 5 + 0.08 S, half width 4.5, A = 10.8 + 2.
  const MathBox hat = layout(R"j(["a","hat",["i","x"]])j");
  expect_points(items_of<MathPolyline>(hat)[0]->points, {{2.1f, -12.8f}, {6.6f, -16}, {11.1f, -12.8f}}, "hat");
  EXPECT_FLOAT_EQ(hat.ascent, 17.2f);
  EXPECT_EQ(hat.width, 10.0f);
  // After an accent the result no longer counts as a single letter.
  EXPECT_FALSE(hat.single_letter);
  // Over xy the centre is the box's.
  expect_points(items_of<MathPolyline>(layout(R"j(["a","hat",["i","xy"]])j"))[0]->points,
                {{1, -12.8f}, {10, -16}, {19, -12.8f}}, "hat over xy");

  const MathBox bar_box = layout(R"j(["a","bar",["i","x"]])j");
  const auto bar = items_of<MathRule>(bar_box);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_FLOAT_EQ(bar[0]->min.x, 2.1f);
  EXPECT_FLOAT_EQ(bar[0]->min.y, -13.8f);
  EXPECT_FLOAT_EQ(bar[0]->max.x, 11.1f);
  EXPECT_FLOAT_EQ(bar[0]->max.y, -12.8f);

  const MathBox vec_box = layout(R"j(["a","vec",["i","xy"]])j");
  const auto vec = items_of<MathPolyline>(vec_box);
  ASSERT_EQ(vec.size(), 2u);
  // The arrow's shaft is at -14.4 and runs the full accent width. Its head starts 2.4 back from
  // the tip and reaches 1.6 above and below the shaft.
  expect_points(vec[0]->points, {{1, -14.4f}, {19, -14.4f}}, "vec shaft");
  expect_points(vec[1]->points, {{16.6f, -16}, {19, -14.4f}, {16.6f, -12.8f}}, "vec head");

  const MathBox dot_box = layout(R"j(["a","dot",["i","x"]])j");
  const auto dot = items_of<MathDot>(dot_box);
  ASSERT_EQ(dot.size(), 1u);
  EXPECT_FLOAT_EQ(dot[0]->centre.x, 6.6f);
  EXPECT_FLOAT_EQ(dot[0]->centre.y, -14.0f);
  EXPECT_FLOAT_EQ(dot[0]->radius, 1.1f);

  const MathBox ddot_box = layout(R"j(["a","ddot",["i","x"]])j");
  const auto ddot = items_of<MathDot>(ddot_box);
  ASSERT_EQ(ddot.size(), 2u);
  // The two dots sit 2.4 either side of the same 6.6 centre.
  EXPECT_FLOAT_EQ(ddot[0]->centre.x, 4.2f);
  EXPECT_FLOAT_EQ(ddot[1]->centre.x, 9.0f);

  const MathBox ring_box = layout(R"j(["a","ring",["i","x"]])j");
  const auto ring = items_of<MathRing>(ring_box);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_FLOAT_EQ(ring[0]->centre.y, -14.6f);
  EXPECT_FLOAT_EQ(ring[0]->radius, 1.6f);
  EXPECT_FLOAT_EQ(ring[0]->width, 0.8f);
}

TEST(MathAccents, AnUnknownNameDrawsAWave) {
  Layout layout;
  // The wave spans 2.1 to 11.1 in 12 steps of 0.75, so point 3 is at x = 4.35. It swings 1.2
  // either side of its middle line at -14.4.
  const MathBox wave_box = layout(R"j(["a","tilde",["i","x"]])j");
  const auto wave = items_of<MathPolyline>(wave_box);
  ASSERT_EQ(wave.size(), 1u);
  ASSERT_EQ(wave[0]->points.size(), 13u);
  EXPECT_NEAR(wave[0]->points[0].y, -14.4f, 1e-4);
  EXPECT_NEAR(wave[0]->points[3].x, 4.35f, 1e-4);
  EXPECT_NEAR(wave[0]->points[3].y, -15.6f, 1e-4);  // up in the first half
  EXPECT_NEAR(wave[0]->points[9].y, -13.2f, 1e-4);  // down in the second
  EXPECT_NEAR(wave[0]->points[12].x, 11.1f, 1e-4);
}

TEST(MathAccents, WidthIsClampedToTheSize) {
  Layout layout;
  // A 0.1 em space is 2 wide, so its half width would be 0.9. That is raised to 0.18 S = 3.6, and
  // a 5 em body is cut down to a half width of 2 S.
  const MathBox narrow_box = layout(R"j(["a","bar",["s",0.1]])j");
  const auto narrow = items_of<MathRule>(narrow_box);
  EXPECT_FLOAT_EQ(narrow[0]->max.x - narrow[0]->min.x, 7.2f);  // 2 x 0.18 S
  const MathBox wide_box = layout(R"j(["a","bar",["s",5]])j");
  const auto wide = items_of<MathRule>(wide_box);
  EXPECT_FLOAT_EQ(wide[0]->max.x - wide[0]->min.x, 80.0f);  // 2 x 2 S
}

TEST(MathBigOperators, LimitsStackOrSitAtTheRight) {
  struct Case {
    const char* name;
    const char* json;
    bool display;
    std::vector<std::tuple<const char*, float, float>> placed;  // text, x, baseline
    float width;
  } cases[] = {
      // Display sum: the glyph at 1.45 S centred on the axis, the limits centred above and below.
      {"sum in display style", R"j(["L","∑",["i","k"],["n","9"]])j", true,
       {{"∑", 0, 1.54f}, {"9", 3.7f, -23.474f}, {"k", 3.7f, 21.698f}}, 16.5f},
      // The same in a condition line: at 1.1 S, the limits at the right.
      {"sum in text style", R"j(["L","∑",["i","k"],["n","9"]])j", false,
       {{"∑", 0, -0.28f}, {"9", 11.8f, -10.504f}, {"k", 11.0f, 8.474f}}, 20.5f},
      // An integral never stacks; its lower limit tucks 0.18 S under the slant.
      {"integral in display style", R"j(["L","∫",["n","0"],["i","T"]])j", true,
       {{"∫", 0, 5.725f}, {"T", 17.5f, -20.109f}, {"0", 13.9f, 18.079f}}, 27.0f},
      {"word operator in text style", R"j(["L","lim",["g",[["i","x"],["o","→"],["n","0"]]],null])j", false,
       {{"lim", 0, 0}, {"x", 1.9644f, 13.308f}}, 32.0f},
      {"no limits", R"j(["L","∑",null,null])j", true, {{"∑", 0, 1.54f}}, 16.5f},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh Layout, so no pen state carries over from one case to the next.
    Layout layout;
    const MathBox box = layout(c.json, 20.0f, c.display);
    for (auto [text, x, y] : c.placed) {
      EXPECT_NEAR(text_x(box, text), x, 1e-4) << c.name << ": " << text;
      EXPECT_NEAR(text_baseline(box, text), y, 1e-4) << c.name << ": " << text;
    }
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.name;
    EXPECT_FALSE(box.single_letter) << c.name;
  }
  Layout layout;
  const MathBox sum = layout(R"j(["L","∑",null,null])j");
  // The extents 20.79 and 8.79 differ by 12, twice the 6-high axis, so the operator is centred on
  // the axis.
  EXPECT_NEAR(sum.ascent, 20.79f, 1e-4);  // the nominal extent, not the run's
  EXPECT_NEAR(sum.descent, 8.79f, 1e-4);
  EXPECT_EQ(texts(sum).size(), 1u);
}

TEST(MathMatrices, ColumnsComeFromTheLongestRow) {
  Layout layout;
  // The second row has one entry, which takes the first column. Its missing cells add nothing.
  const MathBox box = layout(R"j(["m",[[["n","1"],["n","2"],["n","3"]],[["n","4"]]],"",""])j");
  EXPECT_FLOAT_EQ(box.width, 62.0f);  // three 10-wide columns, 0.8 S between
  EXPECT_FLOAT_EQ(text_x(box, "3"), 52.0f);
  EXPECT_FLOAT_EQ(text_x(box, "4"), 0.0f);
  // Rows 14.8 + 4 high, 0.28 S apart; the block is centred on the axis.
  EXPECT_NEAR(text_baseline(box, "1"), -12.8f, 1e-4);
  EXPECT_NEAR(text_baseline(box, "4"), 11.6f, 1e-4);
  EXPECT_NEAR(box.ascent, 27.6f, 1e-4);
  EXPECT_NEAR(box.descent, 15.6f, 1e-4);
}

TEST(MathMatrices, AlignmentSetsOffsetsAndGaps) {
  struct Case {
    const char* align;
    std::vector<std::pair<const char*, float>> xs;
    float width;
  } cases[] = {
      {"c", {{"1", 10}, {"22", 46}, {"4", 51}, {"333", 0}}, 66},
      {"r", {{"1", 10}, {"22", 46}, {"4", 51}}, 66},
      {"l", {{"1", 0}, {"22", 50}, {"4", 50}}, 70},
      {"rl", {{"1", 20}, {"333", 0}, {"22", 50}, {"4", 50}}, 70},
  };
  for (const Case& c : cases) {
    Layout layout;
    const std::string json =
        std::string(R"j(["m",[[["n","1"],["n","22"]],[["n","333"],["n","4"]]],"","",")j") + c.align + "\"]";
    const MathBox box = layout(json);
    for (auto [text, x] : c.xs) EXPECT_NEAR(text_x(box, text), x, 1e-4) << c.align << ": " << text;
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.align;
  }
  Layout layout;
  // With three columns, "rl" puts a gap after the first and none after the second.
  const MathBox three = layout(R"j(["m",[[["n","1"],["n","2"],["n","3"]]],"","","rl"])j");
  // The three columns are 10 wide. "2" starts at 10 + 20 and "3" follows it with no gap, for a
  // width of 50.
  EXPECT_FLOAT_EQ(text_x(three, "2"), 30.0f);
  EXPECT_FLOAT_EQ(text_x(three, "3"), 40.0f);
  EXPECT_FLOAT_EQ(three.width, 50.0f);
}

TEST(MathMatrices, CaseListHasABraceAsTallAsItsBlock) {
  Layout layout;
  const MathBox box = layout(R"j(["m",[[["n","1"],["t","if"]],[["n","0"],["t","else"]]],"{","","l"])j");
  const auto lines = items_of<MathPolyline>(box);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 49u);
  // The block is 43.2 high; the brace 0.12 S more, then 0.18 S of space.
  EXPECT_NEAR(lines[0]->points.back().y - lines[0]->points.front().y, 45.6f, 1e-4);
  // The brace reaches 0.06 S past each end of the block: its top is -27.6 - 1.2 and its height is
  // 43.2 + 2.4.
  EXPECT_NEAR(lines[0]->points.front().y, -28.8f, 1e-4);
  // The brace is 9 wide, then 0.18 S = 3.6 of space puts "1" at 12.6. "if" follows the 10-wide
  // first column and a 1 S gap, at 12.6 + 10 + 20 = 42.6.
  EXPECT_NEAR(text_x(box, "1"), 12.6f, 1e-4);
  EXPECT_NEAR(text_x(box, "if"), 42.6f, 1e-4);
  EXPECT_NEAR(box.width, 83.8f, 1e-4);
}

}  // namespace
}  // namespace veltra
