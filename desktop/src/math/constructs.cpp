// The constructs that draw shapes of their own: stretched delimiters, fenced groups, square
// roots, accents, big operators with limits, matrices and case lists.
#include <algorithm>
#include <cmath>

#include "math/layout.h"
#include "math/layout_detail.h"

namespace veltra {

using namespace detail;

namespace {

constexpr float PI = 3.14159265358979f;  // single precision, as the parenthesis bulge wants it

// A cubic ease from 0 at u = 0 to 1 at u = 1 with zero slope at both ends, so the brace's arms
// leave the stem without a kink; u = 0.5 gives (3 − 1) · 0.25 = 0.5.
float smoothstep(float u) { return (3.0f - 2.0f * u) * u * u; }

// The horizontal position of a brace at relative distance r from its middle (0) to its ends
// (1), as a fraction of the width of an opening brace: the arms curl out towards the ends and
// the cusp reaches in at the middle.
float brace_x(float r) {
  // Past 82% of the half height the arm curls out to 0.45 + 0.37 = 0.82 of the width at the very
  // end; at r = 0.91, u = 0.5 and x = 0.45 + 0.37 · 0.5 = 0.635.
  if (r > 0.82f) return 0.45f + 0.37f * smoothstep((r - 0.82f) / 0.18f);
  // Within 18% of the middle the cusp reaches in to 0.45 − 0.37 = 0.08 of the width at r = 0.
  if (r < 0.18f) return 0.45f - 0.37f * smoothstep((0.18f - r) / 0.18f);
  // Between the cusp and the arms the stem stays straight at 0.45 of the width.
  return 0.45f;
}

// Samples the brace at 49 evenly spaced heights from top to bottom. An opening brace takes x = f ·
// w, with its cusp at 0.08w on the left and its arm ends at 0.82w; a closing brace mirrors this as
// (1 − f) · w.
std::vector<ImVec2> brace_path(float top, float bottom, float w, DelimiterSide side) {
  const float height = bottom - top;  // A + D
  const float m = (top + bottom) / 2.0f;
  std::vector<ImVec2> points;
  points.reserve(49);
  for (int i = 0; i <= 48; ++i) {
    const float y = top + (static_cast<float>(i) / 48.0f) * height;
    // The distance from the middle as a fraction of the half height, capped at 1 so rounding at
    // the ends cannot push brace_x past its range.
    const float r = std::fmin(std::fabs(y - m) / (0.5f * height), 1.0f);
    const float f = brace_x(r);
    points.emplace_back((side == DelimiterSide::opening ? f : 1.0f - f) * w, y);
  }
  return points;
}

// Turns (fraction of width, place) pairs into points: 't' is the top, 'b' the bottom, and any
// other letter the middle m. The straight-stroked delimiters are written this way.
std::vector<ImVec2> fractions_of(float w, float top, float bottom, float m,
                                 std::initializer_list<std::pair<float, char>> points) {
  std::vector<ImVec2> out;
  out.reserve(points.size());
  for (auto [fx, where] : points) out.emplace_back(fx * w, where == 't' ? top : where == 'b' ? bottom : m);
  return out;
}

}  // namespace

// A parenthesis is a 17-point half-sine arc. An opening one starts and ends at 0.7 of the width
// and bulges left to 0.7 − 0.45 = 0.25 of it halfway down; a closing one mirrors this from 0.3 out
// to 0.75.
std::vector<ImVec2> delimiter_path(float top, float bottom, float width, DelimiterSide side) {
  std::vector<ImVec2> points;
  points.reserve(17);
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16.0f;
    const float y = top + t * (bottom - top);
    const float bulge = 0.45f * width * std::sin(PI * t);
    const float x = side == DelimiterSide::opening ? 0.7f * width - bulge : 0.3f * width + bulge;
    points.emplace_back(x, y);
  }
  return points;
}

