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
// Category labels are thinned further rather than cut to fewer characters than this.
constexpr size_t MIN_LABEL_CHARS = 6;
// Category labels are set in the 14 px monospace face, with a little air between neighbours and
// at the view's edges.
constexpr double CATEGORY_CHAR_PX = 8.5;
constexpr double CATEGORY_GAP_PX = 6.0;
constexpr double VIEW_EDGE_PX = 4.0;
constexpr double VIEW_WIDTH = 520.0;
constexpr double LOG_SPAN = 10000.0;
constexpr double LABEL_TOP = 55.0;  // value labels stay below the legend row
// Without a legend a kept label may stand higher, clear of the headline.
constexpr double LABEL_TOP_NO_LEGEND = 42.0;
constexpr double LABEL_ABOVE = 4.0;   // baseline above the bar's top
constexpr double LABEL_BELOW = 13.0;  // baseline below a bar that hangs under the zero line
// Value labels are set in the 13 px bold face; two touch when their boxes come closer than this.
constexpr double VALUE_FONT_PX = 13.0;
constexpr double VALUE_LABEL_HEIGHT = 12.0;
constexpr double VALUE_LABEL_GAP = 3.0;
// The glyphs of a value label (digits, signs, e) reach this far above and below their baseline.
constexpr double VALUE_LABEL_ASCENT = 10.0;
constexpr double VALUE_LABEL_DESCENT = 1.0;

struct Bar {
  size_t category;
  double v;
  double x;    // left edge
  double w;    // drawn width
  double mid;  // where its value label is centred
  double top;
  double h;
  double right() const { return x + w; }
  double bottom() const { return top + h; }
};

struct ValueLabel {
  size_t bar;
  double x;  // centre
  double y;  // baseline
  double w;
  std::string text;
  double left() const { return x - w / 2.0; }
  double right() const { return x + w / 2.0; }
};

bool touch(const ValueLabel& a, const ValueLabel& b) {
  const double need = 0.5 * (a.w + b.w) + VALUE_LABEL_GAP;
  return std::fabs(a.x - b.x) < need && std::fabs(a.y - b.y) < VALUE_LABEL_HEIGHT;
}

bool spans(const ValueLabel& label, const Bar& bar) { return label.left() < bar.right() && label.right() > bar.x; }

bool covers_other_bar(const ValueLabel& label, const std::vector<Bar>& bars) {
  for (size_t i = 0; i < bars.size(); ++i) {
    if (i == label.bar || !spans(label, bars[i])) continue;
    if (label.y - VALUE_LABEL_ASCENT < bars[i].bottom() && label.y + VALUE_LABEL_DESCENT > bars[i].top) return true;
  }
  return false;
}

// Above every bar the label's text spans (or below every one that hangs under the zero line
// beside a bar that does), so that it never stands on another bar's body; the baseline is not
// yet held below the top limit.
ValueLabel value_label(const std::vector<Bar>& bars, size_t i, bool log) {
  const Bar& bar = bars[i];
  ValueLabel label{i, bar.mid, 0.0, 0.0, sig4(bar.v)};
  label.w = text_width(label.text, TextFace::Bold, VALUE_FONT_PX);
  const bool above = log || !(bar.v < 0.0);
  double edge = above ? bar.top : bar.bottom();
  for (const Bar& other : bars) {
    if (!spans(label, other)) continue;
    edge = above ? std::min(edge, other.top) : std::max(edge, other.bottom());
  }
  label.y = above ? edge - LABEL_ABOVE : edge + LABEL_BELOW;
  return label;
}

struct CategoryLabels {
  size_t every;
  std::vector<std::string> texts;  // one per labelled category, in order
};

// Every n-th category is labelled, n as small as lets the labels stand apart: each is cut to as
// many characters as leave it clear of its neighbours and inside the view (never fewer than
// MIN_LABEL_CHARS; the labels are thinned instead), and labels that would read alike show where
// they differ.
CategoryLabels category_labels(const std::vector<std::string>& categories, double slot, size_t max_chars) {
  const size_t ncat = categories.size();
  const size_t cap = std::min(ncat < FEW_CATEGORIES ? FEW_LABEL_CHARS : MANY_LABEL_CHARS, max_chars);
  size_t longest = 0;
  for (const std::string& c : categories) longest = std::max(longest, char_count(c));
  const size_t fewest = std::max<size_t>(std::min(MIN_LABEL_CHARS, longest), 3);
  const auto width = [](const std::string& text) { return CATEGORY_CHAR_PX * static_cast<double>(char_count(text)); };
  const auto fit = [&](const std::vector<std::string>& texts, size_t every) {
    const double step = slot * static_cast<double>(every);
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
      if ((width(texts[i]) + width(texts[i + 1])) / 2.0 + CATEGORY_GAP_PX > step) return false;
    }
    const double first = PLOT_LEFT + slot / 2.0;
    const double last = first + step * static_cast<double>(texts.size() - 1);
    return first - width(texts.front()) / 2.0 >= VIEW_EDGE_PX &&
           last + width(texts.back()) / 2.0 <= VIEW_WIDTH - VIEW_EDGE_PX;
  };
  CategoryLabels labels{1, {}};
  for (size_t every = std::max<size_t>((ncat + MAX_CATEGORY_LABELS - 1) / MAX_CATEGORY_LABELS, 1); every <= ncat;
       ++every) {
    std::vector<std::string> names;
    for (size_t k = 0; k < ncat; k += every) names.push_back(categories[k]);
    for (size_t chars = std::max(cap, fewest); chars >= fewest; --chars) {
      labels = {every, telling_labels(names, chars)};
      if (fit(labels.texts, every)) return labels;
    }
  }
  return labels;
}

}  // namespace

