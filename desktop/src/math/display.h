// Formulas on screen and the window-less typeset check: the formula box of a capability page
// (broken into lines at its wide spaces and shrunk to fit), one condition line, painting a
// laid-out box, and the check that a tree lays out into a box of finite, positive size.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui.h>

#include "fonts/fonts.h"
#include "math/layout.h"

namespace veltra {

struct CapData;
struct EqRun;

inline constexpr float FORMULA_SIZE = 21.0f;
inline constexpr float CONDITION_SIZE = 15.5f;
inline constexpr float CONDITION_SMALLEST = 11.625f;  // 0.75 of the condition size
inline constexpr float FORMULA_SMALLEST_SCALE = 0.7f;
inline constexpr float LEAST_FIT_WIDTH = 80.0f;  // the least width a formula or condition is fitted into

// Layout measuring with the families of a built ImGui font atlas.
class GuiMathFonts final : public MathFonts {
 public:
  explicit GuiMathFonts(const FontSet& fonts) : fonts_(fonts) {}
  std::shared_ptr<const ShapedText> shape(std::string_view text, MathFamily family, float size,
                                          ImU32 colour) const override;

 private:
  FontSet fonts_;
};

// The families of the current GUI context; a broken invariant before its font atlas is built.
GuiMathFonts context_math_fonts();

// The root of a formula laid out in display style at `size` (also its base size), with the
// colour for text of every kind.
MathBox fonts_layout_math(const MathFonts& fonts, ImU32 colour, const JsonValue& node, float size);
// The same with the current GUI context's fonts.
MathBox fonts_layout_math(ImU32 colour, const JsonValue& node, float size);

// One shape per item, each offset by the origin. Text keeps the colour it was laid out with
// (`colour` only stands in for text laid out without one); shapes take `colour`.
void paint_math(ImDrawList& painter, std::span<const MathItem> items, ImU32 colour, ImVec2 origin);

// The pieces of a formula that a line break may separate: the children of a root row cut at its
// spaces of at least 0.99 em (which are dropped), each piece a row node; any other root is one
// piece.
std::vector<JsonValue> formula_segments(const JsonValue& root);

// The lines of the formula box for an area `width` wide (fitted into at least 80): the whole
// formula when it fits, else its segments packed into lines joined by 1-em spaces, each line
// shrunk to the width but never below 0.7 of the formula size.
std::vector<MathBox> formula_lines(const MathFonts& fonts, ImU32 colour, const JsonValue& root, float width);

// A condition's tree in text style at 15.5, shrunk to `width` (fitted into at least 80) but
// never below 11.625.
MathBox condition_box(const MathFonts& fonts, ImU32 colour, const JsonValue& tree, float width);

// The plain-text equation, wrapped at `width`: each run in the proportional family, normal runs
// at 20 centred in their line, raised runs at 13.2 on its top, lowered runs at 13.2 on its
// bottom.
struct EqPiece {
  std::shared_ptr<const ShapedText> text;
  ImVec2 pos;  // top-left, from the top-left of the block
};
struct EqLayout {
  std::vector<EqPiece> pieces;
  float width = 0;
  float height = 0;
};
EqLayout layout_equation_text(const MathFonts& fonts, std::span<const EqRun> runs, ImU32 colour, float width);

// The formula box of a capability page, in the current window: its formula tree, or its
// equation text when it has no valid tree.
void show_math(const CapData& cap, ImU32 text_colour);

// One line of the conditions list: a bullet, then the condition's valid tree (or none) typeset,
// or its words.
void show_formula(ImU32 text_colour, ImU32 accent_colour, const JsonValue* tree, const JsonValue& condition);

struct TypesetSize {
  float width = 0;
  float ascent = 0;
  float descent = 0;
};
struct TypesetCheck {
  std::optional<std::string> error;  // the tree's fault, or "empty or not finite: {w} x {a}+{d}"
  TypesetSize size;                  // when there is no error
};

// Validates the tree and lays it out in display style at `size`: only a box of finite extents
// and positive width passes.
TypesetCheck check_typeset(const MathFonts& fonts, const JsonValue& node, float size);

// A 32-bit float in plain decimal notation with the fewest digits that read back as the same
// float; "NaN", "inf", "-inf".
std::string typeset_number(float value);

}  // namespace veltra
