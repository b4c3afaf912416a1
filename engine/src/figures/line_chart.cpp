// A chart of lines over a numeric x axis, with shaded bands where a text label holds, one marked
// point, and a y range of its own choosing: cut to the central values when a few lie far out,
// logarithmic when the values span more than three decades.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

constexpr const char* LINE_CLASSES[] = {"veltra-c", "veltra-c2", "veltra-c3", "veltra-c4"};
constexpr const char* DOT_CLASSES[] = {"veltra-d", "veltra-d2", "veltra-d3", "veltra-d4"};
constexpr const char* SWATCH_CLASSES[] = {"veltra-b", "veltra-b2", "veltra-b3", "veltra-b4"};
constexpr const char* BAND_CLASSES[] = {"veltra-s", "veltra-s2", "veltra-s3", "veltra-s4"};

constexpr size_t MAX_DOTS = 64;
constexpr size_t DOTS_WHEN_FEW = 12;
constexpr size_t BAND_LEGEND_CHARS = 40;
constexpr size_t MAX_BAND_LEGEND = 4;
// The band legend stands in the legend row above the plot, on the card, so that each swatch shows
// its band's own colour. It starts at the plot's left edge, or further left when the row is full;
// its labels are cut shorter until it clears the line legend, and entries that still find no
// room are left out (the caption names every band).
constexpr size_t BAND_LEGEND_CUTS[] = {BAND_LEGEND_CHARS, 24, 16, 10};
constexpr double BAND_LEGEND_LEFT = 96.0;
constexpr double ENTRY_GAP = 12.0;
// The marker's text stands this far beside the point, its baseline this far above it, or below
// it for a point within reach of the top; first placed by an estimate of 9 units a character.
constexpr double MARKER_GAP = 10.0;
constexpr double MARKER_ABOVE = 10.0;
constexpr double MARKER_BELOW = 22.0;
constexpr double MARKER_TOP_ZONE = 74.0;
constexpr double MARKER_CHAR_PX = 9.0;
constexpr double MARKER_CENTRE = 300.0;
// A text too wide for the plot may take the view's width, short of its edges.
constexpr double VIEW_WIDTH = 520.0;
constexpr double VIEW_EDGE = 3.0;
// Names are shortened down to one letter and the dots before they are left out.
constexpr size_t SHORTEST_NAME = 4;

AxisScale chart_x_axis(const LineChart& c) {
  double lo = c.x_lo, hi = c.x_hi;
  const bool log = c.log_x && 0.0 < lo && lo < hi;
  if (log) {
    if (c.discrete) {
      lo = lo / 1.3;
      hi = hi * 1.3;
    }
    return x_axis(lo, hi, true);
  }
  widen_degenerate(lo, hi);
  if (c.discrete || c.x_lo == c.x_hi) add_margin(lo, hi);
  return x_axis(lo, hi, false);
}