// Draws a delimiter as strokes that span from `ascent` above the baseline to `descent` below it,
// 0.45 of the size wide. Here m, (descent − ascent) / 2, is the point halfway between −ascent and
// descent.
MathBox make_delimiter(const MathFonts& fonts, ImU32 colour, std::string_view text, float ascent, float descent,
                       float size) {
  const float w = 0.45f * size;
  const float top = -ascent;
  const float bottom = descent;
  const float m = (descent - ascent) / 2.0f;
  const std::optional<char32_t> c = only_char(text);
  std::vector<ImVec2> path;
  std::vector<ImVec2> second;
  // Text that is not exactly one character gets no value from only_char and falls through to the
  // default case.
  switch (c.value_or(0)) {
    case U'(': path = delimiter_path(top, bottom, w, DelimiterSide::opening); break;
    case U')': path = delimiter_path(top, bottom, w, DelimiterSide::closing); break;
    case U'[': path = fractions_of(w, top, bottom, m, {{0.8f, 't'}, {0.35f, 't'}, {0.35f, 'b'}, {0.8f, 'b'}}); break;
    case U']': path = fractions_of(w, top, bottom, m, {{0.2f, 't'}, {0.65f, 't'}, {0.65f, 'b'}, {0.2f, 'b'}}); break;
    // A ceiling keeps only its top bar and a floor only its bottom bar; the right-hand ones mirror
    // the left at 0.2 and 0.65.
    case U'⌈': path = fractions_of(w, top, bottom, m, {{0.8f, 't'}, {0.35f, 't'}, {0.35f, 'b'}}); break;
    case U'⌊': path = fractions_of(w, top, bottom, m, {{0.35f, 't'}, {0.35f, 'b'}, {0.8f, 'b'}}); break;
    case U'⌉': path = fractions_of(w, top, bottom, m, {{0.2f, 't'}, {0.65f, 't'}, {0.65f, 'b'}}); break;
    case U'⌋': path = fractions_of(w, top, bottom, m, {{0.65f, 't'}, {0.65f, 'b'}, {0.2f, 'b'}}); break;
    // Angle brackets meet at their point halfway between top and bottom.
    case U'⟨': path = fractions_of(w, top, bottom, m, {{0.8f, 't'}, {0.25f, 'm'}, {0.8f, 'b'}}); break;
    case U'⟩': path = fractions_of(w, top, bottom, m, {{0.2f, 't'}, {0.75f, 'm'}, {0.2f, 'b'}}); break;
    case U'|': path = fractions_of(w, top, bottom, m, {{0.5f, 't'}, {0.5f, 'b'}}); break;
    // The double bar is two separate strokes at 0.35 and 0.65 of the width, hence the second path.
    case U'‖':
      path = fractions_of(w, top, bottom, m, {{0.35f, 't'}, {0.35f, 'b'}});
      second = fractions_of(w, top, bottom, m, {{0.65f, 't'}, {0.65f, 'b'}});
      break;
    case U'{': path = brace_path(top, bottom, w, DelimiterSide::opening); break;
    case U'}': path = brace_path(top, bottom, w, DelimiterSide::closing); break;
    default:
      // No drawing for it: the text itself, at the size, with its own extents.
      return layout_text(fonts, text, MathFamily::math, size, colour);
  }
  // The stroke is 7.5% of the size, but at least 1.3: size 20 gives 1.5, while size 10 would give
  // 0.75 and is raised to 1.3.
  const float stroke = std::fmax(0.075f * size, 1.3f);
  MathBox box;
  box.items.push_back(MathPolyline{std::move(path), stroke});
  if (!second.empty()) box.items.push_back(MathPolyline{std::move(second), stroke});
  // The box keeps the requested extents; the stroke's half width at the ends is not added.
  box.width = w;
  box.ascent = ascent;
  box.descent = descent;
  return box;
}

// Puts the body between two delimiters. A body taller than 1.15 of the size, for example 18 + 6 =
// 24 > 23 at size 20, gets drawn delimiters stretched to it; a shorter body gets the font's own
// glyphs.
MathBox layout_fenced(const MathFonts& fonts, ImU32 colour, std::string_view opening, std::string_view closing,
                      MathBox&& body, float size) {
  const float s = size;
  const bool big = body.ascent + body.descent > 1.15f * s;
  // The stretched delimiters reach at least cap height and descender depth (0.74 and 0.22 of the
  // size) and stand out 0.08 of the size beyond the body.
  const float a = 0.08f * s + std::fmax(body.ascent, 0.74f * s);
  const float d = 0.08f * s + std::fmax(body.descent, 0.22f * s);
  auto delimiter = [&](std::string_view text) {
    // An empty side becomes a thin 0.05-em blank instead of a glyph.
    if (text.empty()) return blank(0.05f * s);
    if (big) return make_delimiter(fonts, colour, text, a, d, s);
    return layout_text(fonts, text, MathFamily::math, s, colour);
  };
  const float g = (big ? 0.1f : 0.04f) * s;
  MathBox box;
  place_at_pen(box, delimiter(opening));
  box.width += g;
  place_at_pen(box, std::move(body));
  box.width += g;
  place_at_pen(box, delimiter(closing));
  return box;
}

