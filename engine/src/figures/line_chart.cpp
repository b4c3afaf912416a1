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
constexpr size_t MARKER_LABEL_CHARS = 40;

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

// The first four band labels in the legend row, left of `right` (where the line legend begins).
void draw_band_legend(std::string& body, const std::vector<std::string>& labels, double right) {
  const size_t k = std::min(labels.size(), MAX_BAND_LEGEND);
  const std::vector<std::string> first(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(k));
  std::vector<std::string> shown;
  double width = 0.0;
  for (size_t cut : BAND_LEGEND_CUTS) {
    shown = telling_labels(first, cut);
    width = 0.0;
    for (size_t j = 0; j < k; ++j) {
      width += (j ? ENTRY_GAP : 0.0) + LEGEND_SWATCH_ROOM + text_width(shown[j], TextFace::Regular, LEGEND_FONT_PX);
    }
    if (LEGEND_LEFT_EDGE + width <= right) break;
  }
  double x = std::max(std::min(BAND_LEGEND_LEFT, right - width), LEGEND_LEFT_EDGE);
  for (size_t j = 0; j < k; ++j) {
    const double entry = LEGEND_SWATCH_ROOM + text_width(shown[j], TextFace::Regular, LEGEND_FONT_PX);
    if (x + entry > right) break;
    body += std::string(R"(<rect class=")") + BAND_CLASSES[j] + R"(" x=")" + coord_text(x) +
            R"(" y="28" width="12" height="10"/>)";
    body += R"(<text class="veltra-lt" x=")" + coord_text(x + LEGEND_SWATCH_ROOM) + R"(" y="37">)" + xml_escape(shown[j]) +
            "</text>";
    x += entry + ENTRY_GAP;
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

void draw_marker(std::string& body, const LineChart& c, const AxisScale& x, const AxisScale& y) {
  if (!c.marker.present || (y.log && !(c.marker.y > 0.0))) return;
  const double px = axis_pixel(x, c.marker.x), py = axis_pixel(y, c.marker.y);
  const std::string label = shorten_label(c.marker_label, MARKER_LABEL_CHARS);
  const double w = 9.0 * static_cast<double>(char_count(label));
  const char* anchor;
  double tx;
  if (px + 10.0 + w <= 504.0) {
    anchor = "start";
    tx = px + 10.0;
  } else if (px - 10.0 - w >= 96.0) {
    anchor = "end";
    tx = px - 10.0;
  } else {
    anchor = "middle";
    tx = std::clamp(300.0, 96.0 + w / 2.0, 504.0 - w / 2.0);
  }
  const double ty = py < 74.0 ? py + 22.0 : py - 10.0;
  body += R"(<circle class="veltra-m" cx=")" + coord_text(px) + R"(" cy=")" + coord_text(py) + R"(" r="6"/>)";
  body += R"(<text class="veltra-mt" x=")" + coord_text(tx) + R"(" y=")" + coord_text(ty) + R"(" text-anchor=")" +
          anchor + R"(">)" + xml_escape(label) + "</text>";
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
  draw_axes(body, x, y, c.x_title, c.y_title, c.headline);
  double band_legend_right = PLOT_RIGHT;
  if (y) {
    draw_lines(body, c, x, *y);
    if (c.series.size() >= 2) {
      std::vector<LegendEntry> entries;
      for (size_t i = 0; i < c.series.size(); ++i) entries.push_back({c.series[i].label, SWATCH_CLASSES[i % 4]});
      const double left = draw_legend(body, entries);
      if (left < PLOT_RIGHT) band_legend_right = left - ENTRY_GAP;
    }
  }
  draw_band_legend(body, band_labels, band_legend_right);
  if (y) draw_marker(body, c, x, *y);
  return body;
}

}  // namespace veltra::figures