// NaN sorts last, so that the ordering is total.
bool ascending(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

std::optional<AxisScale> chart_y_axis(const LineChart& c) {
  std::vector<double> ys;
  for (const LineSeries& s : c.series) {
    for (const LinePoint& p : s.points) {
      if (p.present) ys.push_back(p.y);
    }
  }
  if (c.marker.present) ys.push_back(c.marker.y);
  if (ys.empty()) return std::nullopt;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (double y : ys) {
    if (std::isnan(y)) continue;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  if (lo > 0.0 && hi / lo > 1000.0) return y_axis(lo / 1.3, hi > lo ? hi * 1.3 : 10.0 * lo, true);
  if (ys.size() >= 10) {
    std::vector<double> sorted = ys;
    std::sort(sorted.begin(), sorted.end(), ascending);
    const size_t n = sorted.size();
    const double q10 = sorted[n / 10], q90 = sorted[9 * n / 10];
    if (q90 > q10 && hi - lo > 8.0 * (q90 - q10)) {
      // A few far values would flatten the rest: the range follows the central ones and the
      // clip path hides what lies outside.
      lo = std::max(lo, q10 - (q90 - q10));
      hi = std::min(hi, q90 + (q90 - q10));
      if (c.marker.present && !std::isnan(c.marker.y)) {
        lo = std::min(lo, c.marker.y);
        hi = std::max(hi, c.marker.y);
      }
    }
  }
  widen_degenerate(lo, hi);
  add_margin(lo, hi);
  return y_axis(lo, hi, false);
}

// The band rectangles; returns the distinct labels in order of first appearance.
std::vector<std::string> draw_bands(std::string& body, const std::vector<BandSample>& bands, const AxisScale& x) {
  std::vector<std::string> labels;
  auto label_index = [&labels](const std::string& label) {
    auto it = std::find(labels.begin(), labels.end(), label);
    if (it != labels.end()) return static_cast<size_t>(it - labels.begin());
    labels.push_back(label);
    return labels.size() - 1;
  };
  for (size_t i = 0; i < bands.size();) {
    if (!bands[i].label) {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < bands.size() && bands[last + 1].label == bands[i].label) ++last;
    const size_t j = label_index(*bands[i].label);
    const double x_start = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2.0;
    const double x_end = last + 1 == bands.size() ? bands[last].x : (bands[last].x + bands[last + 1].x) / 2.0;
    const double px_start = std::max(96.0, axis_pixel(x, x_start));
    const double px_end = std::min(504.0, axis_pixel(x, x_end));
    if (px_start < px_end) {
      body += std::string(R"(<rect class=")") + BAND_CLASSES[j % 4] + R"(" x=")" + coord_text(px_start) +
              R"(" y="44" width=")" + coord_text(px_end - px_start) + R"(" height="234"/>)";
    }
    i = last + 1;
  }
  return labels;
}

// The first four band labels in the legend row, left of `right` (where the line legend begins);
// cut shorter until each stands clear, and left out where none does.
void draw_band_legend(std::string& body, const std::vector<std::string>& labels, double right, TextLayout& layout) {
  const size_t k = std::min(labels.size(), MAX_BAND_LEGEND);
  const std::vector<std::string> first(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(k));
  const auto entry_width = [](const std::string& label) {
    return LEGEND_SWATCH_ROOM + text_width(label, TextFace::Regular, LEGEND_FONT_PX);
  };
  const auto row = [&](const std::vector<std::string>& shown) {
    double width = 0.0;
    for (size_t j = 0; j < k; ++j) width += (j ? ENTRY_GAP : 0.0) + entry_width(shown[j]);
    std::vector<double> xs;
    for (double x = std::max(std::min(BAND_LEGEND_LEFT, right - width), LEGEND_LEFT_EDGE); xs.size() < k;) {
      xs.push_back(x);
      x += entry_width(shown[xs.size() - 1]) + ENTRY_GAP;
    }
    return xs;
  };
  std::vector<std::string> shown;
  std::vector<double> xs;
  for (size_t cut : BAND_LEGEND_CUTS) {
    shown = telling_labels(first, cut);
    xs = row(shown);
    bool fits = true;
    for (size_t j = 0; j < k && fits; ++j) {
      fits = xs[j] + entry_width(shown[j]) <= right && legend_entry_clear(layout, xs[j], shown[j]);
    }
    if (fits) break;
  }
  for (size_t j = 0; j < k; ++j) {
    if (xs[j] + entry_width(shown[j]) > right || !legend_entry_clear(layout, xs[j], shown[j])) break;
    draw_legend_entry(body, layout, xs[j], shown[j], BAND_CLASSES[j]);
  }
}

void draw_lines(std::string& body, const LineChart& c, const AxisScale& x, const AxisScale& y) {
  body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)";
  body += R"x(<g clip-path="url(#CLIPID)">)x";
  for (size_t i = 0; i < c.series.size(); ++i) {
    const LineSeries& s = c.series[i];
    const std::string d = series_path(s.points, x, y);
    if (!d.empty()) body += std::string(R"(<path class=")") + LINE_CLASSES[i % 4] + R"(" d=")" + d + R"("/>)";
    const size_t present = static_cast<size_t>(std::count_if(s.points.begin(), s.points.end(),
                                                             [](const LinePoint& p) { return p.present; }));
    if (!c.discrete && present > DOTS_WHEN_FEW) continue;
    size_t dots = 0;
    for (const LinePoint& p : s.points) {
      if (!p.present) continue;
      if (dots++ == MAX_DOTS) break;
      if ((y.log && p.y <= 0.0) || (x.log && p.x <= 0.0)) continue;
      const double px = axis_pixel(x, p.x), py = axis_pixel(y, p.y);
      // A dot beyond the frame is hidden by the clip path: it is not written at all.
      if (!in_plot_band(px, py)) continue;
      body += std::string(R"(<circle class=")") + DOT_CLASSES[i % 4] + R"(" cx=")" + coord_text(px) + R"(" cy=")" +
              coord_text(py) + R"(" r="3"/>)";
    }
  }
  body += "</g>";
}

struct MarkerPlace {
  TextAnchor anchor;
  double x;
};

const char* anchor_name(TextAnchor anchor) {
  return anchor == TextAnchor::Start ? "start" : anchor == TextAnchor::End ? "end" : "middle";
}

// Where the marker's text stands: beside the point on its right, else on its left, else centred
// over the plot; below a point near the top, else above it. Where that spot is taken (or the
// text is too wide for the plot), the other side of the point and then the width of the view
// are tried; nothing when no spot is clear.
std::optional<std::pair<MarkerPlace, double>> marker_place(const std::string& label, double px, double py,
                                                           const TextLayout& layout) {
  const double w = MARKER_CHAR_PX * static_cast<double>(char_count(label));
  MarkerPlace first;
  if (px + MARKER_GAP + w <= PLOT_RIGHT) {
    first = {TextAnchor::Start, px + MARKER_GAP};
  } else if (px - MARKER_GAP - w >= PLOT_LEFT) {
    first = {TextAnchor::End, px - MARKER_GAP};
  } else {
    first = {TextAnchor::Middle,
             std::clamp(MARKER_CENTRE, PLOT_LEFT + w / 2.0, std::max(PLOT_LEFT + w / 2.0, PLOT_RIGHT - w / 2.0))};
  }
  const double below = py + MARKER_BELOW, above = py - MARKER_ABOVE;
  const bool near_top = py < MARKER_TOP_ZONE;
  const auto fits = [&](const MarkerPlace& at, double ty) {
    return layout.clear(text_box(TextStyle::Marker, label, at.x, ty, at.anchor));
  };
  if (fits(first, near_top ? below : above)) return std::pair{first, near_top ? below : above};
  const double half = text_box(TextStyle::Marker, label, 0.0, 0.0, TextAnchor::Middle).right;
  const MarkerPlace others[] = {
      {TextAnchor::Start, px + MARKER_GAP},
      {TextAnchor::End, px - MARKER_GAP},
      {TextAnchor::Middle, std::clamp(px, PLOT_LEFT + half, std::max(PLOT_LEFT + half, PLOT_RIGHT - half))},
      {TextAnchor::Middle, std::clamp(px, half + VIEW_EDGE, std::max(half + VIEW_EDGE, VIEW_WIDTH - VIEW_EDGE - half))},
  };
  for (double ty : {near_top ? below : above, near_top ? above : below}) {
    for (const MarkerPlace& at : others) {
      if (fits(at, ty)) return std::pair{at, ty};
    }
  }
  return std::nullopt;
}

void draw_marker(std::string& body, const LineChart& c, const AxisScale& x, const AxisScale& y,
                 const TextLayout& layout) {
  if (!c.marker.present || (y.log && !(c.marker.y > 0.0))) return;
  const double px = axis_pixel(x, c.marker.x), py = axis_pixel(y, c.marker.y);
  body += R"(<circle class="veltra-m" cx=")" + coord_text(px) + R"(" cy=")" + coord_text(py) + R"(" r="6"/>)";
  // The whole text where it finds room, else with shorter names; never with a value cut.
  for (const std::string& label : marker_label_forms(c.marker_label)) {
    const std::optional<std::pair<MarkerPlace, double>> at = marker_place(label, px, py, layout);
    if (!at) continue;
    body += R"(<text class="veltra-mt" x=")" + coord_text(at->first.x) + R"(" y=")" + coord_text(at->second) +
            R"(" text-anchor=")" + anchor_name(at->first.anchor) + R"(">)" + xml_escape(label) + "</text>";
    return;
  }
}

}  // namespace

