// The shipped formulas with the real fonts, in a Dear ImGui context without a window: every
// formula and condition tree of the display model typesets, every character it writes has a
// glyph in its family, and the formula box and condition lines place what they lay out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "data/data.h"
#include "lib/invariant.h"
#include "math/display.h"
#include "math_test_fonts.h"
#include "py/unicode.h"

#include <stb_truetype.h>

namespace veltra {
namespace {

using testing::texts;
using testing::tree;

constexpr ImU32 INK = IM_COL32(230, 230, 240, 255);

// One windowless GUI with a 32-pixel atlas is shared by the whole suite, built before the first
// test and deleted after the last. Tests that make their own context must restore it.
class ShippedFormulas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gui = new WindowlessGui(32.0f); }
  static void TearDownTestSuite() {
    delete gui;
    gui = nullptr;
  }
  static const DisplayModel& model() { return display_model(0); }
  static WindowlessGui* gui;
};
WindowlessGui* ShippedFormulas::gui = nullptr;

// Every capability must carry a formula tree. Condition trees are optional per index, and the
// count check keeps the loop from passing with none checked.
TEST_F(ShippedFormulas, EveryFormulaAndConditionTreeTypesets) {
  const GuiMathFonts fonts = context_math_fonts();
  ASSERT_FALSE(model().caps.empty());
  size_t conditions = 0;
  for (const auto& [key, cap] : model().caps) {
    ASSERT_TRUE(cap.math) << key << " has no formula tree";
    const TypesetCheck formula = check_typeset(fonts, *cap.math, FORMULA_SIZE);
    EXPECT_FALSE(formula.error) << key << ": " << formula.error.value_or("");
    for (size_t i = 0; i < cap.cond_math.size(); ++i) {
      if (!cap.cond_math[i]) continue;
      ++conditions;
      const TypesetCheck condition = check_typeset(fonts, *cap.cond_math[i], CONDITION_SIZE);
      EXPECT_FALSE(condition.error) << key << " condition " << i << ": " << condition.error.value_or("");
    }
  }
  EXPECT_GT(conditions, 0u);
}

// The family each kind of node writes its texts in.
void collect_texts(const JsonValue& value, std::vector<std::pair<FontFamily, std::string>>& out) {
  // Recurses into every element, so children of any node, known tag or not, are visited.
  // Non-arrays, including the tag string itself, end the recursion.
  const JsonArray* node = value.if_array();
  if (!node) return;
  if (!node->empty() && (*node)[0].is_string()) {
    const std::string& tag = (*node)[0].as_string();
    auto text = [&](size_t k, FontFamily family) {
      if (node->size() > k && (*node)[k].is_string()) out.emplace_back(family, (*node)[k].as_string());
    };
    if (tag == "i") text(1, FontFamily::math_it);
    if (tag == "k") text(1, FontFamily::math_bf);
    if (tag == "n" || tag == "o" || tag == "p" || tag == "r" || tag == "L") text(1, FontFamily::math);
    if (tag == "t") text(1, FontFamily::proportional);
    // "d" keeps its two delimiters at indices 1 and 2; "m" keeps them at 2 and 3.
    if (tag == "d" || tag == "m") {
      text(tag == "d" ? 1 : 2, FontFamily::math);
      text(tag == "d" ? 2 : 3, FontFamily::math);
    }
  }
  for (const JsonValue& child : *node) collect_texts(child, out);
}

// Gathers each text with the family its node would use, then decodes it character by character
// against that family's atlas font.
TEST_F(ShippedFormulas, EveryCharacterHasAGlyphInItsFamily) {
  std::vector<std::pair<FontFamily, std::string>> all;
  for (const auto& [key, cap] : model().caps) {
    if (cap.math) collect_texts(*cap.math, all);
    for (const auto& c : cap.cond_math) {
      if (c) collect_texts(*c, all);
    }
  }
  ASSERT_FALSE(all.empty());
  // A set, so a character missing many times is reported once per family.
  std::set<std::pair<std::string, char32_t>> missing;
  for (const auto& [family, text] : all) {
    const ImFont* font = gui->fonts().font(family);
    std::string_view rest = text;
    while (!rest.empty()) {
      const DecodedChar d = decode_utf8(rest);
      // A zero-length decode still advances one byte, so bad UTF-8 cannot stall the loop.
      rest.remove_prefix(d.len == 0 ? 1 : d.len);
      // Code points above U+FFFF are reported missing outright rather than truncated by the
      // ImWchar cast.
      if (d.c > 0xFFFF || !font->FindGlyphNoFallback(static_cast<ImWchar>(d.c))) {
        missing.emplace(std::string(font_family_name(family)), d.c);
      }
    }
  }
  for (const auto& [family, c] : missing) ADD_FAILURE() << family << " lacks U+" << std::hex << uint32_t(c);
}

