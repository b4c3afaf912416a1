// What every chart shares: data to pixels, nice tick values, axes with grid, labels, frame and
// titles, the headline, one line's path with its breaks, and the legend row.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "figures/detail.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

constexpr size_t MAX_TICKS = 12;
constexpr size_t MAX_LEGEND_ENTRIES = 4;
constexpr int TICK_DIGITS = 4;
constexpr int MAX_TICK_DIGITS = 12;
// A tick label may differ from its tick by at most this share of the step between ticks.
constexpr double TICK_READING_SHARE = 0.01;
// Tick labels take 0.6 em a character of their monospace face, with a little air between
// neighbours and at the edge of the view.
constexpr double TICK_CHAR_PX = 8.5;
constexpr double TICK_GAP_PX = 6.0;
constexpr double Y_TICK_ROOM_PX = 66.0;
constexpr double VIEW_EDGE_PX = 4.0;
constexpr double VIEW_WIDTH = 520.0;
// The x title is centred under the plot at x 300; a wider one moves left, as far as it must to
// keep clear of the view's right edge.
constexpr double X_TITLE_CENTRE = 300.0;
constexpr double TITLE_EDGE_PX = 8.0;
constexpr double X_TITLE_ROOM_PX = VIEW_WIDTH - 2.0 * TITLE_EDGE_PX;
// A title is cut at a space when one lies this few characters before the cut.
constexpr size_t WORD_CUT_REACH = 12;
constexpr std::string_view ELLIPSIS = "...";
// The upright y title keeps the same edge above and below.
constexpr double Y_TITLE_ROOM_PX = 2.0 * (Y_TITLE_CENTRE - TITLE_EDGE_PX);
// Legend labels are cut to the first of these that lets the row fit.
constexpr size_t LEGEND_CUTS[] = {22, 18, 14, 10, 6};
constexpr double LEGEND_ENTRY_GAP = 6.0;
constexpr double LEGEND_BASELINE = 37.0;
constexpr double LEGEND_SWATCH_TOP = 28.0;
constexpr double LEGEND_SWATCH_SIZE = 12.0;
constexpr double LEGEND_SWATCH_HEIGHT = 10.0;
// Neighbours of opposite sign further apart than this (0.6 of the plot height) are taken to
// lie across a pole, and the line is broken between them.
constexpr double POLE_JUMP_PX = 140.4;

double legend_entry_width(std::string_view label) {
  return LEGEND_SWATCH_ROOM + text_width(label, TextFace::Regular, LEGEND_FONT_PX) + LEGEND_ENTRY_GAP;
}