// Draws a square root over the body, with an optional index placed first at x = 0. The sign starts
// at x0, so a wide index pushes the sign right and overhangs the sign's hook by at most 0.35 of
// the sign's width.
MathBox layout_radical(const MathPen& pen, const JsonValue& body, const JsonValue* index, const MathStyle& style) {
  const float s = style.size;
  MathBox b = layout_math(pen, body, style);
  const float w = 0.62f * s;
  const float a = b.ascent + 0.16f * s;
  const float d = b.descent + 0.04f * s;

  MathBox box;
  float x0 = 0;
  if (index) {
    // Two script steps down, never below half the formula's size.
    const float half = 0.5f * style.base_size;
    // At size 20 in a size-20 formula, 0.71 · 20 = 14.2 and 14.2 · 0.71 = 10.08, so the index is
    // set at 10.08; a smaller radical whose result would fall under 10 gets 10.
    const float size = std::fmax(std::fmax(0.71f * s, half) * 0.71f, half);
    MathBox i = layout_math(pen, *index, {size, style.base_size, false});
    x0 = std::fmax(i.width - 0.35f * w, 0.0f);
    // Raises the index so that the bottom of its descent sits 0.15 of the sign's height plus 0.1
    // em above the baseline.
    const float dy = -(0.15f * a + i.descent + 0.1f * s);
    place_box(box, std::move(i), 0.0f, dy);
  }
  const float stroke = std::fmax(0.06f * s, 1.0f);
  const float bw = b.width;
  // The sign runs as a small tick at 0.3 of the height, a rise to 0.4, a dip to the descent, and a
  // climb to the top at the sign's full width. The bar then runs over the body plus 0.1 em.
  box.items.push_back(MathPolyline{{ImVec2(x0, -0.3f * a), ImVec2(x0 + 0.18f * w, -0.4f * a),
                                    ImVec2(x0 + 0.48f * w, d), ImVec2(x0 + w, -a),
                                    ImVec2(x0 + w + bw + 0.1f * s, -a)},
                                   stroke});
  // The body starts 0.05 em after the sign's corner.
  place_box(box, std::move(b), x0 + w + 0.05f * s, 0.0f);
  // The bar's stroke stands above the sign's nominal top, so the ascent includes it.
  box.ascent = std::fmax(box.ascent, a + stroke);
  box.descent = std::fmax(box.descent, d);
  box.width = x0 + w + bw + 0.16f * s;
  return box;
}

MathBox layout_accent(const MathPen& pen, std::string_view name, const JsonValue& body, const MathStyle& style) {
  const float s = style.size;
  MathBox box = layout_math(pen, body, style);
  const float hw = std::clamp(0.45f * box.width, 0.18f * s, 2.0f * s);
  // An italic letter leans right: its accent sits right of the box's centre.
  const float cx = box.width / 2.0f + (box.single_letter ? 0.08f * s : 0.0f);
  const float a = box.ascent + 0.1f * s;
  const float stroke = std::fmax(0.05f * s, 1.0f);

  std::vector<MathItem>& items = box.items;
  if (name == "hat") {
    items.push_back(MathPolyline{{ImVec2(cx - hw, -a), ImVec2(cx, -a - 0.16f * s), ImVec2(cx + hw, -a)}, stroke});
  } else if (name == "bar") {
    // The bar is a filled rectangle one stroke thick, resting on the accent line.
    items.push_back(MathRule{ImVec2(cx - hw, -a - stroke), ImVec2(cx + hw, -a)});
  } else if (name == "vec") {
    const float y = -a - 0.08f * s;
    items.push_back(MathPolyline{{ImVec2(cx - hw, y), ImVec2(cx + hw, y)}, stroke});
    items.push_back(MathPolyline{{ImVec2(cx + hw - 0.12f * s, y - 0.08f * s), ImVec2(cx + hw, y),
                                  ImVec2(cx + hw - 0.12f * s, y + 0.08f * s)},
                                 stroke});
  } else if (name == "dot") {
    items.push_back(MathDot{ImVec2(cx, -a - 0.06f * s), 0.055f * s});
  } else if (name == "ddot") {
    items.push_back(MathDot{ImVec2(cx - 0.12f * s, -a - 0.06f * s), 0.055f * s});
    items.push_back(MathDot{ImVec2(cx + 0.12f * s, -a - 0.06f * s), 0.055f * s});
  } else if (name == "ring") {
    items.push_back(MathRing{ImVec2(cx, -a - 0.09f * s), 0.08f * s, 0.8f * stroke});
  } else {
    // Any other accent is a wave: up in its first half, down in its second.
    std::vector<ImVec2> wave;
    wave.reserve(13);
    for (int i = 0; i <= 12; ++i) {
      const float x = cx - hw + static_cast<float>(i) * (2.0f * hw / 12.0f);
      // Twelve steps of π/6 cover one full sine period. Because y grows downwards, the subtracted
      // sine lifts the first half and drops the second.
      const float y = -(a + 0.08f * s) - 0.06f * s * std::sin(static_cast<float>(i) * (PI / 6.0f));
      wave.emplace_back(x, y);
    }
    items.push_back(MathPolyline{std::move(wave), stroke});
  }
  // Room of 0.22 em above the accent line is reserved for any accent shape.
  box.ascent = std::fmax(box.ascent, a + 0.22f * s);
  // Clears the flag so an accent around this one does not shift right again for the letter's
  // slant.
  box.single_letter = false;
  return box;
}

