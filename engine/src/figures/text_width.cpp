// How wide a text is drawn, from the advance widths of the faces the figures are rendered in
// (DejaVu Sans and DejaVu Sans Bold, weight 600 drawn bold; DejaVu Sans Mono for the monospace
// classes), and the room a text of each class takes, so that every label can be fitted to the
// room it has and kept clear of the others.
#include <algorithm>

#include "figures/detail.h"
#include "lib/utf8.h"

namespace veltra::figures {

namespace {

constexpr double UNITS_PER_EM = 2048.0;

// Advance widths of the printable ASCII characters, space to tilde, in font units.
constexpr uint16_t REGULAR_ADVANCES[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,  1303, 1303, 1303,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087, 2048, 1401, 1405, 1430, 1577, 1294,
    1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612, 1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403,
    1251, 1403, 799,  690,  799,  1716, 1024, 1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186,
    569,  1995, 1298, 1253, 1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr uint16_t BOLD_ADVANCES[95] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,  1425, 1425, 1425,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188, 2048, 1585, 1561, 1503, 1700, 1399,
    1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741, 1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579,
    1483, 1485, 936,  748,  936,  1716, 1024, 1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362,
    702,  2134, 1458, 1407, 1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
// Any other character is taken as wide as a broad capital, so that a fitted text never runs over.
constexpr uint16_t REGULAR_OTHER = 1612;
constexpr uint16_t BOLD_OTHER = 1741;
// Every glyph of the monospace face, regular or bold, advances alike.
constexpr double MONO_ADVANCE = 1233.0;
// Above and below the baseline, as far as the faces' capitals, digits, descenders and
// parentheses reach.
constexpr double ASCENT_EM = 0.76;
constexpr double DESCENT_EM = 0.24;
// A marker text's halo is a 6 px stroke in the card's colour, half of it outside the glyphs.
constexpr double MARKER_HALO_PX = 3.0;
constexpr double VIEW_WIDTH = 520.0;
constexpr double VIEW_HEIGHT = 340.0;
constexpr double VIEW_MARGIN = 2.0;

struct StyleFace {
  double px;
  bool mono;
  TextFace face;
  double halo;
};

StyleFace face_of(TextStyle style) {
  switch (style) {
    case TextStyle::Tick: return {TICK_FONT_PX, true, TextFace::Regular, 0.0};
    case TextStyle::AxisTitle: return {TITLE_FONT_PX, false, TextFace::Bold, 0.0};
    case TextStyle::Marker: return {15.0, true, TextFace::Bold, MARKER_HALO_PX};
    case TextStyle::ValueLabel: return {13.0, false, TextFace::Bold, 0.0};
    case TextStyle::Legend: return {LEGEND_FONT_PX, false, TextFace::Regular, 0.0};
  }
  return {12.0, false, TextFace::Regular, 0.0};
}

double drawn_width(const StyleFace& f, std::string_view text, double px) {
  if (f.mono) return static_cast<double>(char_count(text)) * MONO_ADVANCE / UNITS_PER_EM * px;
  return text_width(text, f.face, px);
}

}  // namespace

double text_width(std::string_view text, TextFace face, double font_px) {
  const uint16_t* advances = face == TextFace::Bold ? BOLD_ADVANCES : REGULAR_ADVANCES;
  const uint16_t other = face == TextFace::Bold ? BOLD_OTHER : REGULAR_OTHER;
  double units = 0.0;
  for (char32_t c : decode_code_points(text)) units += c >= 0x20 && c < 0x7f ? advances[c - 0x20] : other;
  return units / UNITS_PER_EM * font_px;
}

double style_font_px(TextStyle style) { return face_of(style).px; }

TextBox text_box(TextStyle style, std::string_view text, double x, double y, TextAnchor anchor, double font_px) {
  const StyleFace f = face_of(style);
  const double px = font_px > 0.0 ? font_px : f.px;
  const double w = drawn_width(f, text, px);
  const double left = anchor == TextAnchor::Middle ? x - w / 2.0 : anchor == TextAnchor::End ? x - w : x;
  return {left - f.halo, left + w + f.halo, y - ASCENT_EM * px - f.halo, y + DESCENT_EM * px + f.halo};
}

TextBox y_title_box(std::string_view title) {
  const StyleFace f = face_of(TextStyle::AxisTitle);
  const double w = drawn_width(f, title, f.px);
  // Turned a quarter left, the text's ascent lies to the left of its baseline.
  return {Y_TITLE_X - ASCENT_EM * f.px, Y_TITLE_X + DESCENT_EM * f.px, Y_TITLE_CENTRE - w / 2.0, Y_TITLE_CENTRE + w / 2.0};
}

bool inside_view(const TextBox& b) {
  return b.left >= VIEW_MARGIN && b.right <= VIEW_WIDTH - VIEW_MARGIN && b.top >= VIEW_MARGIN &&
         b.bottom <= VIEW_HEIGHT - VIEW_MARGIN;
}

bool boxes_touch(const TextBox& a, const TextBox& b, double gap) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

bool TextLayout::clear(const TextBox& box, double gap) const {
  return inside_view(box) && std::none_of(boxes_.begin(), boxes_.end(), [&](const TextBox& b) {
           return boxes_touch(box, b, gap + COORDINATE_SLACK);
         });
}

}  // namespace veltra::figures