// Saturating, with NaN as 0.
int32_t to_i32(double x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (x >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(x);
}

std::vector<double> linear_ticks(double lo, double hi) {
  const double span = hi - lo;
  if (!(span > 0.0) || !std::isfinite(span)) return {lo};
  const double raw = span / 5.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / mag;
  const double nice = r < 1.5 ? 1.0 : r < 3.0 ? 2.0 : r < 7.0 ? 5.0 : 10.0;
  const double step = mag * nice;
  const double eps = 1e-9 * step;
  std::vector<double> ticks;
  // Repeated addition, as the labels expect (0.6000000000000001 hides behind four digits).
  for (double t = std::ceil(lo / step) * step; t <= hi + eps && ticks.size() < MAX_TICKS; t = t + step) {
    ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
  }
  return ticks;
}

std::vector<double> log_ticks(double lo, double hi) {
  const int64_t e_lo = to_i32(std::ceil(std::log10(lo)));
  const int64_t e_hi = to_i32(std::floor(std::log10(hi)));
  const int64_t n = std::max<int64_t>(e_hi - e_lo + 1, 1);
  const int64_t step = std::max<int64_t>((n + 5) / 6, 1);
  if (e_hi < e_lo) return {lo * std::sqrt(hi / lo)};
  std::vector<double> ticks;
  for (int64_t e = e_lo; e <= e_hi; e += step) ticks.push_back(std::pow(10.0, static_cast<double>(e)));
  return ticks;
}

struct XTickLabel {
  double px;  // the tick's pixel
  double at;  // where its text is centred
  std::string text;
};

// Labels near the ends of the view move inward so that none is cut off; when neighbours would
// still touch, only every second (third, ...) tick keeps its label, the grid lines all stay.
std::vector<XTickLabel> x_tick_labels(const AxisScale& x) {
  std::vector<XTickLabel> labels;
  const std::vector<double> ticks = nice_ticks(x);
  std::vector<std::string> texts = tick_labels(ticks);
  for (size_t i = 0; i < ticks.size(); ++i) {
    const double px = axis_pixel(x, ticks[i]);
    std::string text = std::move(texts[i]);
    const double half = 0.5 * TICK_CHAR_PX * static_cast<double>(char_count(text));
    const double at = std::clamp(px, VIEW_EDGE_PX + half, std::max(VIEW_EDGE_PX + half, VIEW_WIDTH - VIEW_EDGE_PX - half));
    labels.push_back({px, at, std::move(text)});
  }
  const auto fits = [&](size_t stride) {
    for (size_t i = 0; i + stride < labels.size(); i += stride) {
      const XTickLabel& a = labels[i];
      const XTickLabel& b = labels[i + stride];
      const double room = std::fabs(b.at - a.at);
      const double need = 0.5 * TICK_CHAR_PX * static_cast<double>(char_count(a.text) + char_count(b.text)) + TICK_GAP_PX;
      if (room < need) return false;
    }
    return true;
  };
  size_t stride = 1;
  while (stride < labels.size() && !fits(stride)) ++stride;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i % stride != 0) labels[i].text.clear();
  }
  return labels;
}

// The y tick labels end at x 90 and the rotated y title reaches to about x 24: labels wider than
// the room between are all set smaller, alike, so that none runs into the title.
double y_tick_font_px(const std::vector<std::string>& labels) {
  size_t widest = 0;
  for (const std::string& label : labels) widest = std::max(widest, char_count(label));
  const double width = TICK_CHAR_PX * static_cast<double>(widest);
  if (width <= Y_TICK_ROOM_PX) return TICK_FONT_PX;
  return std::floor(TICK_FONT_PX * Y_TICK_ROOM_PX / width * 10.0) / 10.0;
}

// An inline style, since the stylesheet's rule would win over a plain attribute.
std::string y_tick_style(double font_px) {
  if (font_px == TICK_FONT_PX) return "";
  return R"( style="font-size:)" + coord_text(font_px) + R"(px")";
}

}  // namespace

int tick_digits(const std::vector<double>& ticks) {
  // Labels tell neighbouring ticks apart and each reads as its own tick: a tick halfway between
  // two 4-digit numbers would otherwise be labelled as one of them, and the axis would read
  // twice its true step.
  double step = INFINITY;
  for (size_t i = 1; i < ticks.size(); ++i) step = std::min(step, std::fabs(ticks[i] - ticks[i - 1]));
  const auto reads_as_tick = [step](const std::string& label, double t) {
    double read = 0.0;
    const auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), read);
    return ec == std::errc() && !(std::fabs(read - t) > TICK_READING_SHARE * step);
  };
  std::vector<std::string> labels;
  for (int digits = TICK_DIGITS; digits < MAX_TICK_DIGITS; ++digits) {
    labels.clear();
    for (double t : ticks) labels.push_back(format_significant(t, digits));
    // The ticks ascend, so equal labels are neighbours.
    if (std::adjacent_find(labels.begin(), labels.end()) != labels.end()) continue;
    bool faithful = true;
    for (size_t i = 0; i < ticks.size() && faithful; ++i) faithful = reads_as_tick(labels[i], ticks[i]);
    if (faithful) return digits;
  }
  return MAX_TICK_DIGITS;
}

std::vector<std::string> tick_labels(const std::vector<double>& ticks) {
  const int digits = tick_digits(ticks);
  std::vector<std::string> labels;
  for (double t : ticks) labels.push_back(format_significant(t, digits));
  std::string last;
  for (std::string& label : labels) {
    if (label == last) {
      label.clear();
    } else {
      last = label;
    }
  }
  return labels;
}