TEST_F(ShippedFormulas, SizesAreEmsAndTextSitsOnTheBaseline) {
  const GuiMathFonts fonts = context_math_fonts();
  const ImFont* serif = gui->fonts().font(FontFamily::math);
  // At 100 points a DejaVu Serif capital is about 73 high and an x about 52, above the baseline
  // that layout reports (within a pixel of the 32-pixel atlas, scaled).
  const MathBox h = layout_text(fonts, "H", MathFamily::math, 100.0f, INK);
  // Glyph metrics are in atlas pixels, so they are rescaled to the 100-point size layout asked
  // for. Y0 and Y1 are measured from the line top, like the baseline.
  const float scale = texts(h)[0]->text->font_size / serif->FontSize;
  const float baseline = -texts(h)[0]->pos.y;
  const ImFontGlyph* glyph_h = serif->FindGlyphNoFallback('H');
  const ImFontGlyph* glyph_x = serif->FindGlyphNoFallback('x');
  ASSERT_TRUE(glyph_h && glyph_x);
  EXPECT_NEAR(baseline - glyph_h->Y0 * scale, 72.9f, 3.5f);
  EXPECT_NEAR(baseline - glyph_x->Y0 * scale, 51.9f, 3.5f);
  EXPECT_NEAR(glyph_x->Y1 * scale - baseline, 0.0f, 3.5f);
  // 93 of 100 matches the 0.93 S used when no baseline is reported.
  EXPECT_NEAR(baseline, 93.0f, 3.5f);
  EXPECT_GT(h.width, 70.0f);
  EXPECT_LT(h.width, 95.0f);
}

// Looks only at the first face in the file. A glyph index of 0 means the face has no glyph for c.
bool face_has(const FontFace& face, char32_t c) {
  stbtt_fontinfo info;
  stbtt_InitFont(&info, face.data.data(), 0);
  return stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0;
}

// Scans the arrows and technical symbols block for the first character the serif face lacks and
// the sans has. Finding it in both math families' atlas fonts shows sans glyphs are merged in.
TEST_F(ShippedFormulas, ACharacterTheSerifLacksComesFromTheSans) {
  const FontFace& serif = *find_font_face("serif");
  const FontFace& sans = *find_font_face("sans");
  char32_t lacking = 0;
  for (char32_t c = 0x2190; c <= 0x23FF && !lacking; ++c) {
    if (!face_has(serif, c) && face_has(sans, c)) lacking = c;
  }
  ASSERT_NE(lacking, 0u);
  EXPECT_NE(gui->fonts().font(FontFamily::math)->FindGlyphNoFallback(static_cast<ImWchar>(lacking)), nullptr);
  EXPECT_NE(gui->fonts().font(FontFamily::math_it)->FindGlyphNoFallback(static_cast<ImWchar>(lacking)), nullptr);
  // A heading's character missing from the bold face falls back the same way.
  char32_t not_bold = 0;
  for (char32_t c = 0x2190; c <= 0x23FF && !not_bold; ++c) {
    if (!face_has(*find_font_face("bold"), c) && face_has(sans, c)) not_bold = c;
  }
  // The bold check is skipped when bold covers every character the sans has in the range.
  if (not_bold) {
    EXPECT_NE(gui->fonts().font(FontFamily::bold)->FindGlyphNoFallback(static_cast<ImWchar>(not_bold)), nullptr);
  }
}