std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<size_t>& highlights, std::string_view x_title, std::string_view y_title,
                      std::string_view headline, size_t max_label_chars) {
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
  const bool single_highlighted = series.size() < 2 && !highlights.empty();
  const auto highlighted = [&highlights](size_t k) {
    return std::find(highlights.begin(), highlights.end(), k) != highlights.end();
  };

  std::vector<Bar> bars;
  std::vector<std::string> bar_elements;
  for (size_t k = 0; k < ncat; ++k) {
    const double cx = (static_cast<double>(k) + 0.5) * slot + 96.0;
    for (size_t s = 0; s < series.size(); ++s) {
      if (k >= series[s].values.size() || !series[s].values[k]) continue;
      const double v = *series[s].values[k];
      if (log && !(v > 0.0)) continue;
      const double x = cx - static_cast<double>(ns) * bw / 2.0 + static_cast<double>(s) * bw;
      const double top = axis_pixel(y, v);
      const Bar bar{k, v, x, std::max(bw - 1.0, 1.0), x + bw / 2.0, std::min(top, baseline), std::fabs(top - baseline)};
      const char* cls = !single_highlighted ? BAR_CLASSES[s % 4] : highlighted(k) ? "veltra-b" : "veltra-b4";
      bars.push_back(bar);
      bar_elements.push_back(std::string(R"(<rect class=")") + cls + R"(" x=")" + coord_text(bar.x) + R"(" y=")" +
                             coord_text(bar.top) + R"(" width=")" + coord_text(bar.w) + R"(" height=")" +
                             coord_text(std::max(bar.h, 0.5)) + R"("/>)");
    }
  }

  // Value labels in order of need: the marked bars and the tallest always keep theirs, every
  // other one only where it touches no label kept before it and stands on no other bar.
  std::vector<std::optional<ValueLabel>> labels(bars.size());
  if (value_labels && !bars.empty()) {
    size_t tallest = 0;
    for (size_t i = 1; i < bars.size(); ++i) {
      if (bars[i].h > bars[tallest].h) tallest = i;
    }
    std::vector<size_t> order;
    for (size_t i = 0; i < bars.size(); ++i) {
      if (single_highlighted && highlighted(bars[i].category)) order.push_back(i);
    }
    if (std::find(order.begin(), order.end(), tallest) == order.end()) order.push_back(tallest);
    const size_t forced = order.size();
    for (size_t i = 0; i < bars.size(); ++i) {
      if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    }
    std::vector<ValueLabel> kept;
    for (size_t n = 0; n < order.size(); ++n) {
      ValueLabel label = value_label(bars, order[n], log);
      const double wanted = label.y;
      label.y = std::max(wanted, LABEL_TOP);
      // Held down to the legend row's limit, a label over bars that reach the top of the plot
      // would stand on them; without a legend it may rise into the row instead.
      if (series.size() < 2 && covers_other_bar(label, bars)) label.y = std::max(wanted, LABEL_TOP_NO_LEGEND);
      const bool keep = n < forced || (!covers_other_bar(label, bars) &&
                                       std::none_of(kept.begin(), kept.end(),
                                                    [&label](const ValueLabel& k) { return touch(label, k); }));
      if (!keep) continue;
      kept.push_back(label);
      labels[order[n]] = std::move(label);
    }
  }

  const CategoryLabels names = category_labels(categories, slot, max_label_chars);
  size_t b = 0;
  for (size_t k = 0; k < ncat; ++k) {
    for (; b < bars.size() && bars[b].category == k; ++b) {
      body += bar_elements[b];
      if (const std::optional<ValueLabel>& label = labels[b]) {
        body += R"(<text class="veltra-bt" x=")" + coord_text(label->x) + R"(" y=")" + coord_text(label->y) +
                R"(" text-anchor="middle">)" + xml_escape(label->text) + "</text>";
      }
    }
    if (k % names.every == 0) {
      const double cx = (static_cast<double>(k) + 0.5) * slot + 96.0;
      body += R"(<text class="veltra-t" x=")" + coord_text(cx) + R"(" y="298" text-anchor="middle">)" +
              xml_escape(names.texts[k / names.every]) + "</text>";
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