namespace {

// The words shortened, the tail kept whole, so that the title is at most `room` wide.
std::string fit_title(std::string_view words, std::string_view tail, double room_px) {
  const auto width = [](std::string_view text) { return text_width(text, TextFace::Bold, TITLE_FONT_PX); };
  std::string whole = std::string(words) + std::string(tail);
  if (width(whole) <= room_px) return whole;
  // A tail that would leave the words no room is cut with them.
  if (width(tail) + width(ELLIPSIS) > room_px / 2.0) {
    words = whole;
    tail = {};
  }
  const double room = room_px - width(tail) - width(ELLIPSIS);
  const std::vector<char32_t> cps = decode_code_points(words);
  size_t keep = 0;
  for (double used = 0.0; keep < cps.size(); ++keep) {
    used += width(encode_code_points(&cps[keep], &cps[keep] + 1));
    if (used > room) break;
  }
  // At the end of a word, when one ends shortly before the cut.
  for (size_t at = keep; at > 0 && at < cps.size() && keep - at <= WORD_CUT_REACH; --at) {
    if (is_white_space(cps[at])) {
      keep = at;
      break;
    }
  }
  while (keep > 0 && is_white_space(cps[keep - 1])) --keep;
  return encode_code_points(cps.data(), cps.data() + keep) + std::string(ELLIPSIS) + std::string(tail);
}

// A y title keeps its unit, the last part in parentheses, and a list entry's number before it
// ("Output voltage, entry 3 (V)"); only the words before them are shortened.
std::string fit_y_title(std::string_view title) {
  size_t tail_at = title.size();
  if (title.ends_with(')')) {
    if (const size_t open = title.rfind(" ("); open != std::string_view::npos && open > 0) tail_at = open;
  }
  if (const size_t entry = title.substr(0, tail_at).rfind(", entry "); entry != std::string_view::npos && entry > 0)
    tail_at = entry;
  return fit_title(title.substr(0, tail_at), title.substr(tail_at), Y_TITLE_ROOM_PX);
}

}  // namespace

std::string fit_x_title(std::string_view words, std::string_view tail) {
  return fit_title(words, tail, X_TITLE_ROOM_PX);
}

void widen_degenerate(double& lo, double& hi) {
  if (lo < hi && std::isfinite(hi - lo)) return;
  const double d = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
  lo = lo - d;
  hi = hi + d;
}

void add_margin(double& lo, double& hi) {
  const double m = 0.06 * (hi - lo);
  lo = lo - m;
  hi = hi + m;
}