TEST_F(ShippedFormulas, TheAstableFormulaBreaksAtItsEquations) {
  const CapData* cap = find_cap_data(model(), "elx_555_astable");
  if (!cap) GTEST_SKIP() << "the 555 astable capability has not landed";
  ASSERT_TRUE(cap->math);
  const GuiMathFonts fonts = context_math_fonts();
  // At 2000 wide the whole formula fits on one line, and that line's width is the unbroken
  // formula's.
  const std::vector<MathBox> wide = formula_lines(fonts, INK, *cap->math, 2000);
  ASSERT_EQ(wide.size(), 1u);
  const float whole = wide[0].width;
  const size_t segments = formula_segments(*cap->math).size();
  EXPECT_EQ(segments, 3u);
  float widest = 0;
  for (const JsonValue& s : formula_segments(*cap->math)) {
    widest = std::fmax(widest, fonts_layout_math(fonts, INK, s, FORMULA_SIZE).width);
  }
  // One more than the widest segment fits any one segment but, since widest < whole, not the whole
  // formula, so it must break into the three segments.
  const std::vector<MathBox> narrow = formula_lines(fonts, INK, *cap->math, widest + 1);
  ASSERT_EQ(narrow.size(), 3u);
  for (const MathBox& line : narrow) {
    EXPECT_LE(line.width, widest + 1);
    for (const MathText* t : texts(line)) EXPECT_GE(t->text->font_size, 0.0f);
  }
  EXPECT_LT(widest, whole);

  // In a window: the wide box is one line high, the narrow one three.
  auto shown_height = [&](const char* name, float width) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, 900));
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
    const float top = ImGui::GetCursorPosY();
    const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    show_math(*cap, INK);
    const float height = ImGui::GetCursorPosY() - top;
    EXPECT_GT(ImGui::GetWindowDrawList()->VtxBuffer.Size, before) << name;
    ImGui::End();
    return height;
  };
  // Each line takes its height and 4 more, then the window's item spacing (ImGui rounds the
  // cursor down to whole points).
  auto expected = [](const std::vector<MathBox>& lines) {
    float h = 0;
    for (const MathBox& line : lines) h += line.ascent + line.descent + 4.0f + ImGui::GetStyle().ItemSpacing.y;
    return h;
  };
  EXPECT_NEAR(shown_height("wide page", 2000), expected(wide), 1.0f * wide.size());
  // The window width adds both side paddings so the content region is widest + 1, the width the
  // narrow lines were made for.
  EXPECT_NEAR(shown_height("narrow page", widest + 1 + 2 * ImGui::GetStyle().WindowPadding.x), expected(narrow),
              1.0f * narrow.size());
}

TEST_F(ShippedFormulas, WithoutATreeTheEquationTextIsShown) {
  CapData cap;
  cap.name = "test";
  // Equation text as (text, number) pairs, shown in place of the rejected tree.
  cap.eq = {{"V", 0}, {"r", 2}, {" = V", 0}, {"p", 2}};
  // An unknown tag fails the check, so the fallback path is taken.
  cap.math = tree(R"j(["zz"])j");  // rejected by the check: the text stands in
  ImGui::SetNextWindowSize(ImVec2(600, 400));
  ImGui::Begin("fallback", nullptr, ImGuiWindowFlags_NoSavedSettings);
  const float top = ImGui::GetCursorPosY();
  const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
  show_math(cap, INK);
  EXPECT_GT(ImGui::GetWindowDrawList()->VtxBuffer.Size, before);
  // The fallback takes one proportional line at 20 plus item spacing, within a point of rounding.
  EXPECT_NEAR(ImGui::GetCursorPosY() - top, gui->fonts().imgui_size(FontFamily::proportional, 20.0f) +
                                                ImGui::GetStyle().ItemSpacing.y, 1.0f);
  ImGui::End();
}

