// Values over named categories: one bar per category and series, grouped side by side, on a y
// axis that always holds zero (logarithmic only across more than four decades).
#include <algorithm>
#include <cmath>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

constexpr const char* BAR_CLASSES[] = {"veltra-b", "veltra-b2", "veltra-b3", "veltra-b4"};
constexpr double MAX_BAR_WIDTH = 60.0;
constexpr size_t MAX_VALUE_LABELS = 16;
constexpr size_t MAX_CATEGORY_LABELS = 14;
constexpr size_t FEW_CATEGORIES = 9;
constexpr size_t FEW_LABEL_CHARS = 12;
constexpr size_t MANY_LABEL_CHARS = 6;
constexpr double LOG_SPAN = 10000.0;
constexpr double LABEL_TOP = 55.0;  // value labels stay below the legend row
// Value labels are set in the 13 px bold face; two touch when their boxes come closer than this.
constexpr double VALUE_FONT_PX = 13.0;
constexpr double VALUE_LABEL_HEIGHT = 12.0;
constexpr double VALUE_LABEL_GAP = 3.0;

struct ValueLabel {
  double x;  // centre
  double y;  // baseline
  std::string text;
};

bool touch(const ValueLabel& a, const ValueLabel& b) {
  const double need = 0.5 * (text_width(a.text, TextFace::Bold, VALUE_FONT_PX) +
                             text_width(b.text, TextFace::Bold, VALUE_FONT_PX)) +
                      VALUE_LABEL_GAP;
  return std::fabs(a.x - b.x) < need && std::fabs(a.y - b.y) < VALUE_LABEL_HEIGHT;
}

// As with the x ticks: when any two labels would touch, only every second (third, ...) keeps
// its label.
size_t value_label_stride(const std::vector<ValueLabel>& labels) {
  const auto fits = [&labels](size_t stride) {
    for (size_t i = 0; i < labels.size(); i += stride) {
      for (size_t j = i + stride; j < labels.size(); j += stride) {
        if (touch(labels[i], labels[j])) return false;
      }
    }
    return true;
  };
  size_t stride = 1;
  while (stride < labels.size() && !fits(stride)) ++stride;
  return stride;
}

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<size_t>& highlights, std::string_view x_title, std::string_view y_title,
                      std::string_view headline) {
  double lo = INFINITY, hi = -INFINITY;
  bool any = false;
  for (const BarSeries& s : series) {
    for (const std::optional<double>& v : s.values) {
      if (!v) continue;
      any = true;
      if (std::isnan(*v)) continue;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  }
  if (categories.empty() || !any) return {};

  const bool log = lo > 0.0 && hi / lo > LOG_SPAN;
  if (log) {
    hi = hi > lo ? hi * 1.3 : 10.0 * lo;
    lo = lo / 1.3;
  } else {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    widen_degenerate(lo, hi);
    add_margin(lo, hi);
  }
  const AxisScale y = y_axis(lo, hi, log);
  if (!drawable_axis(y)) return {};
  const double baseline = log ? 278.0 : axis_pixel(y, 0.0);

  std::string body;
  draw_axes(body, std::nullopt, y, x_title, y_title, headline);

  const size_t ncat = categories.size();
  const size_t ns = std::max<size_t>(series.size(), 1);
  const double slot = 408.0 / static_cast<double>(ncat);
  const double bw = std::min(0.78 * slot / static_cast<double>(ns), MAX_BAR_WIDTH);
  const bool value_labels = ns * ncat <= MAX_VALUE_LABELS;
  const size_t label_every = std::max<size_t>((ncat + MAX_CATEGORY_LABELS - 1) / MAX_CATEGORY_LABELS, 1);
  const size_t label_chars = ncat < FEW_CATEGORIES ? FEW_LABEL_CHARS : MANY_LABEL_CHARS;

  struct Bar {
    double v, x, yy, h;
  };
  const auto bar_at = [&](size_t k, size_t s) -> std::optional<Bar> {
    if (k >= series[s].values.size() || !series[s].values[k]) return std::nullopt;
    const double v = *series[s].values[k];
    if (log && !(v > 0.0)) return std::nullopt;
    const double cx = (static_cast<double>(k) + 0.5) * slot + 96.0;
    const double x = cx - static_cast<double>(ns) * bw / 2.0 + static_cast<double>(s) * bw;
    const double top = axis_pixel(y, v);
    return Bar{v, x, std::min(top, baseline), std::fabs(top - baseline)};
  };
  // Above the bar, or below one that hangs under the zero line.
  const auto label_y = [log](const Bar& b) {
    return std::max(log || !(b.v < 0.0) ? b.yy - 4.0 : b.yy + b.h + 13.0, LABEL_TOP);
  };
  std::vector<ValueLabel> labels;
  if (value_labels) {
    for (size_t k = 0; k < ncat; ++k) {
      for (size_t s = 0; s < series.size(); ++s) {
        if (const std::optional<Bar> b = bar_at(k, s)) labels.push_back({b->x + bw / 2.0, label_y(*b), sig4(b->v)});
      }
    }
  }
  const size_t label_stride = value_label_stride(labels);
  size_t label_index = 0;

  for (size_t k = 0; k < ncat; ++k) {
    const double cx = (static_cast<double>(k) + 0.5) * slot + 96.0;
    for (size_t s = 0; s < series.size(); ++s) {
      const std::optional<Bar> bar = bar_at(k, s);
      if (!bar) continue;
      const double x = bar->x, yy = bar->yy, h = bar->h;
      const bool accent = std::find(highlights.begin(), highlights.end(), k) != highlights.end();
      const char* cls = series.size() >= 2 || highlights.empty() ? BAR_CLASSES[s % 4]
                        : accent                                 ? "veltra-b"
                                                                 : "veltra-b4";
      body += std::string(R"(<rect class=")") + cls + R"(" x=")" + coord_text(x) + R"(" y=")" + coord_text(yy) +
              R"(" width=")" + coord_text(std::max(bw - 1.0, 1.0)) + R"(" height=")" +
              coord_text(std::max(h, 0.5)) + R"("/>)";
      if (value_labels && label_index++ % label_stride == 0) {
        const ValueLabel& label = labels[label_index - 1];
        body += R"(<text class="veltra-bt" x=")" + coord_text(label.x) + R"(" y=")" + coord_text(label.y) +
                R"(" text-anchor="middle">)" + xml_escape(label.text) + "</text>";
      }
    }
    if (k % label_every == 0) {
      body += R"(<text class="veltra-t" x=")" + coord_text(cx) + R"(" y="298" text-anchor="middle">)" +
              xml_escape(shorten_label(categories[k], label_chars)) + "</text>";
    }
  }
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (size_t s = 0; s < series.size(); ++s) entries.push_back({series[s].label, BAR_CLASSES[s % 4]});
    draw_legend(body, entries);
  }
  return body;
}

std::string bar_chart_highlighted(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                                  std::optional<size_t> highlighted, std::string_view x_title,
                                  std::string_view y_title, std::string_view headline) {
  std::vector<size_t> highlights;
  if (highlighted) highlights.push_back(*highlighted);
  return bar_chart(categories, series, highlights, x_title, y_title, headline);
}

}  // namespace veltra::figures