EqualScaleView equal_scale_view(const std::vector<double>& xs, const std::vector<double>& ys) {
  auto extent = [](const std::vector<double>& vs) {
    double lo = INFINITY, hi = -INFINITY;
    for (double v : vs) {
      if (std::isnan(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair{lo, hi};
  };
  const auto [xmin, xmax] = extent(xs);
  const auto [ymin, ymax] = extent(ys);
  const double span = std::max(std::max(xmax - xmin, ymax - ymin), 1e-300);
  const double cx = (xmin + xmax) * 0.5, cy = (ymin + ymax) * 0.5;
  // One unit has the same length across and up: the plot area is 408 by 234.
  const double h = span * 0.58;
  const double w = 408.0 * h / 234.0;
  double xlo = cx - w, xhi = cx + w, ylo = cy - h, yhi = cy + h;
  widen_degenerate(xlo, xhi);
  widen_degenerate(ylo, yhi);
  return {x_axis(xlo, xhi, false), y_axis(ylo, yhi, false)};
}

double axis_pixel(const AxisScale& a, double v) {
  const double f = a.log ? (std::log10(v) - std::log10(a.lo)) / (std::log10(a.hi) - std::log10(a.lo))
                         : (v - a.lo) / (a.hi - a.lo);
  return f * (a.px_hi - a.px_lo) + a.px_lo;
}

std::string coord_text(double v) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  if (ec != std::errc()) return "0.0";
  return std::string(buf, end);
}

std::string whole_coord_text(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(std::lround(v)));
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::vector<double> nice_ticks(const AxisScale& axis) {
  return axis.log ? log_ticks(axis.lo, axis.hi) : linear_ticks(axis.lo, axis.hi);
}

TextLayout draw_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
                     std::string_view x_title, std::string_view y_title, std::string_view headline) {
  TextLayout layout;
  if (x) {
    for (const XTickLabel& label : x_tick_labels(*x)) {
      const std::string px = coord_text(label.px);
      body += R"(<line class="veltra-g" x1=")" + px + R"(" y1="44" x2=")" + px + R"(" y2="278"/>)";
      if (label.text.empty()) continue;
      body += R"(<text class="veltra-t" x=")" + coord_text(label.at) + R"(" y=")" + whole_coord_text(X_TICK_BASELINE) +
              R"(" text-anchor="middle">)" + xml_escape(label.text) + "</text>";
      layout.add(text_box(TextStyle::Tick, label.text, label.at, X_TICK_BASELINE, TextAnchor::Middle));
    }
  }
  if (y) {
    const std::vector<double> ticks = nice_ticks(*y);
    const std::vector<std::string> labels = tick_labels(ticks);
    const double font_px = y_tick_font_px(labels);
    const std::string style = y_tick_style(font_px);
    for (size_t i = 0; i < ticks.size(); ++i) {
      const double py = axis_pixel(*y, ticks[i]);
      const std::string pys = coord_text(py);
      body += R"(<line class="veltra-g" x1="96" y1=")" + pys + R"(" x2="504" y2=")" + pys + R"("/>)";
      if (labels[i].empty()) continue;
      body += R"(<text class="veltra-t" x=")" + whole_coord_text(Y_TICK_END) + R"(" y=")" + coord_text(py + 5.0) + R"(" text-anchor="end")" + style + ">" +
              xml_escape(labels[i]) + "</text>";
      layout.add(text_box(TextStyle::Tick, labels[i], Y_TICK_END, py + 5.0, TextAnchor::End, font_px));
    }
  }
  body += R"(<rect class="veltra-f" x="96" y="44" width="408" height="234"/>)";
  if (!x_title.empty()) {
    const std::string title = fit_x_title(x_title, "");
    const double half = 0.5 * text_width(title, TextFace::Bold, TITLE_FONT_PX);
    const double centre = std::min(X_TITLE_CENTRE, VIEW_WIDTH - TITLE_EDGE_PX - half);
    body += R"(<text class="veltra-l" x=")" + coord_text(centre) + R"(" y=")" + whole_coord_text(X_TITLE_BASELINE) + R"(" text-anchor="middle">)" +
            xml_escape(title) + "</text>";
    layout.add(text_box(TextStyle::AxisTitle, title, centre, X_TITLE_BASELINE, TextAnchor::Middle));
  }
  if (!y_title.empty()) {
    const std::string title = fit_y_title(y_title);
    body += R"(<text class="veltra-l" transform="translate()" + whole_coord_text(Y_TITLE_X) + "," +
            coord_text(Y_TITLE_CENTRE) + R"x() rotate(-90)" text-anchor="middle">)x" + xml_escape(title) + "</text>";
    layout.add(y_title_box(title));
  }
  draw_headline(body, headline);
  if (!headline.empty()) layout.add(headline_box(headline));
  return layout;
}

TextBox headline_box(std::string_view headline) {
  return text_box(TextStyle::Marker, headline, HEADLINE_X, HEADLINE_BASELINE, TextAnchor::Start);
}

void draw_headline(std::string& body, std::string_view headline) {
  if (headline.empty()) return;
  body += R"(<text class="veltra-mt" x=")" + whole_coord_text(HEADLINE_X) + R"(" y=")" +
          whole_coord_text(HEADLINE_BASELINE) + R"(">)" + xml_escape(headline) + "</text>";
}

bool in_plot_band(double px, double py) {
  return px >= PLOT_LEFT - PLOT_BAND_PX && px <= PLOT_RIGHT + PLOT_BAND_PX && py >= PLOT_TOP - PLOT_BAND_PX &&
         py <= PLOT_BOTTOM + PLOT_BAND_PX;
}

