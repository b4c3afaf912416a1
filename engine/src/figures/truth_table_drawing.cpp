// A computed truth table drawn as rows (up to four variables, several result columns side by
// side) or as a Gray-coded Karnaugh map (five or six variables, one column).
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"

namespace veltra::figures {

namespace {

constexpr double ROW_BAND = 300.0;  // the table is centred in the band from 34 to 334
constexpr double ROW_BAND_TOP = 34.0;
constexpr double TABLE_WIDTH = 440.0;
constexpr double MAX_ROW_HEIGHT = 24.0;
constexpr double MAX_COLUMN_WIDTH = 72.0;
constexpr double MAP_WIDTH = 380.0;
constexpr double MAP_HEIGHT = 240.0;
constexpr double MAX_MAP_CELL = 48.0;
constexpr double MAP_TOP = 74.0;

// Font sizes are written as whole numbers, rounded to the nearest, so 12.7 becomes "13".
std::string font_text(double size) { return i64_to_text(static_cast<int64_t>(std::round(size))); }

// Writes the low `digits` bits of value, most significant first, so bits_text(5, 4) is "0101"; any
// bits above `digits` are dropped.
std::string bits_text(size_t value, size_t digits) {
  std::string out;
  for (size_t d = digits; d-- > 0;) out.push_back((value >> d) & 1 ? '1' : '0');
  return out;
}

// The reflected Gray code of j. Consecutive j give codes that differ in one bit, and so do the
// first and last of a power-of-two run: two bits give 0, 1, 3, 2.
size_t gray(size_t j) { return j ^ (j >> 1); }

// The names in [first, last), separated by single spaces; empty when first equals last.
std::string joined(const std::vector<std::string>& names, size_t first, size_t last) {
  std::string out;
  for (size_t i = first; i < last; ++i) out += (i > first ? " " : "") + names[i];
  return out;
}

// A filled box with its value over it: false (exactly 0) grey, anything else in the accent.
void valid_cell(std::string& body, double value, double x, double y, double w, double h, double tx, double ty,
                const std::string& fs) {
  // The box and its centred text go out as one fragment, the text being sig4 of the value,
  // escaped.
  body += std::string(R"(<rect class=")") + (value == 0.0 ? "veltra-b4" : "veltra-b") + R"(" x=")" + coord_text(x) +
          R"(" y=")" + coord_text(y) + R"(" width=")" + coord_text(w) + R"(" height=")" + coord_text(h) +
          R"("/><text class="veltra-bt" x=")" + coord_text(tx) + R"(" y=")" + coord_text(ty) +
          R"(" text-anchor="middle" font-size=")" + fs + R"(">)" + xml_escape(sig4(value)) + "</text>";
}

// An outline in the ring class marks the one highlighted row or cell.
void ring_box(std::string& body, double x, double y, double w, double h) {
  body += R"(<rect class="veltra-k" x=")" + coord_text(x) + R"(" y=")" + coord_text(y) + R"(" width=")" +
          coord_text(w) + R"(" height=")" + coord_text(h) + R"("/>)";
}

}  // namespace

// Lays out a header row plus one row per assignment, with variable columns on the left and one
// column per result on the right, and appends each row's cells in order.
std::string karnaugh_rows(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                          std::optional<size_t> ring, std::string_view headline) {
  // With n variables there are 2^n rows; R counts the header row as well, and C counts the
  // variable and result columns together.
  const size_t n = variables.size(), a = columns.size();
  const size_t rows = size_t{1} << n;
  const double R = static_cast<double>(rows + 1), C = static_cast<double>(n + a);
  // Rows share the 300-unit band but grow no taller than 24. Four variables give R = 17 and h =
  // 300/17 ≈ 17.6, so y0 = 34 and the table fills the band.
  const double h = std::min(ROW_BAND / R, MAX_ROW_HEIGHT);
  // Four variables and two results give C = 6 and w = min(73.3, 72) = 72, and x0 then centres the
  // 432-unit table across a width of 520 at 44.
  const double w = std::min(TABLE_WIDTH / C, MAX_COLUMN_WIDTH);
  const double y0 = (ROW_BAND - h * R) / 2.0 + ROW_BAND_TOP;
  const double x0 = (520.0 - C * w) / 2.0;
  // The font follows the row height within 8 to 14: for h ≈ 17.6 it is 0.72·17.6 ≈ 12.7, written
  // as 13.
  const std::string fs = font_text(std::min(14.0, std::max(8.0, 0.72 * h)));
  const double baseline = 0.72 * h;

  std::string body;
  draw_headline(body, headline);
  // Headers get about one character per 6.8 units of column width but never fewer than three, so w
  // = 72 allows 10.
  const size_t header_chars = std::max<size_t>(3, static_cast<size_t>(w / 6.8));
  for (size_t k = 0; k < n + a; ++k) {
    const std::string& header = k < n ? variables[k] : columns[k - n].name;
    body += R"(<text class="veltra-bt" x=")" + coord_text(x0 + (static_cast<double>(k) + 0.5) * w) + R"(" y=")" +
            coord_text(y0 + baseline) + R"(" text-anchor="middle" font-size=")" + fs + R"(">)" +
            xml_escape(shorten_label(header, header_chars)) + "</text>";
  }
  // One vertical rule divides the variable columns from the results, and one horizontal rule lies
  // under the header row.
  const std::string split = coord_text(x0 + static_cast<double>(n) * w);
  const std::string under = coord_text(y0 + h);
  body += R"(<line class="veltra-g" x1=")" + split + R"(" y1=")" + coord_text(y0) + R"(" x2=")" + split + R"(" y2=")" +
          coord_text(y0 + h * R) + R"("/><line class="veltra-g" x1=")" + coord_text(x0) + R"(" y1=")" + under +
          R"(" x2=")" + coord_text(x0 + C * w) + R"(" y2=")" + under + R"("/>)";
  for (size_t row = 0; row < rows; ++row) {
    // Each row sits one row height lower than the previous one, so row 0 starts at y0 + h, under
    // the header.
    const double top = y0 + static_cast<double>(row + 1) * h;
    const std::string ty = coord_text(top + baseline);
    for (size_t c = 0; c < n; ++c) {
      // Column c shows bit n-1-c of the row index, so the first variable is the most significant:
      // with three variables, row 5 reads 1 0 1.
      body += R"(<text class="veltra-t" x=")" + coord_text(x0 + (static_cast<double>(c) + 0.5) * w) + R"(" y=")" +
              ty + R"(" text-anchor="middle" font-size=")" + fs + R"(">)" + ((row >> (n - 1 - c)) & 1 ? "1" : "0") +
              "</text>";
    }
    for (size_t k = 0; k < a; ++k) {
      const double left = x0 + static_cast<double>(n + k) * w;
      const std::vector<TruthCell>& cells = columns[k].cells;
      // A result column shorter than the table, or a cell marked not valid, shows a dash instead
      // of a box.
      if (row < cells.size() && cells[row].valid) {
        valid_cell(body, cells[row].value, left + 3.0, top + 1.0, w - 6.0, h - 2.0, left + w / 2.0, top + baseline, fs);
      } else {
        body += R"(<text class="veltra-t" x=")" + coord_text(left + w / 2.0) + R"(" y=")" + ty +
                R"(" text-anchor="middle" font-size=")" + fs + R"(">-</text>)";
      }
    }
    // An optional compares equal only when it holds this row, so an empty ring draws nothing; the
    // ring spans every column plus 2 units on each side.
    if (ring == row) ring_box(body, x0 - 2.0, top, C * w + 4.0, h);
  }
  return body;
}

