// Breaking and packing formula lines, shrinking them, condition lines, the plain-text fallback
// and the typeset check's messages, measured with fixed advances (10.5 a character at 21).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/data.h"
#include "math/display.h"
#include "math_test_fonts.h"

namespace veltra {
namespace {

using testing::FixedFonts;
using testing::text_size;
using testing::texts;
using testing::tree;

constexpr ImU32 INK = IM_COL32(1, 2, 3, 255);

TEST(FormulaSegments, WideSpacesOfTheTopRowCutIt) {
  struct Case {
    const char* root;
    std::vector<const char*> segments;
  } cases[] = {
      {R"j(["g",[["i","a"],["s",1.0],["i","b"],["s",1.0],["i","c"]]])j",
       {R"j(["g",[["i","a"]]])j", R"j(["g",[["i","b"]]])j", R"j(["g",[["i","c"]]])j"}},
      {R"j(["g",[["i","a"],["s",0.99],["i","b"]]])j", {R"j(["g",[["i","a"]]])j", R"j(["g",[["i","b"]]])j"}},
      {R"j(["g",[["i","a"],["s",2],["i","b"]]])j", {R"j(["g",[["i","a"]]])j", R"j(["g",[["i","b"]]])j"}},
      // A thin space never breaks.
      {R"j(["g",[["i","a"],["s",0.17],["i","b"]]])j", {R"j(["g",[["i","a"],["s",0.17],["i","b"]]])j"}},
      {R"j(["g",[["i","a"],["s",0.98],["i","b"]]])j", {R"j(["g",[["i","a"],["s",0.98],["i","b"]]])j"}},
      // A wide space opening a segment stays in it.
      {R"j(["g",[["s",1.0],["i","a"],["s",1.0],["i","b"]]])j",
       {R"j(["g",[["s",1.0],["i","a"]]])j", R"j(["g",[["i","b"]]])j"}},
      {R"j(["g",[["i","a"],["s",1.0],["s",1.0],["i","b"]]])j",
       {R"j(["g",[["i","a"]]])j", R"j(["g",[["s",1.0],["i","b"]]])j"}},
      {R"j(["g",[["i","a"],["s",1.0]]])j", {R"j(["g",[["i","a"]]])j"}},
      {R"j(["g",[]])j", {}},
      // Any other root is one piece, as it is.
      {R"j(["f",["i","a"],["i","b"]])j", {R"j(["f",["i","a"],["i","b"]])j"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const JsonValue& s : formula_segments(tree(c.root))) got.push_back(write_json(s));
    std::vector<std::string> want;
    for (const char* s : c.segments) want.push_back(write_json(tree(s)));
    EXPECT_EQ(got, want) << c.root;
  }
}

// Three equations joined by 1-em spaces (21): "aaaa," is 56.07 wide at 21 (with 0.17 em after
// the comma), the others 42; 182.07 in all.
constexpr const char* THREE = R"j(["g",[["i","aaaa"],["p",","],["s",1.0],["i","bbbb"],["s",1.0],["i","cccc"]]])j";

TEST(FormulaLines, SegmentsArePackedIntoLinesOfTheWidth) {
  struct Case {
    float width;
    std::vector<float> lines;  // widths
  } cases[] = {
      {400, {182.07f}},      // fits whole
      {182.07f, {182.07f}},  // exactly
      {170, {119.07f, 42}},  // "a," and b, then c
      {119, {56.07f, 105}},  // "a,", then b and c
      {60, {56.07f, 42, 42}},    // below 80 the lines are fitted into 80
      {10, {56.07f, 42, 42}},
  };
  FixedFonts fonts;
  for (const Case& c : cases) {
    const std::vector<MathBox> lines = formula_lines(fonts, INK, tree(THREE), c.width);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.width;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].width, c.lines[i], 1e-3) << c.width << " line " << i;
      for (const MathText* t : texts(lines[i])) EXPECT_EQ(t->text->font_size, 21.0f) << c.width;
    }
  }
}

