// Formulas on screen: the GUI fonts as layout measures them, painting, the formula box with its
// line breaking and shrinking, condition lines, the plain-text fallback, and the typeset check.
#include "math/display.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include <imgui_internal.h>

#include "data/data.h"
#include "lib/invariant.h"
#include "math/layout_detail.h"

namespace veltra {

using namespace detail;

namespace {

// Maps a formula family to the GUI font family; a value outside the enum falls back to
// proportional.
FontFamily font_family(MathFamily family) {
  switch (family) {
    case MathFamily::prose: return FontFamily::proportional;
    case MathFamily::math: return FontFamily::math;
    case MathFamily::math_it: return FontFamily::math_it;
    case MathFamily::math_bf: return FontFamily::math_bf;
  }
  return FontFamily::proportional;
}

// A display-style formula whose script sizes step down from its own size.
MathStyle display_style_at(float size) { return {size, size, true}; }

// Reserves a rectangle in the window's vertical flow and paints the box in it, its baseline
// `above` below the rectangle's top plus the box's ascent; what lies more than 2 points outside
// the rectangle is clipped away.
void show_box(const MathBox& box, float width, float extra_height, float above, ImU32 colour) {
  // The reserved height is the box's full extent plus `extra_height`; an item scrolled out of view
  // is laid out but not painted.
  ImGui::Dummy(ImVec2(width, box.ascent + box.descent + extra_height));
  if (!ImGui::IsItemVisible()) return;
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.PushClipRect(ImVec2(min.x - 2.0f, min.y - 2.0f), ImVec2(max.x + 2.0f, max.y + 2.0f), true);
  paint_math(painter, box.items, colour, ImVec2(min.x, min.y + above + box.ascent));
  painter.PopClipRect();
}

}  // namespace

// Measures text with the atlas font of the family. The em size is first converted into ImGui's
// line-height size, and that size is also used as the text's line height.
std::shared_ptr<const ShapedText> GuiMathFonts::shape(std::string_view text, MathFamily family, float size,
                                                      ImU32 colour) const {
  const FontFamily f = font_family(family);
  ImFont* font = fonts_.font(f);
  const float px = fonts_.imgui_size(f, size);
  auto shaped = std::make_shared<ShapedText>();
  shaped->text.assign(text);
  shaped->font = font;
  shaped->font_size = px;
  shaped->colour = colour;
  shaped->line_height = px;
  if (!text.empty()) {
    // Empty text keeps the default width and baseline.
    shaped->width = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    // ImGui sets every glyph of a line on the font's ascent below the line's top.
    shaped->baseline = font->Ascent * (px / font->FontSize);
  }
  return shaped;
}

GuiMathFonts context_math_fonts() {
  // font_set reads the current context's atlas, so a formula cannot be measured before a GUI
  // context exists.
  if (!ImGui::GetCurrentContext()) internal_error("a GUI context exists before a formula is laid out");
  return GuiMathFonts(font_set(*ImGui::GetIO().Fonts));
}

MathBox fonts_layout_math(const MathFonts& fonts, ImU32 colour, const JsonValue& node, float size) {
  // The same colour is given for both pen colours.
  const MathPen pen{fonts, colour, colour};
  return layout_math(pen, node, display_style_at(size));
}

MathBox fonts_layout_math(ImU32 colour, const JsonValue& node, float size) {
  return fonts_layout_math(context_math_fonts(), colour, node, size);
}

// Item coordinates are relative to `origin`, the left end of the box's baseline. Text with colour
// 0 takes the given colour, and polylines without a positive width are skipped. Each polyline is
// stroked as an open path.
void paint_math(ImDrawList& painter, std::span<const MathItem> items, ImU32 colour, ImVec2 origin) {
  auto at = [&](ImVec2 p) { return ImVec2(p.x + origin.x, p.y + origin.y); };
  for (const MathItem& item : items) {
    if (const MathText* t = std::get_if<MathText>(&item)) {
      const ShapedText& s = *t->text;
      if (!s.font || s.text.empty()) continue;
      painter.AddText(s.font, s.font_size, at(t->pos), s.colour != 0 ? s.colour : colour, s.text.data(),
                      s.text.data() + s.text.size());
    } else if (const MathRule* r = std::get_if<MathRule>(&item)) {
      painter.AddRectFilled(at(r->min), at(r->max), colour);
    } else if (const MathPolyline* p = std::get_if<MathPolyline>(&item)) {
      if (p->width <= 0.0f) continue;
      for (ImVec2 point : p->points) painter.PathLineTo(at(point));
      painter.PathStroke(colour, ImDrawFlags_None, p->width);
    } else if (const MathDot* d = std::get_if<MathDot>(&item)) {
      painter.AddCircleFilled(at(d->centre), d->radius, colour);
    } else if (const MathRing* g = std::get_if<MathRing>(&item)) {
      painter.AddCircle(at(g->centre), g->radius, colour, 0, g->width);
    }
  }
}

// Splits a top-level group at its spaces of at least 0.99 em that follow some content, dropping
// those spaces. Anything other than a group is one segment. For example, g[a, s 1, b, s 0.5, c]
// gives g[a] and g[b, s 0.5, c]; a leading space stays in the first segment.
std::vector<JsonValue> formula_segments(const JsonValue& root) {
  const NodeView node = view_node(root);
  if (!node || *node.tag != "g" || node.args.empty() || !node.args[0].is_array()) return {root};
  std::vector<JsonValue> segments;
  JsonArray current;
  auto close = [&] {
    segments.push_back(make_group_node(current));
    current.clear();
  };
  for (const JsonValue& child : node.args[0].items()) {
    const NodeView c = view_node(child);
    if (c && *c.tag == "s" && !current.empty()) {
      // A space whose argument is missing or not a number is not a break point and stays in the
      // segment.
      const std::optional<double> em = c.args.empty() ? std::nullopt : c.args[0].if_f64();
      if (em && std::isfinite(*em) && *em >= 0.99) {
        close();
        continue;
      }
    }
    current.push_back(child);
  }
  if (!current.empty()) close();
  return segments;
}

std::vector<MathBox> formula_lines(const MathFonts& fonts, ImU32 colour, const JsonValue& root, float width) {
  // The whole formula is tried first and kept on one line whenever it fits.
  const float w = std::fmax(width, LEAST_FIT_WIDTH);
  std::vector<MathBox> lines;
  MathBox whole = fonts_layout_math(fonts, colour, root, FORMULA_SIZE);
  if (whole.width <= w) {
    lines.push_back(std::move(whole));
    return lines;
  }

  // Segments are packed greedily, a 1-em space between neighbours on a line; a segment wider
  // than the area still gets a line of its own.
  std::vector<JsonArray> packed;
  float line_width = 0;
  for (JsonValue& segment : formula_segments(root)) {
    const float sw = fonts_layout_math(fonts, colour, segment, FORMULA_SIZE).width;
    // FORMULA_SIZE stands for the 1-em space that joining adds before this segment.
    if (!packed.empty() && FORMULA_SIZE + line_width + sw <= w) {
      packed.back().push_back(json_array({json_string("s"), json_number("1.0")}));
      packed.back().push_back(std::move(segment));
      line_width += FORMULA_SIZE + sw;
    } else {
      packed.emplace_back().push_back(std::move(segment));
      line_width = sw;
    }
  }

  for (JsonArray& items : packed) {
    const JsonValue line = make_group_node(items);
    MathBox box = fonts_layout_math(fonts, colour, line, FORMULA_SIZE);
    if (box.width > w) {
      // A packed line that is still too wide shrinks in proportion, but no smaller than
      // FORMULA_SMALLEST_SCALE. Whatever still overflows is cut by the clip in show_box.
      const float size = FORMULA_SIZE * std::fmax(w / box.width, FORMULA_SMALLEST_SCALE);
      box = fonts_layout_math(fonts, colour, line, size);
    }
    lines.push_back(std::move(box));
  }
  return lines;
}

// Like formula_lines without line breaking: a condition too wide for the area shrinks in
// proportion, down to CONDITION_SMALLEST.
MathBox condition_box(const MathFonts& fonts, ImU32 colour, const JsonValue& tree, float width) {
  const float w = std::fmax(width, LEAST_FIT_WIDTH);
  const MathPen pen{fonts, colour, colour};
  MathBox box = layout_math(pen, tree, {CONDITION_SIZE, CONDITION_SIZE, false});
  if (box.width > w) {
    const float size = std::fmax(CONDITION_SIZE * w / box.width, CONDITION_SMALLEST);
    box = layout_math(pen, tree, {size, size, false});
  }
  return box;
}

// Lays out the plain-text fallback. Runs are split into tokens of a word plus its trailing spaces,
// and style 1 (raised) or 2 (lowered) sets a token at 13.2 instead of 20. Rows break only after a
// token ending in a space.
EqLayout layout_equation_text(const MathFonts& fonts, std::span<const EqRun> runs, ImU32 colour, float width) {
  enum class VAlign { centre, top, bottom };
  struct Token {
    std::shared_ptr<const ShapedText> text;
    VAlign align;
    bool ends_word;  // ends in white space: a line may break after it
    float bare_width;  // without its trailing spaces
  };
  std::vector<Token> tokens;
  for (const EqRun& run : runs) {
    const bool raised = run.style == 1;
    const bool lowered = run.style == 2;
    const float size = raised || lowered ? 13.2f : 20.0f;
    const VAlign align = raised ? VAlign::top : lowered ? VAlign::bottom : VAlign::centre;
    std::string_view rest = run.text;
    while (!rest.empty()) {
      size_t end = rest.find(' ');
      // The piece runs to the first non-space after the first space: "ab  cd" gives "ab  " and
      // then "cd"; a run that starts with spaces gives a piece of only spaces.
      end = end == rest.npos ? rest.size() : rest.find_first_not_of(' ', end);
      if (end == rest.npos) end = rest.size();
      const std::string_view piece = rest.substr(0, end);
      rest.remove_prefix(end);
      const size_t bare = piece.find_last_not_of(' ');
      auto shaped = fonts.shape(piece, MathFamily::prose, size, colour);
      float bare_width = shaped->width;
      // The text is measured again without its trailing spaces only when it has some; a piece of
      // spaces alone has a bare width of 0.
      if (bare != piece.size() - 1) {
        bare_width = bare == piece.npos ? 0.0f : fonts.shape(piece.substr(0, bare + 1), MathFamily::prose, size, colour)->width;
      }
      tokens.push_back({std::move(shaped), align, piece.back() == ' ', bare_width});
    }
  }

  // Words run across tokens until white space; a word that does not fit starts a new row.
  EqLayout out;
  std::vector<std::vector<std::pair<size_t, float>>> rows(1);  // token index and x
  float x = 0;
  // A word is the tokens from i through the first one that ends in a space, so differently styled
  // runs with no space between them move together.
  for (size_t i = 0; i < tokens.size();) {
    size_t j = i;
    float word = 0;
    float bare = 0;
    for (; j < tokens.size(); ++j) {
      bare = word + tokens[j].bare_width;
      word += tokens[j].text->width;
      if (tokens[j].ends_word) {
        ++j;
        break;
      }
    }
    // Only the bare width has to fit, so trailing spaces may run past the edge. The x > 0 test
    // puts a word wider than the whole row on the current empty row instead of opening empty rows.
    if (x > 0 && x + bare > width) {
      rows.emplace_back();
      x = 0;
    }
    for (size_t k = i; k < j; ++k) {
      rows.back().emplace_back(k, x);
      x += tokens[k].text->width;
    }
    out.width = std::fmax(out.width, x);
    i = j;
  }
  float y = 0;
  for (const auto& row : rows) {
    float height = 0;
    // A row is as tall as its tallest token; raised tokens sit at its top, lowered ones at its
    // bottom, and the rest are centred.
    for (auto [k, tx] : row) height = std::fmax(height, tokens[k].text->line_height);
    for (auto [k, tx] : row) {
      const Token& t = tokens[k];
      const float slack = height - t.text->line_height;
      const float dy = t.align == VAlign::top ? 0.0f : t.align == VAlign::bottom ? slack : slack / 2.0f;
      out.pieces.push_back({t.text, ImVec2(tx, y + dy)});
    }
    y += height;
  }
  out.height = y;
  return out;
}

// Shows a formula that is typeset when its tree is present and validates, wrapped into lines of
// the available width. Otherwise the plain-text runs are shown.
void show_math(const CapData& cap, ImU32 text_colour) {
  const float available = ImGui::GetContentRegionAvail().x;
  // The box claims the whole width, so that a card sized by its content spans the area.
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  window.DC.CursorMaxPos.x = std::fmax(window.DC.CursorMaxPos.x, window.DC.CursorPos.x + available);
  const GuiMathFonts fonts = context_math_fonts();
  // validate_math gives a message only for a fault, so a present message selects the fallback.
  if (!cap.math || validate_math(*cap.math)) {
    const EqLayout eq = layout_equation_text(fonts, cap.eq, text_colour, available);
    ImGui::Dummy(ImVec2(eq.width, eq.height));
    if (!ImGui::IsItemVisible()) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    for (const EqPiece& p : eq.pieces) {
      const ShapedText& s = *p.text;
      painter.AddText(s.font, s.font_size, ImVec2(min.x + p.pos.x, min.y + p.pos.y), s.colour, s.text.data(),
                      s.text.data() + s.text.size());
    }
    return;
  }
  const float w = std::fmax(available, LEAST_FIT_WIDTH);
  // Each line gets 4 points of extra height, with its top 2 points lower.
  for (const MathBox& line : formula_lines(fonts, text_colour, *cap.math, w)) {
    show_box(line, std::fmin(line.width, w), 4.0f, 2.0f, text_colour);
  }
}

// Draws a bullet in the accent colour, then the condition on the same line. The condition is
// typeset when a tree is given; otherwise a string is shown as it is and any other JSON as its
// written form.
void show_formula(ImU32 text_colour, ImU32 accent_colour, const JsonValue* tree, const JsonValue& condition) {
  ImGui::PushStyleColor(ImGuiCol_Text, accent_colour);
  ImGui::TextUnformatted("•");
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (tree) {
    const float w = std::fmax(ImGui::GetContentRegionAvail().x, LEAST_FIT_WIDTH);
    const MathBox box = condition_box(context_math_fonts(), text_colour, *tree, w);
    show_box(box, std::fmin(box.width, w), 2.0f, 1.0f, text_colour);
    return;
  }
  const std::string text = condition.is_string() ? condition.as_string() : write_json(condition);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// For 3e10, to_chars gives "3e+10", and the digits "3" are padded to 11 places as 30000000000. For
// 0.00125, "1.25e-03" becomes "0." plus two zeros plus "125". For 1.5, "1.5e+00" becomes "1.5".
std::string typeset_number(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The shortest digits that read back, then written out without an exponent: fixed notation
  // alone would give every digit of a large float's exact value (30000001024 for 3e10).
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e_at = sci.find('e');
  int exponent = 0;
  // The exponent's sign character is skipped when it is '+', since from_chars reads an optional
  // minus but not a plus.
  std::from_chars(sci.data() + e_at + (sci[e_at + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  std::string out;
  std::string digits;
  for (char c : sci.substr(0, e_at)) {
    if (c == '-') out += c;
    else if (c != '.') digits += c;
  }
  if (exponent >= 0) {
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
}

// A tree that fails validation reports that message. Otherwise it is laid out at `size`, and a box
// with zero or negative width or any extent that is not finite is reported as "width x
// ascent+descent".
TypesetCheck check_typeset(const MathFonts& fonts, const JsonValue& node, float size) {
  TypesetCheck check;
  if (std::optional<std::string> fault = validate_math(node)) {
    check.error = std::move(fault);
    return check;
  }
  const MathBox box = fonts_layout_math(fonts, IM_COL32_WHITE, node, size);
  const bool finite = std::isfinite(box.width) && std::isfinite(box.ascent) && std::isfinite(box.descent);
  if (!finite || box.width <= 0.0f) {
    check.error = "empty or not finite: " + typeset_number(box.width) + " x " + typeset_number(box.ascent) + "+" +
                  typeset_number(box.descent);
    return check;
  }
  check.size = {box.width, box.ascent, box.descent};
  return check;
}

}  // namespace veltra
