// Text runs, rows, fractions and scripts, measured with fixed advances: every character is half
// the size wide (10 at S = 20), so each expected position below can be added up by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_test_fonts.h"

namespace veltra {
namespace {

using testing::FixedFonts;
using testing::text_baseline;
using testing::text_size;
using testing::text_x;
using testing::texts;
using testing::tree;

// Colour handed to the pen for mathematical text; every non-prose case below expects it on the
// text it shapes.
constexpr ImU32 INK = IM_COL32(10, 20, 30, 255);
// Colour for "t" (prose) nodes, which the leaf table expects instead of INK.
constexpr ImU32 PROSE = IM_COL32(40, 50, 60, 255);

// Bundles the fixed-advance measurer with a pen over it. fonts is declared before pen so it is
// constructed before pen is initialised from it.
struct Layout {
  FixedFonts fonts;
  MathPen pen{fonts, INK, PROSE};
  // The three numbers go into the style as {size, base, display}. base is the floor that script
  // shrinking stops at, half of it, as MathStyles shows.
  MathBox operator()(std::string_view json, float size = 20.0f, float base = 20.0f, bool display = true) {
    return layout_math(pen, tree(json), {size, base, display});
  }
};

// Extents are fractions of S: x-height letters rise 0.54, capitals, digits, ascenders, brackets
// and ∫ rise 0.74, and descenders, brackets and the comma sink 0.22. A run takes the largest of
// its characters, so "x," pairs 0.54 up with 0.22 down. The empty run gets the x-height pair.
TEST(MathText, ExtentsComeFromTheCharacterClasses) {
  struct Case {
    const char* text;
    float ascent;
    float descent;
  } cases[] = {
      {"a", 0.54f, 0.02f}, {"b", 0.74f, 0.02f}, {"g", 0.54f, 0.22f}, {"A", 0.74f, 0.02f},
      {"7", 0.74f, 0.02f}, {"Δ", 0.74f, 0.02f}, {"(", 0.74f, 0.22f}, {"", 0.54f, 0.02f},
      {"β", 0.54f, 0.22f}, {"∫", 0.74f, 0.22f}, {"ace", 0.54f, 0.02f}, {"x,", 0.54f, 0.22f},
  };
  FixedFonts fonts;
  for (const Case& c : cases) {
    // At S = 20, "g" expects ascent 10.8 and descent 4.4. layout_text never marks a run as a
    // single letter, not even "a".
    const MathBox box = layout_text(fonts, c.text, MathFamily::math, 20.0f, INK);
    EXPECT_FLOAT_EQ(box.ascent, c.ascent * 20.0f) << c.text;
    EXPECT_FLOAT_EQ(box.descent, c.descent * 20.0f) << c.text;
    EXPECT_FALSE(box.single_letter);
  }
}

TEST(MathText, RunSitsOnTheBaselineTheFontsReport) {
  FixedFonts fonts;
  const MathBox box = layout_text(fonts, "xy", MathFamily::math, 20.0f, INK);
  ASSERT_EQ(texts(box).size(), 1u);
  EXPECT_EQ(texts(box)[0]->pos.y, -16.0f);  // the fixed fonts' baseline, 0.8 S
  EXPECT_EQ(box.width, 20.0f);
  // Without a glyph there is no baseline to report: 0.93 S stands in.
  const MathBox empty = layout_text(fonts, "", MathFamily::math, 20.0f, INK);
  // FixedFonts leaves baseline unset for empty text, so 0.93 × 20 = 18.6 is used.
  EXPECT_FLOAT_EQ(texts(empty)[0]->pos.y, -18.6f);
}

// Tag to family: i is italic, n and r are upright math, k is bold, t is prose at 0.94 S (18.8) in
// PROSE. single_letter is true only for an "i" leaf of exactly one character as char_count counts
// them.
TEST(MathNodes, LeavesTakeTheirFamilySizeAndColour) {
  struct Case {
    const char* json;
    MathFamily family;
    float size;
    ImU32 colour;
    bool single_letter;
  } cases[] = {
      {R"j(["i","x"])j", MathFamily::math_it, 20.0f, INK, true},
      {R"j(["i","xy"])j", MathFamily::math_it, 20.0f, INK, false},
      {R"j(["i","β̂"])j", MathFamily::math_it, 20.0f, INK, false},  // a combining mark is a second character
      {R"j(["i","β"])j", MathFamily::math_it, 20.0f, INK, true},
      {R"j(["n","1"])j", MathFamily::math, 20.0f, INK, false},
      {R"j(["r","V"])j", MathFamily::math, 20.0f, INK, false},
      {R"j(["k","B"])j", MathFamily::math_bf, 20.0f, INK, false},
      {R"j(["t"," if small"])j", MathFamily::prose, 18.8f, PROSE, false},
  };
  for (const Case& c : cases) {
    // A fresh Layout per case keeps last_family from carrying over from the previous case.
    Layout layout;
    const MathBox box = layout(c.json);
    ASSERT_EQ(texts(box).size(), 1u) << c.json;
    EXPECT_EQ(layout.fonts.last_family, c.family) << c.json;
    EXPECT_FLOAT_EQ(texts(box)[0]->text->font_size, c.size) << c.json;
    EXPECT_EQ(texts(box)[0]->text->colour, c.colour) << c.json;
    EXPECT_EQ(box.single_letter, c.single_letter) << c.json;
  }
  Layout layout;
  // A group wrapping a single letter is not itself a single letter, so scripts on it are placed as
  // on a group.
  EXPECT_FALSE(layout(R"j(["g",[["i","x"]]])j").single_letter);
}

TEST(MathNodes, WhatIsNoNodeLaysOutEmpty) {
  Layout layout;
  // Bare numbers, null, an empty array, an array with no string tag, an unknown tag, a tag with no
  // text and a bare string each give an empty box with zero extents.
  for (const char* json : {"5", "null", "[]", "[1]", R"j(["zz","x"])j", R"j(["y"])j", R"j("x")j"}) {
    const MathBox box = layout(json);
    EXPECT_TRUE(box.items.empty()) << json;
    EXPECT_EQ(box.width, 0.0f) << json;
    EXPECT_EQ(box.ascent, 0.0f) << json;
    EXPECT_EQ(box.descent, 0.0f) << json;
  }
  // A space node is 0.5 S wide, so 10 at S = 20, and draws nothing.
  const MathBox space = layout(R"j(["s",0.5])j");
  EXPECT_EQ(space.width, 10.0f);
  EXPECT_TRUE(space.items.empty());
}

// place_box shifts every item by (dx, dy) = (10, −3), and y grows downward, so a negative dy
// raises.
TEST(MathBoxes, PlacingMovesEveryKindOfItemAndWidensTheExtents) {
  MathBox child;
  child.items.push_back(MathText{std::make_shared<ShapedText>(), ImVec2(1, 2)});
  child.items.push_back(MathRule{ImVec2(1, 2), ImVec2(3, 4)});
  child.items.push_back(MathPolyline{{ImVec2(0, 0), ImVec2(1, 1)}, 1.5f});
  child.items.push_back(MathDot{ImVec2(5, 5), 2.0f});
  child.items.push_back(MathRing{ImVec2(6, 6), 3.0f, 0.5f});
  child.ascent = 7;
  child.descent = 1;
  child.width = 99;
  MathBox parent;
  parent.ascent = 2;
  parent.descent = 2;
  // Traced: text (1,2) goes to (11,−1), rule max (3,4) to y 1, polyline point (1,1) to (11,−2),
  // dot (5,5) to y 2 and ring (6,6) to x 16. Radius and widths are not scaled.
  place_box(parent, std::move(child), 10.0f, -3.0f);

  ASSERT_EQ(parent.items.size(), 5u);
  EXPECT_EQ(std::get<MathText>(parent.items[0]).pos.x, 11.0f);
  EXPECT_EQ(std::get<MathText>(parent.items[0]).pos.y, -1.0f);
  EXPECT_EQ(std::get<MathRule>(parent.items[1]).min.x, 11.0f);
  EXPECT_EQ(std::get<MathRule>(parent.items[1]).max.y, 1.0f);
  EXPECT_EQ(std::get<MathPolyline>(parent.items[2]).points[1].x, 11.0f);
  EXPECT_EQ(std::get<MathPolyline>(parent.items[2]).points[1].y, -2.0f);
  EXPECT_EQ(std::get<MathPolyline>(parent.items[2]).width, 1.5f);
  EXPECT_EQ(std::get<MathDot>(parent.items[3]).centre.y, 2.0f);
  EXPECT_EQ(std::get<MathDot>(parent.items[3]).radius, 2.0f);
  EXPECT_EQ(std::get<MathRing>(parent.items[4]).centre.x, 16.0f);
  EXPECT_EQ(std::get<MathRing>(parent.items[4]).width, 0.5f);
  EXPECT_EQ(parent.ascent, 10.0f);   // 7 raised by 3
  // Child descent 1 + (−3) = −2, so the larger value is the parent's 2.
  EXPECT_EQ(parent.descent, 2.0f);   // 1 - 3 stays below the parent's own
  EXPECT_EQ(parent.width, 0.0f);     // the caller's to set

  // A child whose extents are NaN leaves the parent's extents as they were.
  MathBox odd;
  odd.ascent = std::numeric_limits<float>::quiet_NaN();
  odd.descent = std::numeric_limits<float>::quiet_NaN();
  place_box(parent, std::move(odd), 0.0f, 0.0f);
  EXPECT_EQ(parent.ascent, 10.0f);
  EXPECT_EQ(parent.descent, 2.0f);
}

// A script is 0.71 of its parent, but no smaller than half the base: 20 gives 14.2, 14.2 gives
// 10.082, and 10.082 × 0.71 ≈ 7.16 is floored to 10. Scripts are never in display style. With a
// NaN base there is no floor, so 20 still gives 14.2.
TEST(MathStyles, ScriptStyleShrinksToHalfTheBaseAtMost) {
  EXPECT_FLOAT_EQ(script_style({20, 20, true}).size, 14.2f);
  EXPECT_FALSE(script_style({20, 20, true}).display_style);
  EXPECT_FLOAT_EQ(script_style({14.2f, 20, false}).size, 10.082f);
  EXPECT_FLOAT_EQ(script_style({10.082f, 20, false}).size, 10.0f);
  EXPECT_FLOAT_EQ(script_style({20, std::numeric_limits<float>::quiet_NaN(), false}).size, 14.2f);
}

// Operator, punctuation and word spacing at S = 20: a binary operator gets 0.22 S (4.4) on each
// side, a relation 0.28 S (5.6), both 0.6 of that below full size in text style.
TEST(MathRows, SpacingFollowsTheNeighbours) {
  // Each case gives a tree, its size and style, the expected left x of named texts, and the row
  // width. For binary plus: 1 spans 0–10, then 4.4 of space puts + at 14.4, and 10 + 4.4 more puts
  // 2 at 28.8, for a width of 38.8. A + or − opening a row, or following a bracket, comma, space
  // or operator, is unary and gets no space. A relation keeps its space even in unary position.
  // Comma is followed by 0.17 S (3.4). A word of two or more upright letters gets 0.2 S (4) from
  // an identifier, closing bracket, number or fenced group, but not from an opening bracket or an
  // upright bracket. In text style below 20, operator space is 0.6 × 0.22 × 14.2 = 1.8744, while
  // word space stays 0.2 × 14.2 = 2.84.
  struct Case {
    const char* name;
    const char* json;
    float size;
    bool display;
    std::vector<std::pair<const char*, float>> xs;
    float width;
  } cases[] = {
      {"binary plus", R"j(["g",[["n","1"],["o","+"],["n","2"]]])j", 20, true, {{"1", 0}, {"+", 14.4f}, {"2", 28.8f}}, 38.8f},
      {"plus opening a row", R"j(["g",[["o","+"],["n","1"]]])j", 20, true, {{"+", 0}, {"1", 10}}, 20},
      {"minus after an opening bracket", R"j(["g",[["r","("],["o","−"],["n","1"]]])j", 20, true, {{"−", 10}, {"1", 20}}, 30},
      {"minus after equals", R"j(["g",[["i","x"],["o","="],["o","−"],["n","1"]]])j", 20, true,
       {{"=", 15.6f}, {"−", 31.2f}, {"1", 41.2f}}, 51.2f},
      {"plus after a comma", R"j(["g",[["n","1"],["p",","],["o","+"],["n","2"]]])j", 20, true,
       {{",", 10}, {"+", 23.4f}, {"2", 33.4f}}, 43.4f},
      {"plus after a space", R"j(["g",[["s",0.5],["o","+"],["n","2"]]])j", 20, true, {{"+", 10}, {"2", 20}}, 30},
      {"relation in unary position", R"j(["g",[["o","≤"],["n","1"]]])j", 20, true, {{"≤", 5.6f}, {"1", 21.2f}}, 31.2f},
      {"two-character operator", R"j(["g",[["n","1"],["o","->"],["n","2"]]])j", 20, true, {{"->", 15.6f}, {"2", 41.2f}}, 51.2f},
      {"binary plus in a subscript", R"j(["g",[["n","1"],["o","+"],["n","2"]]])j", 14.2f, false,
       {{"+", 8.9744f}, {"2", 17.9488f}}, 25.0488f},
      {"relation in a subscript", R"j(["g",[["i","x"],["o","="],["n","1"]]])j", 14.2f, false,
       {{"=", 9.4856f}, {"1", 18.9712f}}, 26.0712f},
      {"display style keeps full spaces", R"j(["g",[["n","1"],["o","+"],["n","2"]]])j", 14.2f, true,
       {{"+", 10.224f}, {"2", 20.448f}}, 27.548f},
      {"word after an identifier", R"j(["g",[["i","x"],["r","sin"],["i","y"]]])j", 20, true,
       {{"sin", 14}, {"y", 48}}, 58},
      {"word before a fenced group", R"j(["g",[["r","sin"],["d","(",")",["i","x"]]]])j", 20, true, {{"(", 34}}, 65.6f},
      {"word before a number", R"j(["g",[["r","ln"],["n","2"]]])j", 20, true, {{"2", 24}}, 34},
      {"one upright letter is no word", R"j(["g",[["i","x"],["r","V"],["n","2"]]])j", 20, true, {{"V", 10}, {"2", 20}}, 30},
      {"word after a closing bracket", R"j(["g",[["r",")"],["r","sin"]]])j", 20, true, {{"sin", 14}}, 44},
      {"word after an opening bracket", R"j(["g",[["r","("],["r","sin"]]])j", 20, true, {{"sin", 10}}, 40},
      {"word before an upright bracket", R"j(["g",[["r","sin"],["r","("]]])j", 20, true, {{"(", 30}}, 40},
      {"word spacing is not reduced", R"j(["g",[["i","x"],["r","ln"]]])j", 14.2f, false, {{"ln", 9.94f}}, 24.14f},
      {"punctuation", R"j(["g",[["p",","],["i","x"]]])j", 20, true, {{"x", 13.4f}}, 23.4f},
      {"a non-node child is skipped", R"j(["g",[["o","+"],5,["n","1"]]])j", 20, true, {{"1", 10}}, 20},
  };
  for (const Case& c : cases) {
    Layout layout;
    const MathBox box = layout(c.json, c.size, 20.0f, c.display);
    // Tolerance 1e-4 absorbs float rounding in the 0.6 × 0.22 × 14.2 style products.
    for (auto [text, x] : c.xs) EXPECT_NEAR(text_x(box, text), x, 1e-4) << c.name << ": " << text;
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.name;
    EXPECT_FALSE(box.single_letter) << c.name;
  }
}

// Ascent comes from b (0.74 × 20 = 14.8) and descent from g (0.22 × 20 = 4.4). An empty row stays
// at zero, not at some starting value.
TEST(MathRows, ExtentsAreTheLargestChildrensAndNeverNegative) {
  Layout layout;
  const MathBox row = layout(R"j(["g",[["i","a"],["i","g"],["i","b"]]])j");
  EXPECT_FLOAT_EQ(row.ascent, 14.8f);
  EXPECT_FLOAT_EQ(row.descent, 4.4f);
  const MathBox empty = layout(R"j(["g",[]])j");
  EXPECT_EQ(empty.width, 0.0f);
  EXPECT_EQ(empty.ascent, 0.0f);
  EXPECT_EQ(empty.descent, 0.0f);
}

TEST(MathFractions, PartsStackAboutTheAxis) {
  Layout layout;
  // Display style at S = 20: parts at 20; W = 2 x 2.4 + 10; axis 6, rule 1.1, gap 3.2.
  const MathBox display = layout(R"j(["f",["i","a"],["i","b"]])j");
  // 14.8 = 10 + 2 × 2.4, so each part is padded 0.12 S each side and a narrower part would be
  // centred.
  EXPECT_FLOAT_EQ(display.width, 14.8f);
  EXPECT_FLOAT_EQ(text_x(display, "a"), 2.4f);
  EXPECT_FLOAT_EQ(text_baseline(display, "a"), -10.15f);  // -(6 + 0.55 + 3.2 + a's descent 0.4)
  EXPECT_FLOAT_EQ(text_baseline(display, "b"), 12.55f);   // 3.2 + 0.55 - 6 + b's ascent 14.8
  // Ascent is a's baseline distance 10.15 plus its ascent 10.8; descent is b's baseline 12.55 plus
  // its descent 0.4.
  EXPECT_FLOAT_EQ(display.ascent, 20.95f);
  EXPECT_FLOAT_EQ(display.descent, 12.95f);
  const auto rules = testing::items_of<MathRule>(display);
  ASSERT_EQ(rules.size(), 1u);
  // The rule is inset 0.06 S (1.2) from each edge of the box.
  EXPECT_FLOAT_EQ(rules[0]->min.x, 1.2f);
  EXPECT_FLOAT_EQ(rules[0]->max.x, 13.6f);

  // Text style: parts at 14.2, gap 0.1 S.
  const MathBox text = layout(R"j(["f",["i","a"],["i","b"]])j", 20, 20, false);
  EXPECT_FLOAT_EQ(text_size(text, "a"), 14.2f);
  // The padding stays 2.4 from S = 20 while each part shrinks to 7.1: 7.1 + 4.8 = 11.9.
  EXPECT_FLOAT_EQ(text.width, 11.9f);
  // −(6 + 0.55 + 2 + 0.02 × 14.2): axis, half rule and a 0.1 S gap stay at S = 20, and only a's
  // descent, 0.284, comes from the smaller size.
  EXPECT_FLOAT_EQ(text_baseline(text, "a"), -8.834f);
  EXPECT_FALSE(text.single_letter);
}

TEST(MathFractions, RuleIsThickerWithTheSizeButNeverUnderOnePoint) {
  struct Case {
    float size;
    float top;
    float bottom;
  } cases[] = {{10, -3.5f, -2.5f}, {20, -6.55f, -5.45f}, {40, -13.1f, -10.9f}, {18, -5.9f, -4.9f}};
  for (const Case& c : cases) {
    Layout layout;
    const MathBox box = layout(R"j(["f",["n","1"],["n","2"]])j", c.size, c.size);
    const auto rules = testing::items_of<MathRule>(box);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(rules[0]->min.y, c.top, 1e-5) << c.size;
    EXPECT_NEAR(rules[0]->max.y, c.bottom, 1e-5) << c.size;
  }
}

// A third element removes the rule only when it is the JSON integer 0 (−0 too). 0.0, the string
// "0", false and null all keep it.
TEST(MathFractions, OnlyTheIntegerZeroTakesTheRuleAway) {
  struct Case {
    const char* third;
    size_t rules;
  } cases[] = {{"", 1}, {",0", 0}, {",-0", 0}, {",1", 1}, {",0.0", 1}, {",\"0\"", 1}, {",false", 1}, {",null", 1}};
  for (const Case& c : cases) {
    Layout layout;
    const std::string json = std::string(R"j(["f",["n","1"],["n","2"])j") + c.third + "]";
    EXPECT_EQ(testing::items_of<MathRule>(layout(json)).size(), c.rules) << json;
  }
}

// Each level of nesting steps the style down once: display to text to script. The sizes are 20,
// then 14.2, 10.082 and the 10 floor.
TEST(MathFractions, NestedPartsShrinkButNeverBelowHalfTheBase) {
  Layout layout;
  const MathBox display = layout(R"j(["f",["f",["n","1"],["n","2"]],["n","3"]])j");
  EXPECT_FLOAT_EQ(text_size(display, "3"), 20.0f);
  EXPECT_FLOAT_EQ(text_size(display, "1"), 14.2f);  // the inner fraction is in text style
  const MathBox text = layout(R"j(["f",["f",["f",["n","1"],["n","2"]],["n","4"]],["n","3"]])j", 20, 20, false);
  EXPECT_FLOAT_EQ(text_size(text, "3"), 14.2f);
  EXPECT_FLOAT_EQ(text_size(text, "4"), 10.082f);
  EXPECT_FLOAT_EQ(text_size(text, "1"), 10.0f);
}

TEST(MathScripts, ScriptsHangOffTheBase) {
  struct Case {
    const char* name;
    const char* json;
    // Width runs to the end of the last script and adds 0.04 S (0.8) after it. Superscript on x:
    // 10 + 1.2 = 11.2, and 11.2 + 7.1 + 0.8 = 19.1. A subscript alone drops 0.18 S (3.6); beside a
    // superscript it drops 5.0. A prime sets at 18.4 wide 9.2, starting 3.4 after a letter or 0.8
    // after a group, and the rest of a superscript row or the subscript follows it 0.4 later. On a
    // group the prime adds no trailing 0.8 (10.8 + 9.2 = 20).
    std::vector<std::tuple<const char*, float, float>> placed;  // text, x, baseline
    float width;
  } cases[] = {
      // x is a single letter: its superscript sits 0.06 S to the right, raised by 0.42 S.
      {"superscript on a letter", R"j(["^",["i","x"],["n","2"]])j", {{"2", 11.2f, -8.4f}}, 19.1f},
      // (x) is 31.6 wide and 14.8 tall: 0.02 S to the right, raised by its ascent less 0.3 S.
      {"superscript on a group", R"j(["^",["d","(",")",["i","x"]],["n","2"]])j", {{"2", 32.0f, -8.8f}}, 39.9f},
      {"subscript", R"j(["_",["i","x"],["i","i"]])j", {{"i", 10.4f, 3.6f}}, 18.3f},
      {"both scripts", R"j(["^_",["i","x"],["i","i"],["n","2"]])j", {{"2", 11.2f, -8.4f}, {"i", 10.4f, 5.0f}}, 19.1f},
      // The prime is set at 0.92 S beside the letter, 0.17 S away and raised 0.06 S.
      {"prime", R"j(["^",["i","R"],["r","′"]])j", {{"′", 13.4f, -1.2f}}, 22.6f},
      {"prime then subscript", R"j(["^_",["i","R"],["i","E"],["r","′"]])j", {{"′", 13.4f, -1.2f}, {"E", 23.0f, 3.6f}}, 30.9f},
      {"prime leading a superscript row", R"j(["^",["i","f"],["g",[["r","′"],["n","2"]]]])j",
       {{"′", 13.4f, -1.2f}, {"2", 23.0f, -8.8f}}, 30.9f},
      {"prime alone in a row", R"j(["^",["i","f"],["g",[["r","′"]]]])j", {{"′", 13.4f, -1.2f}}, 22.6f},
      {"double prime on a group", R"j(["^",["g",[["i","V"]]],["r","″"]])j", {{"″", 10.8f, -1.2f}}, 20.0f},
  };
  for (const Case& c : cases) {
    Layout layout;
    const MathBox box = layout(c.json);
    for (auto [text, x, y] : c.placed) {
      EXPECT_NEAR(text_x(box, text), x, 1e-4) << c.name << ": " << text;
      EXPECT_NEAR(text_baseline(box, text), y, 1e-4) << c.name << ": " << text;
    }
    EXPECT_NEAR(box.width, c.width, 1e-4) << c.name;
    EXPECT_FALSE(box.single_letter) << c.name;
  }
  Layout layout;
  // 0.92 × 20 = 18.4, larger than the 14.2 a superscript would get.
  EXPECT_FLOAT_EQ(text_size(layout(R"j(["^",["i","R"],["r","′"]])j"), "′"), 18.4f);
  // The prime takes the superscript's place, so only the base and the prime are shown.
  EXPECT_EQ(texts(layout(R"j(["^",["i","R"],["r","′"]])j")).size(), 2u);  // no superscript is left
}

TEST(MathScripts, CrowdedScriptsAreKeptApart) {
  Layout layout;
  // A tall subscript and a deep superscript would overlap: the subscript drops until the gap
  // between them is exactly 0.12 S.
  const MathBox box = layout(R"j(["^_",["i","x"],["g",[["i","A"]]],["r","("]])j");
  // u is the superscript's raise, which is 8.4 for the single letter x, and d is the subscript's
  // drop.
  const float u = -text_baseline(box, "(");
  const float d = text_baseline(box, "A");
  const float sup_descent = 0.22f * 14.2f;
  const float sub_ascent = 0.74f * 14.2f;
  // Traced: "(" at 14.2 sinks 3.124, so its bottom is 8.4 − 3.124 = 5.276 above the baseline. A
  // 2.4 gap puts A's top at 2.876, and A rises 10.508, so d = 10.508 − 2.876 = 7.632.
  EXPECT_NEAR((u - sup_descent) - (sub_ascent - d), 2.4f, 1e-4);
  EXPECT_NEAR(d, 7.632f, 1e-4);
}

TEST(MathScripts, ScriptsOnABigOperatorAreItsLimits) {
  Layout layout;
  // The subscript is laid as the operator's lower limit. The operator's own limits 0 and 9 do not
  // appear, so only ∑ and k are shown.
  const MathBox box = layout(R"j(["_",["L","∑",["n","0"],["n","9"]],["i","k"]])j");
  std::vector<std::string> shown;
  for (const MathText* t : texts(box)) shown.push_back(t->text->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"∑", "k"}));
  // Stacked below the operator in display style.
  EXPECT_GT(text_baseline(box, "k"), 0.0f);
}

}  // namespace
}  // namespace veltra