TEST(FormulaLines, ALineTooWideIsShrunkButNotBelowSevenTenths) {
  struct Case {
    const char* name;
    const char* root;
    float width;
    std::vector<float> sizes;  // of each line's first text
  } cases[] = {
      // 20 letters, 210 wide: 100 / 210 of 21 would be 10, but 14.7 is the floor.
      {"floor", R"j(["g",[["i","aaaaaaaaaaaaaaaaaaaa"],["s",1.0],["i","b"]]])j", 100, {14.7f, 21}},
      // 12 letters, 126 wide: shrunk to exactly the width.
      {"to the width", R"j(["g",[["i","aaaaaaaaaaaa"],["s",1.0],["i","b"]]])j", 100, {16.666666f, 21}},
      // A thin space never breaks: the whole row is one line, shrunk.
      {"thin spaces", R"j(["g",[["i","aaaaaa"],["s",0.17],["i","bbbbbb"]]])j", 100, {16.207455f}},
      // A fraction root is never broken: wrapped in a row and only shrunk.
      {"fraction root", R"j(["f",["i","aaaaaaaaaaaa"],["n","1"]])j", 100, {16.025641f}},
  };
  FixedFonts fonts;
  for (const Case& c : cases) {
    const std::vector<MathBox> lines = formula_lines(fonts, INK, tree(c.root), c.width);
    ASSERT_EQ(lines.size(), c.sizes.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_FALSE(texts(lines[i]).empty()) << c.name;
      EXPECT_NEAR(texts(lines[i])[0]->text->font_size, c.sizes[i], 1e-3) << c.name << " line " << i;
    }
  }
  const std::vector<MathBox> floor = formula_lines(fonts, INK, tree(cases[0].root), 100);
  EXPECT_NEAR(floor[0].width, 147.0f, 1e-3);  // wider than the area: painting clips it
}

TEST(ConditionLines, ShrinkToTheWidthButNotBelowElevenPointSixTwoFive) {
  // 40 letters: 310 wide at 15.5.
  const std::string forty = R"j(["i",")j" + std::string(40, 'x') + "\"]";
  struct Case {
    float width;
    float size;
  } cases[] = {{400, 15.5f}, {310, 15.5f}, {250, 12.5f}, {155, 11.625f}, {20, 11.625f}};
  FixedFonts fonts;
  for (const Case& c : cases) {
    const MathBox box = condition_box(fonts, INK, tree(forty), c.width);
    EXPECT_FLOAT_EQ(text_size(box, std::string(40, 'x')), c.size) << c.width;
  }
  // Conditions are in text style: a fraction's parts are at script size.
  const MathBox frac = condition_box(fonts, INK, tree(R"j(["f",["n","1"],["n","2"]])j"), 400);
  EXPECT_FLOAT_EQ(text_size(frac, "1"), 11.005f);
}

TEST(TypesetCheck, ReportsTheTreesFaultOrAnEmptyBox) {
  struct Case {
    const char* tree;
    float size;
    const char* error;
  } cases[] = {
      {R"j(["g",[]])j", 21, "empty or not finite: 0 x 0+0"},
      {R"j(["s",0])j", 21, "empty or not finite: 0 x 0+0"},
      {R"j(["s",-1])j", 21, "empty or not finite: -21 x 0+0"},
      {R"j(["i","x"])j", std::numeric_limits<float>::quiet_NaN(), "empty or not finite: NaN x NaN+NaN"},
      {R"j(["i","x"])j", std::numeric_limits<float>::infinity(), "empty or not finite: inf x inf+inf"},
      {R"j(["x",1])j", 21, "unknown node x with 1 arguments"},
      {"5", 21, "not a node: 5"},
      {R"j(["g",[["i",5]]])j", 21, "i: text"},
  };
  FixedFonts fonts;
  for (const Case& c : cases) {
    const TypesetCheck check = check_typeset(fonts, tree(c.tree), c.size);
    ASSERT_TRUE(check.error) << c.tree;
    EXPECT_EQ(*check.error, c.error) << c.tree;
  }
}

