// Formula layout: a formula tree (math/formula.h) becomes a box of drawing items placed about a
// baseline. The origin of a box is the left end of its baseline, x grows to the right and y
// downwards, so a point above the baseline has a negative y. Lengths are logical points; every
// construct's constants are multiples of S, the size (the em) of the node being laid out.
//
// Layout reads fonts only through MathFonts, so that its geometry can be checked with a
// measurer of fixed advances as well as with the real fonts of a GUI context.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <imgui.h>

#include "math/formula.h"

namespace veltra {

enum class MathFamily : uint8_t {
  prose,    // the proportional text family
  math,     // upright serif
  math_it,  // italic serif
  math_bf,  // bold serif
};

// One line of text as the fonts laid it out: what measuring found and what painting needs.
struct ShapedText {
  std::string text;
  const ImFont* font = nullptr;  // none from a measurer without real fonts: nothing is painted
  float font_size = 0;           // the size to paint with, in the font's own terms
  ImU32 colour = 0;
  float width = 0;
  float line_height = 0;          // of the font at this size
  std::optional<float> baseline;  // below the top of the text; none when the text has no glyph
};

class MathFonts {
 public:
  virtual ~MathFonts() = default;
  // The text as one unwrapped line in the family, at `size` points per em.
  virtual std::shared_ptr<const ShapedText> shape(std::string_view text, MathFamily family, float size,
                                                  ImU32 colour) const = 0;
};

struct MathText {
  std::shared_ptr<const ShapedText> text;  // shared: moving a box never reshapes
  ImVec2 pos;                              // the top-left corner
};
struct MathRule {  // a filled rectangle
  ImVec2 min;
  ImVec2 max;
};
struct MathPolyline {  // an open path, stroked
  std::vector<ImVec2> points;
  float width = 0;
};
struct MathDot {  // a filled circle
  ImVec2 centre;
  float radius = 0;
};
struct MathRing {  // a stroked circle
  ImVec2 centre;
  float radius = 0;
  float width = 0;
};
using MathItem = std::variant<MathText, MathRule, MathPolyline, MathDot, MathRing>;

struct MathBox {
  std::vector<MathItem> items;
  float width = 0;
  float ascent = 0;   // above the baseline, positive upwards
  float descent = 0;  // below the baseline, positive downwards
  bool single_letter = false;  // only an "i" node of exactly one character
};

struct MathStyle {
  float size = 0;       // S
  float base_size = 0;  // the formula's starting size: scripts never fall below half of it
  bool display_style = false;
};

// Scripts, fraction parts in text style and limits: size max(0.71 S, 0.5 base), text style.
MathStyle script_style(const MathStyle& style);

struct MathPen {
  const MathFonts& fonts;
  ImU32 colour;        // formula text; shapes take the painter's colour
  ImU32 prose_colour;  // "t" runs
};

// The box of any node; a value that is not a node, or a tag it does not know, gives an empty box.
MathBox layout_math(const MathPen& pen, const JsonValue& node, const MathStyle& style);

// Moves the child's items into the parent, shifted by (dx, dy), and widens the parent's ascent
// and descent to cover them; the parent's width is the caller's.
void place_box(MathBox& parent, MathBox&& child, float dx, float dy);

MathBox layout_text(const MathFonts& fonts, std::string_view text, MathFamily family, float size, ImU32 colour);
MathBox layout_group(const MathPen& pen, std::span<const JsonValue> children, const MathStyle& style);
MathBox layout_fraction(const MathPen& pen, const JsonValue& numerator, const JsonValue& denominator, bool rule,
                        const MathStyle& style);
MathBox layout_scripts(const MathPen& pen, const JsonValue& base, const JsonValue* subscript,
                       const JsonValue* superscript, const MathStyle& style);

// A delimiter of ascent A and descent D: a drawn stroke for ( ) [ ] ⌈ ⌉ ⌊ ⌋ ⟨ ⟩ | ‖ { }, and any
// other text set as text at S.
MathBox make_delimiter(const MathFonts& fonts, ImU32 colour, std::string_view text, float ascent, float descent,
                       float size);
enum class DelimiterSide : uint8_t { opening, closing };
// The 17 points of a round parenthesis from y = top to y = bottom in a box w wide.
std::vector<ImVec2> delimiter_path(float top, float bottom, float width, DelimiterSide side);
// The body between its delimiters (either text may be empty), drawn tall when the body is.
MathBox layout_fenced(const MathFonts& fonts, ImU32 colour, std::string_view opening, std::string_view closing,
                      MathBox&& body, float size);
MathBox layout_radical(const MathPen& pen, const JsonValue& body, const JsonValue* index, const MathStyle& style);
MathBox layout_accent(const MathPen& pen, std::string_view name, const JsonValue& body, const MathStyle& style);
MathBox layout_big_operator(const MathPen& pen, std::string_view op, const JsonValue* lower, const JsonValue* upper,
                            const MathStyle& style);
MathBox layout_matrix(const MathPen& pen, const JsonValue& rows, std::string_view opening, std::string_view closing,
                      std::string_view align, float size, float base_size);

}  // namespace veltra
