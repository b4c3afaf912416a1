// List answers drawn as they were computed: against another list answer whose entries rise
// strictly (a frequency list, a time list), or entry by entry as bars, or as a line when long.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "lib/utf8.h"

namespace veltra::figures {

namespace {

constexpr size_t MIN_LIST = 2;
constexpr size_t MAX_LIST = 400;
constexpr size_t MIN_X_LIST = 4;
constexpr size_t MAX_LIST_SERIES = 3;
// Stems are drawn only for series of at most MAX_STEMMED points, and dots only for the first
// MAX_DOTTED points of each series.
constexpr size_t MAX_STEMMED = 40;
constexpr size_t MAX_DOTTED = 200;
constexpr size_t MAX_BAR_ENTRIES = 40;
constexpr size_t ENTRY_LABEL_CHARS = 10;
constexpr size_t TITLE_CHARS = 50;
constexpr size_t RELATED_AFFIX = 3;
constexpr size_t CAPTION_ENTRIES = 8;

constexpr const char* LINE_CLASSES[] = {"veltra-c", "veltra-c2", "veltra-c3"};
constexpr const char* DOT_CLASSES[] = {"veltra-d", "veltra-d2", "veltra-d3"};
constexpr const char* SWATCH_CLASSES[] = {"veltra-b", "veltra-b2", "veltra-b3"};

struct NumericList {
  const AnswerValue* value;
  std::vector<double> entries;
};

// The check is false for NaN, since trunc(NaN) never equals NaN.
bool is_integer_valued(double x) { return std::trunc(x) == x; }
bool all_integer_valued(const std::vector<double>& xs) { return std::all_of(xs.begin(), xs.end(), is_integer_valued); }

bool strictly_increasing(const std::vector<double>& xs) {
  for (size_t i = 1; i < xs.size(); ++i) {
    // The negated comparison rejects equal neighbours and NaN as well as falls.
    if (!(xs[i] > xs[i - 1])) return false;
  }
  return true;
}

// Keeps arrays of 2 to 400 entries that json_numbers accepts. Each list points into values, which
// must outlive it.
std::vector<NumericList> numeric_lists(const AnswerValues& values) {
  std::vector<NumericList> out;
  for (const AnswerValue& v : values) {
    const JsonArray* items = v.value.if_array();
    if (!items || items->size() < MIN_LIST || items->size() > MAX_LIST) continue;
    if (std::optional<std::vector<double>> xs = json_numbers(*items)) out.push_back({&v, std::move(*xs)});
  }
  return out;
}

// Related symbols name one family of lists: Vout1 and Vout2, or two short names.
bool related_symbols(std::string_view a, std::string_view b) {
  // Sizes here are bytes, while the affix comparison below uses code points. For example, "Vout1"
  // and "Vout2" share the 4-code-point prefix "Vout", so they are related.
  if (a == b || (a.size() < RELATED_AFFIX && b.size() < RELATED_AFFIX)) return true;
  const std::vector<char32_t> x = decode_code_points(a), y = decode_code_points(b);
  const size_t n = std::min(x.size(), y.size());
  size_t prefix = 0, suffix = 0;
  while (prefix < n && x[prefix] == y[prefix]) ++prefix;
  while (suffix < n && x[x.size() - 1 - suffix] == y[y.size() - 1 - suffix]) ++suffix;
  return prefix >= RELATED_AFFIX || suffix >= RELATED_AFFIX;
}

// A list joins the first list's group only with the same length, the same unit, the same
// integer-or-not character and a related name.
bool similar(const NumericList& first, const NumericList& other) {
  return other.entries.size() == first.entries.size() && other.value->unit == first.value->unit &&
         all_integer_valued(other.entries) == all_integer_valued(first.entries) &&
         related_symbols(first.value->name, other.value->name);
}

std::string joined(const std::vector<const NumericList*>& lists, std::string_view sep) {
  std::string out;
  for (const NumericList* l : lists) out += (out.empty() ? "" : std::string(sep)) + l->value->name;
  return out;
}

std::optional<FigureParts> xy_figure(const FigureContext& ctx, const NumericList& x,
                                     const std::vector<const NumericList*>& ys) {
  const std::string x_label = entry_label(ctx.values, SeriesRef::whole(x.value->name));
  const std::string y_label = ys.size() == 1 ? entry_label(ctx.values, SeriesRef::whole(ys[0]->value->name)) : "Value";
  std::vector<std::vector<LinePoint>> series;
  double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY, yhi = -INFINITY;
  for (double v : x.entries) {
    xlo = std::min(xlo, v);
    xhi = std::max(xhi, v);
  }
  for (const NumericList* y : ys) {
    std::vector<LinePoint> points;
    // Each y list is paired with x entry by entry, up to the shorter of the two.
    for (size_t i = 0; i < std::min(x.entries.size(), y->entries.size()); ++i) {
      points.push_back({true, x.entries[i], y->entries[i]});
      ylo = std::min(ylo, y->entries[i]);
      yhi = std::max(yhi, y->entries[i]);
    }
    series.push_back(std::move(points));
  }
  // The stems stand on the zero line, so the y range always holds it.
  ylo = std::min(ylo, 0.0);
  yhi = std::max(yhi, 0.0);
  // Single-valued ranges are widened before margins are added, so the axis always has some span.
  widen_degenerate(xlo, xhi);
  add_margin(xlo, xhi);
  widen_degenerate(ylo, yhi);
  add_margin(ylo, yhi);
  const AxisScale xs = x_axis(xlo, xhi, false), yscale = y_axis(ylo, yhi, false);
  if (!drawable_axis(xs) || !drawable_axis(yscale)) return std::nullopt;
  const std::string y0 = coord_text(axis_pixel(yscale, 0.0));

  FigureParts parts;
  std::string& body = parts.body;
  TextLayout layout = draw_axes(body, xs, yscale, x_label, y_label, ctx.headline);
  for (size_t i = 0; i < series.size(); ++i) {
    // There are three line, dot and swatch classes, and the caller caps ys at MAX_LIST_SERIES,
    // which keeps i in range.
    body += std::string(R"(<path class=")") + LINE_CLASSES[i] + R"(" d=")" + series_path(series[i], xs, yscale) +
            R"("/>)";
    for (size_t k = 0; k < series[i].size() && k < MAX_DOTTED; ++k) {
      const std::string px = coord_text(axis_pixel(xs, series[i][k].x));
      const std::string py = coord_text(axis_pixel(yscale, series[i][k].y));
      if (series[i].size() <= MAX_STEMMED) {
        // Each stem runs from the zero line y0 to the point.
        body += R"(<line class="veltra-g" x1=")" + px + R"(" y1=")" + y0 + R"(" x2=")" + px + R"(" y2=")" + py +
                R"("/>)";
      }
      body += std::string(R"(<circle class=")") + DOT_CLASSES[i] + R"(" cx=")" + px + R"(" cy=")" + py +
              R"(" r="3.5"/>)";
    }
  }
  if (ys.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (size_t i = 0; i < ys.size(); ++i) entries.push_back({ys[i]->value->name, SWATCH_CLASSES[i]});
    draw_legend(body, entries, layout);
  }
  parts.title = shorten_label(cut_meaning(y_label), TITLE_CHARS) + " against " +
                lower_first_word(shorten_label(cut_meaning(x_label), TITLE_CHARS));
  parts.caption = "The computed " + joined(ys, " and ") + " plotted against " + x.value->name + " (" +
                  std::to_string(x.entries.size()) + " points, from your inputs).";
  return parts;
}