LineChartAxes line_chart_axes(const LineChart& c) { return {chart_x_axis(c), chart_y_axis(c)}; }

std::string line_chart(const LineChart& c) {
  const auto [x, y] = line_chart_axes(c);
  // A range no pixel can show draws nothing at all, and the builder then gives no figure.
  if (!drawable_axis(x) || (y && !drawable_axis(*y))) return {};
  std::string body;
  std::vector<std::string> band_labels;
  if (!c.bands.empty()) band_labels = draw_bands(body, c.bands, x);
  TextLayout layout = draw_axes(body, x, y, c.x_title, c.y_title, c.headline);
  double band_legend_right = PLOT_RIGHT;
  if (y) {
    draw_lines(body, c, x, *y);
    if (c.series.size() >= 2) {
      std::vector<LegendEntry> entries;
      for (size_t i = 0; i < c.series.size(); ++i) entries.push_back({c.series[i].label, SWATCH_CLASSES[i % 4]});
      const double left = draw_legend(body, entries, layout);
      if (left < PLOT_RIGHT) band_legend_right = left - ENTRY_GAP;
    }
  }
  draw_band_legend(body, band_labels, band_legend_right, layout);
  if (y) draw_marker(body, c, x, *y, layout);
  return body;
}

std::vector<std::string> marker_label_forms(const MarkerLabel& label) {
  std::vector<std::string> names;
  for (const NamedValue& item : label) names.push_back(item.name);
  const auto joined = [&label](const std::vector<std::string>& shown, bool with_names) {
    std::string text;
    for (size_t i = 0; i < label.size(); ++i) {
      if (i) text += " at ";
      if (label[i].value.empty()) {
        text += shown[i];
      } else {
        text += with_names ? shown[i] + " = " + label[i].value : label[i].value;
      }
    }
    return text;
  };
  std::vector<std::string> forms{joined(names, true)};
  // One character less at a time, off the longest name.
  std::vector<size_t> chars;
  for (const std::string& name : names) chars.push_back(char_count(name));
  for (;;) {
    std::optional<size_t> longest;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!label[i].value.empty() && chars[i] > SHORTEST_NAME && (!longest || chars[i] > chars[*longest])) longest = i;
    }
    if (!longest) break;
    names[*longest] = shorten_label(label[*longest].name, --chars[*longest]);
    forms.push_back(joined(names, true));
  }
  if (std::any_of(label.begin(), label.end(), [](const NamedValue& item) { return !item.value.empty(); }))
    forms.push_back(joined(names, false));
  return forms;
}

}  // namespace veltra::figures