std::optional<PixelSegment> clip_to_plot_band(Pixel a, Pixel b) {
  const double left = PLOT_LEFT - PLOT_BAND_PX, right = PLOT_RIGHT + PLOT_BAND_PX;
  const double top = PLOT_TOP - PLOT_BAND_PX, bottom = PLOT_BOTTOM + PLOT_BAND_PX;
  // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside each of the band's four edges.
  // Pixels can lie anywhere in the double range, so every difference is taken of halves.
  const double hdx = b.x / 2.0 - a.x / 2.0, hdy = b.y / 2.0 - a.y / 2.0;
  enum class Edge : uint8_t { None, Across, Up };  // the edge is a line of constant x, or of constant y
  double t0 = 0.0, t1 = 1.0;
  Edge enter = Edge::None, leave = Edge::None;
  double enter_at = 0.0, leave_at = 0.0;
  const auto edge = [&](double p, double q, Edge kind, double at) {
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
      if (t > t1) return false;
      if (t > t0) {
        t0 = t;
        enter = kind;
        enter_at = at;
      }
    } else {
      if (t < t0) return false;
      if (t < t1) {
        t1 = t;
        leave = kind;
        leave_at = at;
      }
    }
    return true;
  };
  if (!edge(-hdx, a.x / 2.0 - left / 2.0, Edge::Across, left) ||
      !edge(hdx, right / 2.0 - a.x / 2.0, Edge::Across, right) || !edge(-hdy, a.y / 2.0 - top / 2.0, Edge::Up, top) ||
      !edge(hdy, bottom / 2.0 - a.y / 2.0, Edge::Up, bottom))
    return std::nullopt;
  // Where the segment meets an edge, that coordinate is the edge's own; the other is computed
  // and kept to the band (two ends far out leave it only roughly known).
  const auto at = [&](double t, Edge kind, double edge_at) {
    const double x = kind == Edge::Across ? edge_at : std::clamp(a.x + 2.0 * (t * hdx), left, right);
    const double y = kind == Edge::Up ? edge_at : std::clamp(a.y + 2.0 * (t * hdy), top, bottom);
    return Pixel{x, y};
  };
  // Ends a trillion times further out than the band is wide leave the crossing to rounding: an
  // end taken for the segment's own that lies outside the band is held to it (the clip path
  // hides the band).
  const auto held = [&](Pixel p) { return Pixel{std::clamp(p.x, left, right), std::clamp(p.y, top, bottom)}; };
  PixelSegment seen{enter == Edge::None ? a : at(t0, enter, enter_at), leave == Edge::None ? b : at(t1, leave, leave_at),
                    enter == Edge::None, leave == Edge::None};
  if (seen.from_start && !in_plot_band(a.x, a.y)) seen = {held(a), seen.to, false, seen.to_end};
  if (seen.to_end && !in_plot_band(b.x, b.y)) seen = {seen.from, held(b), seen.from_start, false};
  return seen;
}

std::string series_path(const std::vector<LinePoint>& points, const AxisScale& x, const AxisScale& y) {
  std::string d;
  const auto write = [&d](char command, Pixel p) {
    d += command;
    d += coord_text(p.x) + "," + coord_text(p.y) + " ";
  };
  bool joined = false;   // the line runs on from the previous drawable point
  bool at_prev = false;  // and the path's pen stands there
  bool drawn_before = false;
  Pixel prev;
  double prev_y = 0.0;
  for (const LinePoint& p : points) {
    bool drawable = p.present && !(y.log && p.y <= 0.0) && !(x.log && p.x <= 0.0);
    const Pixel here = drawable ? Pixel{axis_pixel(x, p.x), axis_pixel(y, p.y)} : Pixel{};
    drawable = drawable && std::isfinite(here.x) && std::isfinite(here.y);
    if (!drawable) {
      joined = false;
      continue;
    }
    const bool across_pole = drawn_before && prev_y * p.y < 0.0 && std::fabs(here.y - prev.y) > POLE_JUMP_PX;
    if (!joined || across_pole) {
      // Each piece of a broken line starts afresh, where it can be seen.
      at_prev = in_plot_band(here.x, here.y);
      if (at_prev) write('M', here);
    } else if (const std::optional<PixelSegment> seen = clip_to_plot_band(prev, here)) {
      // Only the part inside the band is written: a line that leaves the plot is cut at the
      // band and picks up again where it comes back.
      if (!at_prev || !seen->from_start) write('M', seen->from);
      write('L', seen->to);
      at_prev = seen->to_end;
    } else {
      at_prev = false;
    }
    joined = true;
    drawn_before = true;
    prev = here;
    prev_y = p.y;
  }
  if (!d.empty()) d.pop_back();
  return d;
}