TEST(TypesetCheck, AOneLetterTreePassesWithItsNominalExtents) {
  struct Case {
    const char* tree;
    float ascent;
    float descent;
  } cases[] = {{R"j(["i","x"])j", 0.54f, 0.02f}, {R"j(["i","T"])j", 0.74f, 0.02f}, {R"j(["i","g"])j", 0.54f, 0.22f},
               {R"j(["i","f"])j", 0.74f, 0.02f}};
  FixedFonts fonts;
  for (const Case& c : cases) {
    const TypesetCheck check = check_typeset(fonts, tree(c.tree), 21.0f);
    ASSERT_FALSE(check.error) << c.tree << ": " << *check.error;
    EXPECT_FLOAT_EQ(check.size.width, 10.5f);
    EXPECT_FLOAT_EQ(check.size.ascent, c.ascent * 21.0f) << c.tree;
    EXPECT_FLOAT_EQ(check.size.descent, c.descent * 21.0f) << c.tree;
  }
}

TEST(TypesetCheck, NumbersAreWrittenShortestWithoutExponent) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},          {-0.0f, "-0"},        {1.5f, "1.5"},          {0.1f, "0.1"},
      {1e-5f, "0.00001"},   {3e10f, "30000000000"}, {123.456f, "123.456"}, {16777217.0f, "16777216"},
      {-21.0f, "-21"},      {100.0f, "100"},      {1e20f, "100000000000000000000"}, {0.00125f, "0.00125"},
      {-1234.5f, "-1234.5"},      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(typeset_number(c.value), c.text);
}

TEST(EquationText, RaisedAndLoweredRunsAreSmallerAndAlignedInTheirLine) {
  FixedFonts fonts;
  const std::vector<EqRun> runs = {{"V", 0}, {"r", 2}, {" = V", 0}, {"p", 1}};
  const EqLayout eq = layout_equation_text(fonts, runs, INK, 1000);
  ASSERT_EQ(eq.pieces.size(), 6u);  // V, r, " ", "= ", V, p
  EXPECT_EQ(eq.pieces[0].text->font_size, 20.0f);
  EXPECT_FLOAT_EQ(eq.pieces[1].text->font_size, 13.2f);
  EXPECT_FLOAT_EQ(eq.pieces[1].pos.x, 10.0f);
  EXPECT_FLOAT_EQ(eq.pieces[1].pos.y, 24.0f - 15.84f);  // on the bottom of the 24-high line
  EXPECT_FLOAT_EQ(eq.pieces[5].pos.y, 0.0f);            // on its top
  EXPECT_FLOAT_EQ(eq.pieces[0].pos.y, 0.0f);            // the tallest: centred is on top
  EXPECT_FLOAT_EQ(eq.height, 24.0f);
  EXPECT_FLOAT_EQ(eq.width, 10 + 6.6f + 10 + 20 + 10 + 6.6f);
}

TEST(EquationText, WrapsAtWhiteSpaceOnly) {
  FixedFonts fonts;
  const std::vector<EqRun> runs = {{"aaaa R", 0}, {"A", 2}, {" bb", 0}};
  // "aaaa " fits in 60; "RA " does not fit after it; "bb" does after "RA ".
  const EqLayout eq = layout_equation_text(fonts, runs, INK, 60);
  ASSERT_EQ(eq.pieces.size(), 5u);
  EXPECT_EQ(eq.pieces[1].text->text, "R");
  EXPECT_FLOAT_EQ(eq.pieces[1].pos.x, 0.0f);
  EXPECT_FLOAT_EQ(eq.pieces[1].pos.y, 24.0f);
  EXPECT_FLOAT_EQ(eq.pieces[2].pos.x, 10.0f);  // the subscript stays with its letter
  EXPECT_FLOAT_EQ(eq.pieces[4].pos.x, 26.6f);
  EXPECT_FLOAT_EQ(eq.height, 48.0f);
  // A word wider than the area still gets a row.
  const EqLayout narrow = layout_equation_text(fonts, runs, INK, 5);
  EXPECT_FLOAT_EQ(narrow.height, 72.0f);
}

}  // namespace
}  // namespace veltra