TEST_F(ShippedFormulas, ConditionLinesShowATreeOrTheWords) {
  ImGui::SetNextWindowSize(ImVec2(600, 400));
  ImGui::Begin("conditions", nullptr, ImGuiWindowFlags_NoSavedSettings);
  const JsonValue condition_tree = tree(R"j(["g",[["_",["i","V"],["g",[["i","r"]]]],["o","<"],["_",["i","V"],["g",[["i","p"]]]]]])j");
  const JsonValue words = json_string("Vr < Vp");
  float top = ImGui::GetCursorPosY();
  // The same words are shown once with a tree and once with none. The tree's subscripts make its
  // line taller than 15.5.
  show_formula(INK, IM_COL32(255, 92, 147, 255), &condition_tree, words);
  const float with_tree = ImGui::GetCursorPosY() - top;
  top = ImGui::GetCursorPosY();
  show_formula(INK, IM_COL32(255, 92, 147, 255), nullptr, words);
  const float without = ImGui::GetCursorPosY() - top;
  ImGui::End();
  EXPECT_GT(with_tree, 15.5f);
  EXPECT_GT(without, 0.0f);
}

// Uses a fresh context with the program's fonts installed but the atlas not built. Layout there
// must throw rather than read unbuilt fonts.
TEST(FormulaFonts, AskingBeforeTheAtlasIsBuiltIsABrokenInvariant) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGui::GetIO().IniFilename = nullptr;
  install_fonts(*ImGui::GetIO().Fonts, 16.0f);
  EXPECT_THROW(fonts_layout_math(INK, tree(R"j(["i","x"])j"), FORMULA_SIZE), InternalError);
  // An atlas built with other fonts has no families of the program's.
  ImFontAtlas other;
  other.AddFontDefault();
  other.Build();
  // A default-font atlas carries none of the program's families, so font_set throws.
  EXPECT_THROW(font_set(other), InternalError);
  ImGui::DestroyContext(context);
  // Restores the suite's context so later tests keep drawing into the shared GUI.
  ImGui::SetCurrentContext(previous);
}

// A row sets a scripted function name such as log with its subscript flush against a number
// before it ("10log"), since only a bare word gets space from its neighbours: the shipped trees
// put a thin space there, as they do after ln.
void find_numbers_against_scripted_words(const JsonValue& value, const std::string& key, std::vector<std::string>& out) {
  const JsonArray* node = value.if_array();
  if (!node) return;
  auto tag_of = [](const JsonValue& v) -> std::string {
    const JsonArray* a = v.if_array();
    return a && !a->empty() && (*a)[0].is_string() ? (*a)[0].as_string() : std::string();
  };
  // A scripted word is a _, ^ or ^_ node whose base is an upright leaf of two or more bytes, such
  // as log.
  auto is_scripted_word = [&](const JsonValue& v) {
    const std::string tag = tag_of(v);
    if (tag != "_" && tag != "^" && tag != "^_") return false;
    const JsonValue& base = (*v.if_array())[1];
    const JsonArray* b = base.if_array();
    return tag_of(base) == "r" && b->size() > 1 && (*b)[1].is_string() && (*b)[1].as_string().size() >= 2;
  };
  // Only rows are scanned, and adjacent pairs in them: a number directly followed by a scripted
  // word is recorded under the capability's key.
  if (tag_of(value) == "g" && node->size() > 1 && (*node)[1].is_array()) {
    const JsonArray& row = *(*node)[1].if_array();
    for (size_t i = 1; i < row.size(); ++i) {
      if (tag_of(row[i - 1]) == "n" && is_scripted_word(row[i])) out.push_back(key + ": " + write_json(row[i - 1]));
    }
  }
  for (const JsonValue& child : *node) find_numbers_against_scripted_words(child, key, out);
}

TEST_F(ShippedFormulas, AScriptedFunctionNameIsNotSetAgainstANumber) {
  std::vector<std::string> flush;
  for (const auto& [key, cap] : model().caps) {
    if (cap.math) find_numbers_against_scripted_words(*cap.math, key, flush);
    for (const std::optional<JsonValue>& condition : cap.cond_math) {
      if (condition) find_numbers_against_scripted_words(*condition, key, flush);
    }
  }
  EXPECT_TRUE(flush.empty()) << ::testing::PrintToString(flush);
  std::vector<std::string> fixture;
  // The detector must catch this hand-built case: "10" before log₁₀ is found once. The "10" inside
  // the subscript has nothing before it.
  find_numbers_against_scripted_words(tree(R"j(["g",[["n","10"],["_",["r","log"],["g",[["n","10"]]]],["i","x"]]])j"),
                                      "fixture", fixture);
  EXPECT_EQ(fixture.size(), 1u);
}

}  // namespace
}  // namespace veltra