TextBox legend_swatch_box(double x) {
  return {x, x + LEGEND_SWATCH_SIZE, LEGEND_SWATCH_TOP, LEGEND_SWATCH_TOP + LEGEND_SWATCH_HEIGHT};
}

TextBox legend_label_box(double x, std::string_view label) {
  return text_box(TextStyle::Legend, label, x + LEGEND_SWATCH_ROOM, LEGEND_BASELINE, TextAnchor::Start);
}

bool legend_entry_clear(const TextLayout& layout, double x, std::string_view label) {
  return x >= LEGEND_LEFT_EDGE && layout.clear(legend_swatch_box(x)) && layout.clear(legend_label_box(x, label));
}

void draw_legend_entry(std::string& body, TextLayout& layout, double x, std::string_view label, std::string_view css) {
  body += R"(<rect class=")" + std::string(css) + R"(" x=")" + coord_text(x) + R"(" y=")" +
          whole_coord_text(LEGEND_SWATCH_TOP) + R"(" width=")" + whole_coord_text(LEGEND_SWATCH_SIZE) + R"(" height=")" +
          whole_coord_text(LEGEND_SWATCH_HEIGHT) + R"("/>)";
  body += R"(<text class="veltra-lt" x=")" + coord_text(x + LEGEND_SWATCH_ROOM) + R"(" y=")" +
          whole_coord_text(LEGEND_BASELINE) + R"(">)" + xml_escape(label) + "</text>";
  layout.add(legend_swatch_box(x));
  layout.add(legend_label_box(x, label));
}

double draw_legend(std::string& body, const std::vector<LegendEntry>& entries, TextLayout& layout) {
  std::vector<const LegendEntry*> shown;
  for (auto it = entries.rbegin(); it != entries.rend() && shown.size() < MAX_LEGEND_ENTRIES; ++it) {
    if (!it->label.empty()) shown.push_back(&*it);
  }
  std::reverse(shown.begin(), shown.end());
  std::vector<std::string> names;
  for (const LegendEntry* e : shown) names.push_back(e->label);
  // The row is right-aligned at the plot's edge. Laid out from the right, the last entry is
  // placed first; an entry stands left of the upright y title's edge and clear of the texts
  // beside the row (the top y tick label), or the labels are cut shorter, each still told apart
  // from the others.
  const auto row = [&](const std::vector<std::string>& labels) {
    std::vector<double> xs(labels.size());
    double x = PLOT_RIGHT;
    for (size_t i = labels.size(); i-- > 0;) xs[i] = x -= legend_entry_width(labels[i]);
    return xs;
  };
  std::vector<std::string> labels;
  std::vector<double> xs;
  for (size_t cut : LEGEND_CUTS) {
    labels = telling_labels(names, cut);
    xs = row(labels);
    bool fits = true;
    for (size_t i = 0; i < labels.size() && fits; ++i) fits = legend_entry_clear(layout, xs[i], labels[i]);
    if (fits) break;
  }
  // Entries that still find no room are left out on the left (the caption names them all).
  double left = PLOT_RIGHT;
  for (size_t i = labels.size(); i-- > 0;) {
    if (!legend_entry_clear(layout, xs[i], labels[i])) break;
    draw_legend_entry(body, layout, xs[i], labels[i], shown[i]->css_class);
    left = xs[i];
  }
  return left;
}

}  // namespace veltra::figures
