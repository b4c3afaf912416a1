// Values over named categories: one bar per category and series, grouped side by side, on a y
// axis that always holds zero (logarithmic only across more than four decades).
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"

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
// Where that would set a label over a neighbouring bar, it may stand higher, clear of the
// headline and legend texts.
constexpr double LABEL_TOP_HIGHEST = 42.0;
constexpr double LABEL_ABOVE = 4.0;   // baseline above the bar's top
constexpr double LABEL_BELOW = 13.0;  // baseline below a bar that hangs under the zero line
// Value labels keep this much air beside each other, and a little from every other text.
constexpr double VALUE_LABEL_GAP = 3.0;
constexpr double TEXT_AIR = 1.0;
// A value label too wide for its room is written with fewer significant digits, down to these.
constexpr int LABEL_DIGITS = 4;
constexpr int FEWEST_LABEL_DIGITS = 2;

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

bool over_other_bar(const TextBox& box, size_t own, const std::vector<Bar>& bars) {
  for (size_t i = 0; i < bars.size(); ++i) {
    if (i != own && boxes_touch(box, {bars[i].x, bars[i].right(), bars[i].top, bars[i].bottom()}, COORDINATE_SLACK))
      return true;
  }
  return false;
}

// Value labels side by side keep a little air between them; one above the other may come as
// near as their boxes allow.
bool labels_touch(const TextBox& a, const TextBox& b) {
  const double across = VALUE_LABEL_GAP + COORDINATE_SLACK, up = COORDINATE_SLACK;
  return a.left < b.right + across && b.left < a.right + across && a.top < b.bottom + up && b.top < a.bottom + up;
}

struct ValueLabel {
  double x;  // centre
  double y;  // baseline
  std::string text;
  TextBox box;
};

// A bar's value on its own bar: just above its top (held below the legend row near the top of
// the plot), or just under the lower end of a bar that hangs below the zero line. Where the text
// would leave the view, touch a tick label or title, or stand on another bar's body, it is
// written with fewer significant digits (the same number, rounded); where it only touches another
// value label it is left out rather than written apart from its like, as it is where no
// rounding finds room: the caption carries every value.
std::optional<ValueLabel> value_label(const std::vector<Bar>& bars, size_t i, bool log, const TextLayout& layout,
                                      const std::vector<TextBox>& kept) {
  const Bar& bar = bars[i];
  const bool above = log || !(bar.v < 0.0);
  const double wanted = above ? bar.top - LABEL_ABOVE : bar.bottom() + LABEL_BELOW;
  const double heights[] = {std::max(wanted, LABEL_TOP), std::max(wanted, LABEL_TOP_HIGHEST)};
  std::string last;
  for (int digits = LABEL_DIGITS; digits >= FEWEST_LABEL_DIGITS; --digits) {
    std::string text = format_significant(bar.v, digits);
    if (text == last) continue;
    bool room = false;
    for (double y : heights) {
      const TextBox box = text_box(TextStyle::ValueLabel, text, bar.mid, y, TextAnchor::Middle);
      if (!layout.clear(box, TEXT_AIR) || over_other_bar(box, i, bars)) continue;
      room = true;
      if (std::none_of(kept.begin(), kept.end(), [&box](const TextBox& k) { return labels_touch(box, k); }))
        return ValueLabel{bar.mid, y, std::move(text), box};
    }
    if (room) return std::nullopt;
    last = std::move(text);
  }
  return std::nullopt;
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
  TextLayout layout = draw_axes(body, std::nullopt, y, x_title, y_title, headline);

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

  // The category names and the legend stand where they always do; the value labels find their
  // room around them.
  const CategoryLabels names = category_labels(categories, slot, max_label_chars);
  const auto category_x = [slot](size_t k) { return (static_cast<double>(k) + 0.5) * slot + PLOT_LEFT; };
  for (size_t k = 0; k < ncat; k += names.every) {
    const double cx = category_x(k);
    layout.add(text_box(TextStyle::Tick, names.texts[k / names.every], cx, X_TICK_BASELINE, TextAnchor::Middle));
  }
  std::string legend;
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (size_t s = 0; s < series.size(); ++s) entries.push_back({series[s].label, BAR_CLASSES[s % 4]});
    draw_legend(legend, entries, layout);
  }

  // Value labels in order of need: the marked bars and the tallest first, then the others.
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
    for (size_t i = 0; i < bars.size(); ++i) {
      if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    }
    std::vector<TextBox> kept;
    for (size_t i : order) {
      labels[i] = value_label(bars, i, log, layout, kept);
      if (labels[i]) kept.push_back(labels[i]->box);
    }
  }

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
      const double cx = category_x(k);
      body += R"(<text class="veltra-t" x=")" + coord_text(cx) + R"(" y=")" + whole_coord_text(X_TICK_BASELINE) +
              R"(" text-anchor="middle">)" +
              xml_escape(names.texts[k / names.every]) + "</text>";
    }
  }
  return body + legend;
}

std::string bar_chart_highlighted(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                                  std::optional<size_t> highlighted, std::string_view x_title,
                                  std::string_view y_title, std::string_view headline) {
  std::vector<size_t> highlights;
  if (highlighted) highlights.push_back(*highlighted);
  return bar_chart(categories, series, highlights, x_title, y_title, headline);
}

}  // namespace veltra::figures
