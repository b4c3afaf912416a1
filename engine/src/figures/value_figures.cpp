// Answer values shown as they are, with no re-computation: the numbers of a keyed answer as
// bars, the answers of one unit side by side, and a matrix of values as a grid of signed cells.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

// Labels are cut to this many characters before the phrase is built around them.
constexpr size_t PHRASE_CHARS = 70;
// An object value with more members than this is not charted as bars.
constexpr size_t MAX_OBJECT_ENTRIES = 30;
constexpr size_t KEY_LABEL_CHARS = 10;
constexpr size_t MAX_SIDE_BY_SIDE = 12;
constexpr size_t SYMBOL_LABEL_CHARS = 12;
// Cell values are printed only when the grid has at most this many cells, which is 12 by 12 for a
// square grid.
constexpr size_t MAX_CELL_TEXTS = 144;
// Each side draws at most this many labels; the others are skipped at a regular step.
constexpr size_t GRID_LABELS_PER_SIDE = 16;
constexpr size_t ROW_LABEL_CHARS = 10;

// An object with both "re" and "im" members stands for a complex number, so it is not charted as
// category bars.
bool is_complex_object(const JsonValue& v) { return v.find("re") && v.find("im"); }

// A font size in the shortest form that reads back as the same double (8, 11.2).
std::string font_size_text(double x) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  if (ec != std::errc()) return "12";
  return std::string(buf, end);
}

std::string two_decimals(double x) {
  char buf[400];
  // Fixed notation with exactly two decimals, so 0.9 becomes "0.90"; the buffer holds any double
  // written in fixed form.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
  if (ec != std::errc()) return "0.12";
  return std::string(buf, end);
}

// Rounds the quotient up, so ceil_div(40, 16) is 3; b must not be zero.
size_t ceil_div(size_t a, size_t b) { return (a + b - 1) / b; }

}  // namespace

// Builds a title phrase that names the value as computed without doubling an opening article.
std::string computed_phrase(std::string_view label) {
  const std::string s = shorten_label(label, PHRASE_CHARS);
  // Only the first four characters can decide whether the lower-case text begins with "the ".
  std::string head;
  // Characters are decoded as UTF-8 and lower-cased one at a time; a sequence that does not decode
  // ends the scan and leaves head shorter than four characters.
  size_t chars = 0;
  for (std::string_view rest = s; !rest.empty() && chars < 4; ++chars) {
    const DecodedChar c = decode_utf8(rest);
    if (c.len == 0) break;
    append_char_lower(head, c.c);
    rest.remove_prefix(c.len);
  }
  // A label that already starts with "the" in any case keeps its wording and gets ", as computed"
  // after it. The test needs the space, so "Theta" takes the second form.
  if (head.starts_with("the ")) return capitalise_first(s) + ", as computed";
  return "The computed " + lower_first_word(s);
}

// Charts the first answer that is a keyed object of numbers, one bar per numeric member, in the
// object's order.
std::optional<FigureParts> values_bars_figure(const FigureContext& ctx, size_t min_entries) {
  for (const AnswerValue& v : ctx.values) {
    const JsonObject* object = v.value.if_object();
    // Objects with fewer than min_entries or more than 30 members are skipped before any member is
    // read.
    if (!object || is_complex_object(v.value) || object->size() < min_entries || object->size() > MAX_OBJECT_ENTRIES)
      continue;
    std::vector<std::string> categories;
    BarSeries bars{v.name, {}};
    std::string items;
    for (const JsonMember& m : *object) {
      const std::optional<double> x = finite_json_number(m.value);
      // A member that is not a finite number gets no bar and is left out of the caption.
      if (!x) continue;
      categories.push_back(m.key);
      bars.values.push_back(*x);
      items += (items.empty() ? "" : ", ") + m.key + " " + number_text(*x, integer_json(m.value));
    }
    // The count is checked again after non-numbers are dropped; the empty test covers a
    // min_entries of zero.
    if (categories.size() < min_entries || categories.empty()) continue;
    const std::string y_label = entry_label(ctx.values, SeriesRef::whole(v.name));
    FigureParts parts;
    parts.body = bar_chart(categories, {bars}, {}, "", y_label, ctx.headline, KEY_LABEL_CHARS);
    // When the chart cannot be drawn, the search ends here and later answers are not tried.
    if (parts.body.empty()) return std::nullopt;
    parts.title = computed_phrase(cut_meaning(y_label));
    parts.caption = capitalise_first(cut_meaning(y_label)) + " for your inputs: " + items + ".";
    return parts;
  }
  return std::nullopt;
}