// Lays the cells out on a grid whose rows are addressed by the first half of the variables and
// whose columns by the rest, each side in Gray-code order.
std::string karnaugh_map(const std::vector<std::string>& variables, const std::vector<TruthCell>& cells,
                         std::optional<size_t> ring, std::string_view headline) {
  const size_t n = variables.size();
  // The row side takes the smaller half: five variables give f = 2, a 4 by 8 grid, and six give 8
  // by 8.
  const size_t f = n / 2;
  const size_t map_rows = size_t{1} << f, map_columns = size_t{1} << (n - f);
  // Square cells fit both the 380 by 240 area and the 48 cap: for the 4 by 8 grid s = min(47.5,
  // 60, 48) = 47.5, and x0 comes out at 120.
  const double s = std::min({MAP_WIDTH / static_cast<double>(map_columns), MAP_HEIGHT / static_cast<double>(map_rows),
                             MAX_MAP_CELL});
  const double fs_value = std::min(14.0, std::max(8.0, 0.4 * s));
  const std::string fs = font_text(fs_value);
  const double x0 = (MAP_WIDTH - static_cast<double>(map_columns) * s) / 2.0 + 120.0;

  std::string body;
  draw_headline(body, headline);
  // The column variables are named above the column codes, and the row variables are named to the
  // left of the row codes.
  body += R"(<text class="veltra-l" x=")" + coord_text(x0 + static_cast<double>(map_columns) * s / 2.0) +
          R"(" y="48" text-anchor="middle">)" + xml_escape(joined(variables, f, n)) + R"(</text><text class="veltra-l" x=")" +
          coord_text(x0 - 40.0) + R"(" y="68.0" text-anchor="end">)" + xml_escape(joined(variables, 0, f)) + "</text>";
  for (size_t j = 0; j < map_columns; ++j) {
    body += R"(<text class="veltra-lt" x=")" + coord_text(x0 + (static_cast<double>(j) + 0.5) * s) +
            R"(" y="68.0" text-anchor="middle">)" + bits_text(gray(j), n - f) + "</text>";
  }
  for (size_t r = 0; r < map_rows; ++r) {
    const double top = MAP_TOP + static_cast<double>(r) * s;
    body += R"(<text class="veltra-lt" x=")" + coord_text(x0 - 6.0) + R"(" y=")" + coord_text(top + s / 2.0 + 4.0) +
            R"(" text-anchor="end">)" + bits_text(gray(r), f) + "</text>";
    for (size_t j = 0; j < map_columns; ++j) {
      const double left = x0 + static_cast<double>(j) * s;
      // Gray codes on both sides: neighbouring cells differ in one variable, round the edges too.
      const size_t i = (gray(r) << (n - f)) | gray(j);
      // The row variables take the high bits, matching the row order of the truth table: with five
      // variables, r = 2 and j = 3 give Gray codes 3 and 2, so i = 3·8 + 2 = 26.
      if (i < cells.size() && cells[i].valid) {
        valid_cell(body, cells[i].value, left, top, s - 2.0, s - 2.0, left + s / 2.0 - 1.0,
                   top + s / 2.0 + 0.35 * fs_value, fs);
      } else {
        // A cell with no valid value is an empty box of the same size; each box is 2 units smaller
        // than its pitch, which leaves a gap between cells.
        body += R"(<rect class="veltra-f" x=")" + coord_text(left) + R"(" y=")" + coord_text(top) + R"(" width=")" +
                coord_text(s - 2.0) + R"(" height=")" + coord_text(s - 2.0) + R"("/>)";
      }
      // The ring lies 2 units outside the cell's box on every side.
      if (ring == i) ring_box(body, left - 2.0, top - 2.0, s + 2.0, s + 2.0);
    }
  }
  return body;
}

}  // namespace veltra::figures