// Labels come from the first answer that is an array of exactly n strings; otherwise entries are
// numbered "1" to "n".
std::vector<std::string> entry_names(const AnswerValues& values, size_t n) {
  for (const AnswerValue& v : values) {
    const JsonArray* items = v.value.if_array();
    if (!items || items->size() != n ||
        !std::all_of(items->begin(), items->end(), [](const JsonValue& e) { return e.is_string(); }))
      continue;
    std::vector<std::string> out;
    for (const JsonValue& e : *items) out.push_back(e.as_string());
    return out;
  }
  std::vector<std::string> out;
  for (size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i));
  return out;
}

std::optional<FigureParts> entry_figure(const FigureContext& ctx, const std::vector<NumericList>& lists) {
  const NumericList& first = lists[0];
  std::vector<const NumericList*> group = {&first};
  // The group is the first list plus up to two later lists that are similar to it.
  for (size_t i = 1; i < lists.size() && group.size() < MAX_LIST_SERIES; ++i) {
    if (similar(first, lists[i])) group.push_back(&lists[i]);
  }
  const size_t n = first.entries.size();
  const std::string& unit = first.value->unit;
  const std::string y_label = group.size() == 1 ? entry_label(ctx.values, SeriesRef::whole(first.value->name))
                              : unit.empty() || unit == "1" ? "Value"
                                                            : "Value (" + unit + ")";
  FigureParts parts;
  // Up to 40 entries are drawn as grouped bars with category labels cut to 10 characters. Longer
  // lists become a discrete line chart over x = 1 to n.
  if (n <= MAX_BAR_ENTRIES) {
    std::vector<BarSeries> bars;
    for (const NumericList* l : group) bars.push_back({l->value->name, {l->entries.begin(), l->entries.end()}});
    parts.body = bar_chart(entry_names(ctx.values, n), bars, {}, "Entry", y_label, ctx.headline, ENTRY_LABEL_CHARS);
  } else {
    LineChart chart;
    for (const NumericList* l : group) {
      LineSeries s{l->value->name, {}};
      for (size_t k = 0; k < n; ++k) s.points.push_back({true, static_cast<double>(k + 1), l->entries[k]});
      chart.series.push_back(std::move(s));
    }
    chart.x_lo = 1.0;
    chart.x_hi = static_cast<double>(n);
    chart.x_title = "Entry";
    chart.y_title = y_label;
    chart.headline = ctx.headline;
    chart.discrete = true;
    parts.body = line_chart(chart);
  }
  if (parts.body.empty()) return std::nullopt;
  parts.title = group.size() == 1 ? computed_phrase(cut_meaning(y_label)) : "The computed " + joined(group, ", ");
  std::string listed;
  // The caption quotes only the first list's first 8 entries, each formatted as a whole number
  // where that entry is integer.
  for (size_t i = 0; i < n && i < CAPTION_ENTRIES; ++i) {
    const bool whole = integer_answer(ctx.values, SeriesRef::entry(first.value->name, i));
    listed += (i ? ", " : "") + number_text(first.entries[i], whole);
  }
  if (n > CAPTION_ENTRIES) listed += ", ...";
  parts.caption = "Every entry of " + joined(group, ", ") + " as computed for your inputs (" + std::to_string(n) +
                  " entries" + (group.size() > 1 ? ", " + first.value->name + " first" : "") + ": " + listed + ").";
  return parts;
}

}  // namespace

// The x list is the first list with at least 4 strictly rising entries that has a y partner. A
// partner is a different list of the same length with some non-integer entry. Without such a
// pairing, every list goes to entry_figure.
std::optional<FigureParts> computed_list_figure(const FigureContext& ctx) {
  const std::vector<NumericList> lists = numeric_lists(ctx.values);
  if (lists.empty()) return std::nullopt;
  for (const NumericList& x : lists) {
    if (x.entries.size() < MIN_X_LIST || !strictly_increasing(x.entries)) continue;
    std::vector<const NumericList*> ys;
    for (const NumericList& y : lists) {
      // At most three y lists are taken, in answer order.
      if (ys.size() == MAX_LIST_SERIES) break;
      if (y.value->name != x.value->name && y.entries.size() == x.entries.size() && !all_integer_valued(y.entries))
        ys.push_back(&y);
    }
    if (!ys.empty()) return xy_figure(ctx, x, ys);
  }
  return entry_figure(ctx, lists);
}

}  // namespace veltra::figures