// Charts the numeric answers that share the most common unit, one bar per answer, up to twelve of
// them.
std::optional<FigureParts> side_by_side_figure(const FigureContext& ctx, size_t min_count) {
  // Groups by unit, in order of their first member.
  struct Group {
    const std::string* unit;
    std::vector<std::pair<const AnswerValue*, double>> members;
  };
  std::vector<Group> groups;
  for (const AnswerValue& v : ctx.values) {
    const std::optional<double> x = finite_json_number(v.value);
    if (!x) continue;
    // Groups are found by a linear search; each new unit is appended, so groups keep the order in
    // which their units first appear.
    auto it = std::find_if(groups.begin(), groups.end(), [&v](const Group& g) { return *g.unit == v.unit; });
    if (it == groups.end()) it = groups.insert(groups.end(), Group{&v.unit, {}});
    it->members.emplace_back(&v, *x);
  }
  if (groups.empty()) return std::nullopt;
  // The pointer is taken after all groups exist, so no later insert can move it. A tie goes to the
  // earlier group, because only a strictly larger group replaces it.
  const Group* chosen = &groups[0];
  for (const Group& g : groups) {
    if (g.members.size() > chosen->members.size()) chosen = &g;
  }
  if (chosen->members.size() < min_count) return std::nullopt;

  std::vector<std::string> categories;
  BarSeries bars;
  std::string items;
  // Only the first twelve members are charted and listed, but the title below goes by the full
  // count.
  for (size_t i = 0; i < chosen->members.size() && i < MAX_SIDE_BY_SIDE; ++i) {
    const auto& [v, x] = chosen->members[i];
    categories.push_back(v->name);
    bars.values.push_back(x);
    // Each item reads name (meaning) = number, with the name used again when the meaning is empty.
    items += (items.empty() ? "" : "; ") + v->name + " (" + (v->meaning.empty() ? v->name : v->meaning) +
             ") = " + number_text(x, integer_json(v->value));
  }
  const std::string& unit = *chosen->unit;
  // A unit of "" or "1" counts as dimensionless and gives a plain "Value" axis.
  const std::string y_label = unit.empty() || unit == "1" ? "Value" : "Value (" + unit + ")";
  FigureParts parts;
  parts.body = bar_chart(categories, {bars}, {}, "", y_label, ctx.headline, SYMBOL_LABEL_CHARS);
  if (parts.body.empty()) return std::nullopt;
  std::string lead;
  if (chosen->members.size() == 1) {
    parts.title = computed_phrase(cut_meaning(entry_label(ctx.values, SeriesRef::whole(chosen->members[0].first->name))));
    lead = "The answer";
  } else {
    parts.title = "The computed values side by side";
    lead = "Every answer of one unit";
  }
  parts.caption = lead + " for your inputs: " + items + ".";
  return parts;
}