// Sets a big operator with optional limits. A single character is enlarged and centred on the math
// axis. Longer operator text is set at the normal size, and its limits are always stacked above
// and below.
MathBox layout_big_operator(const MathPen& pen, std::string_view op, const JsonValue* lower, const JsonValue* upper,
                            const MathStyle& style) {
  const float s = style.size;
  const bool integral = op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯";
  const bool glyph = char_count(op) <= 1;
  const bool display = style.display_style;

  MathBox o;
  if (glyph) {
    // The enlargement factor: in display style an integral grows by 1.75 and other operators by
    // 1.45; inline, by 1.25 and 1.1.
    const float k = display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
    MathBox run = layout_text(pen.fonts, op, MathFamily::math, k * s, pen.colour);
    const float a = (integral ? 0.93f : 0.77f) * k * s;
    const float d = (integral ? 0.26f : 0.25f) * k * s;
    // Centres the nominal extent on the math axis, 0.3 S above the baseline.
    const float shift = (a - d) / 2.0f - 0.3f * s;
    const float w = run.width;
    place_box(o, std::move(run), 0.0f, shift);
    o.width = w;
    o.ascent = a - shift;
    o.descent = d + shift;
  } else {
    o = layout_text(pen.fonts, op, MathFamily::math, s, pen.colour);
  }

  const MathStyle ls = script_style(style);
  std::optional<MathBox> u;
  std::optional<MathBox> l;
  if (upper) u = layout_math(pen, *upper, ls);
  if (lower) l = layout_math(pen, *lower, ls);
  const float uw = u ? u->width : 0.0f;
  const float lw = l ? l->width : 0.0f;
  const float ow = o.width;
  const float oa = o.ascent;
  const float od = o.descent;

  MathBox box;
  // Limits are stacked and centred above and below for display-style non-integrals and for any
  // multi-character operator; every other case sets them beside the glyph like scripts.
  if ((glyph && display && !integral) || !glyph) {
    const float w = std::fmax(std::fmax(ow, u ? uw : ow), l ? lw : ow);
    place_box(box, std::move(o), (w - ow) / 2.0f, 0.0f);
    if (u) {
      const float ud = u->descent;
      // The upper limit's baseline is placed so that its descent ends 0.12 em above the operator's
      // top.
      place_box(box, std::move(*u), (w - uw) / 2.0f, -(oa + 0.12f * s + ud));
    }
    if (l) {
      const float la = l->ascent;
      place_box(box, std::move(*l), (w - lw) / 2.0f, 0.12f * s + od + la);
    }
    box.width = w + 0.1f * s;
  } else {
    place_box(box, std::move(o), 0.0f, 0.0f);
    if (u) {
      // A non-integral's upper limit keeps a 0.04-em gap; an integral's starts right at the
      // glyph's advance.
      const float e = integral ? 0.0f : 0.04f * s;
      const float ud = u->descent;
      // The upper limit's baseline sits 0.35 em below the operator's top, raised further by its
      // own descent, but by no more than 0.1 em.
      place_box(box, std::move(*u), ow + e, -(oa - 0.35f * s + std::fmin(ud, 0.1f * s)));
    }
    if (l) {
      // An integral's lower limit tucks under its slant.
      const float b = integral ? 0.18f * s : 0.0f;
      const float la = l->ascent;
      // The lower limit's baseline goes 0.1 em above the operator's bottom plus half the limit's
      // ascent, starting 0.18 em back for an integral.
      place_box(box, std::move(*l), ow - b, od - 0.1f * s + 0.5f * la);
    }
    box.width = ow + std::fmax(std::fmax(uw, lw), 0.0f) + 0.12f * s;
  }
  return box;
}