// Draws a matrix as square cells. The colour gives each value's sign, and the opacity gives its
// size relative to the largest finite magnitude.
std::string signed_cell_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                             const std::vector<std::string>& column_labels, std::string_view headline) {
  std::string body;
  draw_headline(body, headline);
  if (rows.empty()) return body;
  // The column count comes from the first row; each later row draws as many cells as it holds.
  const size_t c = rows[0].size(), r = rows.size();
  // Cells are square, fit a 394 by 254 area and are at most 70 units. Three rows of four give h =
  // min(98.5, 84.7, 70) = 70 and x0 = (394 - 280)/2 + 110 = 167.
  const double h = std::min({394.0 / static_cast<double>(c), 254.0 / static_cast<double>(r), 70.0});
  const double x0 = (394.0 - h * static_cast<double>(c)) * 0.5 + 110.0;
  // m stays 0 when every value is zero or non-finite, and then every cell takes the base opacity.
  double m = 0.0;
  for (const auto& row : rows) {
    for (double v : row) {
      if (std::isfinite(v)) m = std::max(m, std::fabs(v));
    }
  }
  const bool texts = r * c <= MAX_CELL_TEXTS;
  // The text size follows the cell within 8 to 14, so h = 70 gives 14.
  const double f = std::min(14.0, std::max(8.0, 0.32 * h));
  const std::string fs = font_size_text(f);
  for (size_t i = 0; i < r; ++i) {
    for (size_t k = 0; k < rows[i].size(); ++k) {
      const double v = rows[i][k];
      const double x = x0 + static_cast<double>(k) * h, y = 52.0 + static_cast<double>(i) * h;
      // A non-finite value gets an empty full-size box and no text.
      if (!std::isfinite(v)) {
        body += R"(<rect class="veltra-f" x=")" + coord_text(x) + R"(" y=")" + coord_text(y) + R"(" width=")" +
                coord_text(h) + R"(" height=")" + coord_text(h) + R"("/>)";
        continue;
      }
      // Opacity runs from 0.12 up to 0.90 at the largest magnitude: a value of half the maximum
      // gives 0.39 + 0.12 = 0.51.
      const double opacity = m > 0.0 ? std::fabs(v) * 0.78 / m + 0.12 : 0.12;
      body += std::string(R"(<rect class=")") + (v < 0.0 ? "veltra-hn" : "veltra-hp") + R"(" x=")" + coord_text(x) +
              R"(" y=")" + coord_text(y) + R"(" width=")" + coord_text(h - 1.0) + R"(" height=")" +
              coord_text(h - 1.0) + R"(" fill-opacity=")" + two_decimals(opacity) + R"("/>)";
      if (texts) {
        body += R"(<text class="veltra-ht" x=")" + coord_text(x + h / 2.0) + R"(" y=")" +
                coord_text(y + h / 2.0 + 0.35 * f) + R"(" text-anchor="middle" font-size=")" + fs + R"(">)" +
                xml_escape(format_significant(v, 3)) + "</text>";
      }
    }
  }
  const std::string label_size = font_size_text(std::max(8.0, std::min(12.0, 0.6 * h)));
  // The step keeps each side to at most 16 labels: 40 rows give a step of 3, and labels on rows 0,
  // 3, … 39, fourteen in all.
  const size_t row_step = std::max<size_t>(1, ceil_div(r, GRID_LABELS_PER_SIDE));
  const size_t column_step = std::max<size_t>(1, ceil_div(c, GRID_LABELS_PER_SIDE));
  for (size_t j = 0; j < row_labels.size(); j += row_step) {
    body += R"(<text class="veltra-lt" x=")" + coord_text(x0 - 5.0) + R"(" y=")" +
            coord_text(52.0 + (static_cast<double>(j) + 0.5) * h + 4.0) + R"(" text-anchor="end" font-size=")" +
            label_size + R"(">)" + xml_escape(shorten_label(row_labels[j], ROW_LABEL_CHARS)) + "</text>";
  }
  // Column labels keep their ends, as many characters as the columns leave room for.
  const double t = std::floor(h * static_cast<double>(column_step) / 7.5);
  // The characters per column label grow with the width a label has, held to 3..8, and anything
  // below 3 becomes 2. For example, h = 70 with a step of 1 gives floor(9.33) = 9, cut to 8, while
  // h = 20 gives 2.
  const size_t n = t < 3.0 ? 2 : t > 8.0 ? 8 : static_cast<size_t>(t);
  for (size_t j = 0; j < column_labels.size(); j += column_step) {
    body += R"(<text class="veltra-lt" x=")" + coord_text(x0 + (static_cast<double>(j) + 0.5) * h) + R"(" y=")" +
            coord_text(52.0 + static_cast<double>(r) * h + 15.0) + R"(" text-anchor="middle" font-size=")" +
            label_size + R"(">)" + xml_escape(tail_label(column_labels[j], n)) + "</text>";
  }
  return body;
}

}  // namespace veltra::figures