// Sets rows of cells in aligned columns centred on the math axis, with optional delimiters
// stretched around the block. Rows that are not arrays become empty rows, and a `rows` value that
// is not an array gives no rows at all.
MathBox layout_matrix(const MathPen& pen, const JsonValue& rows, std::string_view opening, std::string_view closing,
                      std::string_view align, float size, float base_size) {
  const float s = size;
  const MathStyle cell_style{s, base_size, false};
  std::vector<std::vector<MathBox>> cells;
  if (const JsonArray* list = rows.if_array()) {
    cells.reserve(list->size());
    for (const JsonValue& row : *list) {
      std::vector<MathBox>& out = cells.emplace_back();
      if (const JsonArray* row_cells = row.if_array()) {
        out.reserve(row_cells->size());
        for (const JsonValue& cell : *row_cells) out.push_back(layout_math(pen, cell, cell_style));
      }
    }
  }

  // The widest row sets the column count; shorter rows simply leave their last columns empty.
  size_t columns = 0;
  for (const auto& row : cells) columns = std::max(columns, row.size());
  std::vector<float> col_width(columns, 0.0f);
  for (const auto& row : cells) {
    for (size_t c = 0; c < row.size(); ++c) col_width[c] = std::fmax(col_width[c], row[c].width);
  }
  std::vector<float> row_ascent(cells.size());
  std::vector<float> row_descent(cells.size());
  float height = 0;
  for (size_t r = 0; r < cells.size(); ++r) {
    // Each row is at least 0.7 em tall above and 0.2 em below, so rows of small or no cells keep a
    // regular height.
    float a = 0.7f * s;
    float d = 0.2f * s;
    for (const MathBox& cell : cells[r]) {
      a = std::fmax(a, cell.ascent);
      d = std::fmax(d, cell.descent);
    }
    row_ascent[r] = a;
    row_descent[r] = d;
    height += a + d;
  }
  height += (static_cast<float>(cells.size()) - 1.0f) * 0.28f * s;
  // For two rows 0.9 em tall each, height = 1.8 + 0.28 = 2.08 em, and the top lies 1.04 + 0.3 =
  // 1.34 em above the baseline.
  const float top = 0.5f * height + 0.3f * s;  // the block is centred on the math axis

  // Column starts and each cell's offset within its column, by the alignment.
  enum class Align { left, right_left, centre };
  // "l" aligns every column left, "rl" alternates right-aligned and left-aligned columns in pairs,
  // and any other value centres.
  const Align how = align == "l" ? Align::left : align == "rl" ? Align::right_left : Align::centre;
  std::vector<float> col_start(columns, 0.0f);
  float x = 0;
  for (size_t c = 0; c < columns; ++c) {
    col_start[c] = x;
    x += col_width[c];
    if (c + 1 == columns) break;
    switch (how) {
      case Align::left: x += 1.0f * s; break;
      // With "rl", a 1-em gap follows only the even columns, so each right-aligned column touches
      // the left-aligned one after it.
      case Align::right_left: x += c % 2 == 0 ? 1.0f * s : 0.0f; break;
      case Align::centre: x += 0.8f * s; break;
    }
  }

  MathBox block;
  float y_above = 0;  // the rows placed so far with their gaps
  for (size_t r = 0; r < cells.size(); ++r) {
    // y_above − top is the block's top edge, so adding the row's ascent gives that row's baseline.
    const float baseline = y_above - top + row_ascent[r];
    for (size_t c = 0; c < cells[r].size(); ++c) {
      const float slack = col_width[c] - cells[r][c].width;
      float offset = 0;
      switch (how) {
        case Align::left: offset = 0; break;
        case Align::right_left: offset = c % 2 == 0 ? slack : 0.0f; break;
        case Align::centre: offset = slack / 2.0f; break;
      }
      place_box(block, std::move(cells[r][c]), col_start[c] + offset, baseline);
    }
    y_above += row_ascent[r] + row_descent[r] + 0.28f * s;
  }
  block.width = x;
  // The fmax keeps a cell's own extent if it reaches past the nominal block.
  block.ascent = std::fmax(block.ascent, top);
  block.descent = std::fmax(block.descent, height - top);

  if (opening.empty() && closing.empty()) return block;
  // The delimiters reach 0.06 em beyond the block on each side.
  const float a = block.ascent + 0.06f * s;
  const float d = block.descent + 0.06f * s;
  MathBox box;
  if (!opening.empty()) place_at_pen(box, make_delimiter(pen.fonts, pen.colour, opening, a, d, s));
  // The 0.18-em gaps are added even when only one of the two delimiters is given.
  box.width += 0.18f * s;
  place_at_pen(box, std::move(block));
  box.width += 0.18f * s;
  if (!closing.empty()) place_at_pen(box, make_delimiter(pen.fonts, pen.colour, closing, a, d, s));
  return box;
}

}  // namespace veltra
