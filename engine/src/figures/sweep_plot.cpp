// The sweep plot: the answer while one input runs over an interval around the value entered,
// every other input as entered, evaluated coarse to fine within the figure budget, with bands
// where a text answer (a region, a verdict) changes along the way.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"

namespace veltra::figures {

namespace {

// Draws a line chart of numeric answers, with optional shaded bands of a text answer, against one
// swept input. A Sweep gathers points: the stepping style walks whole steps out from the entered
// value, other styles run one coarse-to-fine pass over the target's samples and may refine the
// stretch where answers exist. sweep_plot then refuses sweeps with too few answers or nothing to
// show, trims points to the answered span plus the entered value, and fills a LineChart, title and
// caption. Each computation is charged to the shared FigureBudget; values stopped by its work
// limit are counted in the caption rather than plotted.
constexpr size_t STEPPING_ANSWERS = 16;
constexpr int STEPPING_REACH = 400;
constexpr size_t MAX_REFINED_SAMPLES = 25;
constexpr uint64_t REFINE_RESERVE = 8;
constexpr size_t Y_LABEL_CHARS = 35;
constexpr size_t TITLE_Y_CHARS = 60;
constexpr size_t TITLE_X_CHARS = 50;
constexpr size_t MAX_BAND_TEXTS = 4;

// values[i] belongs to target.series[i]; an empty slot means that series gave no number at this x.
struct SweepPoint {
  double x = 0.0;
  std::vector<std::optional<double>> values;  // one per series
  std::optional<std::string> text;
  bool answered() const {
    return text || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

std::string unit_part(const std::string& unit) {
  if (unit.empty() || unit == "1") return {};
  return " " + unit;
}

void sort_by_x(std::vector<SweepPoint>& points) {
  std::stable_sort(points.begin(), points.end(), [](const SweepPoint& a, const SweepPoint& b) { return a.x < b.x; });
}

// The evaluated points of one sweep, and the values that were too costly to evaluate.
class Sweep {
 public:
  // Holds references only, so the budget, context and target must outlive the Sweep.
  Sweep(FigureBudget& budget, const FigureContext& ctx, const SweepTarget& target)
      : budget_(budget), ctx_(ctx), target_(target) {}

  std::vector<SweepPoint> points;
  std::vector<double> too_costly;

  void add_entered() { points.push_back(point_of(target_.value, ctx_.values)); }

  // Three outcomes: a computed point; no point but an entry in too_costly when the work limit
  // stopped it; otherwise an unanswered point whose empty slots keep the series indices aligned.
  void evaluate(double x) {
    std::optional<ComputeResult> r = budgeted_compute(budget_, with_swept_value(ctx_.entered, target_, x));
    if (r) {
      points.push_back(point_of(x, collect_answer_values(*budget_.model, budget_.key, *r)));
    } else if (budget_.work_limit_hit) {
      too_costly.push_back(x);
    } else {
      points.push_back({x, std::vector<std::optional<double>>(target_.series.size()), std::nullopt});
    }
  }

  size_t answered() const {
    return static_cast<size_t>(std::count_if(points.begin(), points.end(), [](const SweepPoint& p) { return p.answered(); }));
  }

  // Whole steps outward from the entered value, until enough points answer.
  void step_outward(size_t n) {
    add_entered();
    // Four times n or 96, whichever is more; n = 10 allows 96 attempts.
    const size_t max_attempts = 4 * std::max<size_t>(n, 24);
    size_t attempts = 0;
    size_t answers = answered();
    for (int k = 1; k <= STEPPING_REACH; ++k) {
      // Tries v-1, v+1, v-2, v+2 and so on; values beyond the target's minimum or maximum are
      // skipped without using an attempt.
      for (double x : {target_.value - k, target_.value + k}) {
        if (answers >= STEPPING_ANSWERS || !budget_can_continue(budget_) || attempts >= max_attempts) {
          sort_by_x(points);
          return;
        }
        if ((target_.minimum && x < *target_.minimum) || (target_.maximum && x > *target_.maximum)) continue;
        evaluate(x);
        ++attempts;
        // The last point is checked by x because a too-costly value adds no point, leaving an
        // older point at the back.
        if (points.back().x == x && points.back().answered()) ++answers;
      }
    }
    sort_by_x(points);
  }

  // One pass over samples, coarse to fine; the entered value is never computed again.
  void pass(const std::vector<double>& samples) {
    const double v = target_.value;
    // Samples within a relative 1e-12 of the entered value reuse the entered answers; the 1e-300
    // floor keeps the tolerance above zero when the value is 0.
    const double tolerance = std::max(std::fabs(v), 1e-300) * 1e-12;
    for (size_t i : bisect_order(samples.size())) {
      const double x = samples[i];
      // Values already computed or already found too costly are skipped, so a second pass spends
      // budget only on new ones.
      if (std::any_of(points.begin(), points.end(), [x](const SweepPoint& p) { return p.x == x; })) continue;
      if (std::find(too_costly.begin(), too_costly.end(), x) != too_costly.end()) continue;
      if (std::fabs(x - v) <= tolerance) {
        add_entered();
      } else if (budget_can_continue(budget_)) {
        evaluate(x);
      }
    }
    sort_by_x(points);
  }

  // Where fewer than half the points answer, a second pass fills the answered stretch.
  void refine() {
    // Only continuous targets are refined: stepped, listed or integer inputs return at once.
    if (target_.step || target_.sample_list || target_.integer) return;
    size_t first = points.size(), last = 0, answers = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!points[i].answered()) continue;
      first = std::min(first, i);
      last = i;
      ++answers;
    }
    const uint64_t left = figure_evaluations_left(budget_);
    // Refinement needs at least one answer, answers at fewer than half the points, and
    // REFINE_RESERVE evaluations left.
    if (answers == 0 || 2 * answers >= points.size() || left < REFINE_RESERVE) return;
    // The stretch widens to the unanswered neighbour on each side where one exists, so the edges
    // of the answered region are searched too.
    const double a = points[first > 0 ? first - 1 : 0].x;
    const double b = points[last + 1 < points.size() ? last + 1 : points.size() - 1].x;
    // q lies between 8 and MAX_REFINED_SAMPLES; with q = 8, the seven interior values a + i(b-a)/8
    // are tried.
    const size_t q = std::min<size_t>(MAX_REFINED_SAMPLES, std::max<uint64_t>(8, left / 2));
    std::vector<double> samples;
    for (size_t i = 1; i < q; ++i) samples.push_back(a + static_cast<double>(i) * (b - a) / static_cast<double>(q));
    pass(samples);
  }

 private:
  SweepPoint point_of(double x, const AnswerValues& values) const {
    SweepPoint p{x, {}, answer_text(values, target_.text_output)};
    for (const SeriesRef& ref : target_.series) p.values.push_back(output_number(values, ref));
    return p;
  }

  FigureBudget& budget_;
  const FigureContext& ctx_;
  const SweepTarget& target_;
};

// A single drawn series is named by its entry label when shorter than Y_LABEL_CHARS, else by
// series_label and its unit; several series share "Value", with a unit only when the first drawn
// series is not an entry.
std::string y_label(const FigureContext& ctx, const SweepTarget& t, const std::vector<size_t>& drawn) {
  if (drawn.empty()) return {};
  const SeriesRef& ref = t.series[drawn[0]];
  const AnswerValue* v = find_answer_value(ctx.values, ref.name);
  const bool has_unit = v && !v->unit.empty() && v->unit != "1";
  if (t.series.size() == 1 || drawn.size() == 1) {
    std::string label = entry_label(ctx.values, ref);
    if (char_count(label) < Y_LABEL_CHARS) return label;
    return series_label(ref) + (has_unit ? " (" + v->unit + ")" : "");
  }
  if (!ref.is_entry() && has_unit) return "Value (" + v->unit + ")";
  return "Value";
}

}  // namespace

std::string series_label(const SeriesRef& ref) {
  if (!ref.index) return ref.name;
  // The stored index is zero-based and shown from 1, so index 0 reads "name[1]".
  return ref.name + "[" + std::to_string(*ref.index + 1) + "]";
}

std::string answer_label(const AnswerValues& values, std::string_view symbol) {
  const AnswerValue* v = find_answer_value(values, symbol);
  if (!v || v->meaning.empty()) return std::string(symbol);
  return v->meaning;
}

std::optional<std::string> answer_text(const AnswerValues& values, const std::optional<std::string>& symbol) {
  if (!symbol) return std::nullopt;
  const AnswerValue* v = find_answer_value(values, *symbol);
  if (!v) return std::nullopt;
  return value_short_text(v->value);
}

std::optional<FigureParts> sweep_plot(FigureBudget& budget, const FigureContext& ctx, const SweepTarget& t, size_t n) {
  if (t.series.empty() && !t.text_output) return std::nullopt;
  const double v = t.value;
  Sweep sweep(budget, ctx, t);
  if (t.style == SweepStyle::Stepping) {
    sweep.step_outward(n);
  } else {
    // At least 3 samples are asked for, whatever n is.
    const std::vector<double> samples = sweep_samples(t, std::max<size_t>(n, 3));
    // An interval that runs past the largest double has no drawable span: nothing is spent on it.
    if (!std::all_of(samples.begin(), samples.end(), [](double x) { return std::isfinite(x); })) return std::nullopt;
    sweep.pass(samples);
    sweep.refine();
  }
  std::vector<SweepPoint>& points = sweep.points;

  const size_t answers = sweep.answered();
  // Discrete inputs need 2 answered points and continuous ones 3, or no figure is made.
  if (answers < (t.integer || t.step ? 2u : 3u)) return std::nullopt;

  double ymin = INFINITY, ymax = -INFINITY, xmin = INFINITY, xmax = -INFINITY;
  bool any_y = false;
  std::vector<std::string> texts;
  for (const SweepPoint& p : points) {
    if (!p.answered()) continue;
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    for (const auto& y : p.values) {
      if (!y || std::isnan(*y)) continue;
      any_y = true;
      ymin = std::min(ymin, *y);
      ymax = std::max(ymax, *y);
    }
    if (p.text && std::find(texts.begin(), texts.end(), *p.text) == texts.end()) texts.push_back(*p.text);
  }
  // Flat when no number was found or the spread is within 1e-12 of the largest magnitude; 1000 and
  // 1000.0000000001 count as flat.
  const bool flat = !any_y || std::max(std::fabs(ymax), std::fabs(ymin)) * 1e-12 >= ymax - ymin;
  const bool banded = texts.size() >= 2 && texts.size() <= MAX_BAND_TEXTS;
  // Bands need 2 to MAX_BAND_TEXTS distinct texts; a figure is made only with bands or a line that
  // is not flat.
  if (!banded && flat) return std::nullopt;

  // Points outside the answered span are dropped, but the span widens to the entered value so its
  // marker stays on the axis.
  const double lo = std::min(xmin, v), hi = std::max(xmax, v);
  std::erase_if(points, [lo, hi](const SweepPoint& p) { return p.x < lo || p.x > hi; });

  LineChart chart;
  std::vector<size_t> drawn;  // the series drawn as lines, by index into the target's series
  if (!flat) {
    for (size_t i = 0; i < t.series.size(); ++i) {
      LineSeries s{series_label(t.series[i]), {}};
      size_t present = 0;
      for (const SweepPoint& p : points) {
        // Missing numbers become gaps rather than zeros; a series with fewer than two numbers is
        // not drawn, and drawn keeps the original index of each one that is.
        const std::optional<double>& y = p.values[i];
        s.points.push_back({y.has_value(), p.x, y.value_or(0.0)});
        present += y.has_value();
      }
      if (present < 2) continue;
      chart.series.push_back(std::move(s));
      drawn.push_back(i);
    }
  }
  if (banded) {
    // Every point gives a band edge; unanswered points carry no text.
    for (const SweepPoint& p : points) chart.bands.push_back({p.x, p.answered() ? p.text : std::nullopt});
  }
  std::optional<double> marked_y;
  // Only a chart that is not flat gets a marker, at the entered value and the first series'
  // entered number.
  if (!flat && !t.series.empty()) marked_y = output_number(ctx.values, t.series[0]);
  const std::string name = swept_input_name(t);
  const std::string units = unit_part(t.unit);
  const auto x_text = [&t](double x) { return swept_value_text(t, x); };
  chart.x_lo = lo;
  chart.x_hi = hi;
  chart.x_title = swept_axis_label(t);
  chart.y_title = y_label(ctx, t, drawn);
  chart.headline = ctx.headline;
  chart.discrete = t.integer || t.step.has_value();
  chart.log_x = t.style == SweepStyle::Decade;
  std::string y_text;
  if (marked_y) {
    chart.marker = {true, v, *marked_y};
    y_text = number_text(*marked_y, integer_answer(ctx.values, t.series[0]));
    // On an axis whose ticks need more than four digits to be told apart, the marked value (and
    // the headline's statement of it) is written with as many, or it would not say which point
    // of the axis is marked.
    const std::optional<AxisScale> value_axis = line_chart_axes(chart).y;
    // The value axis's tick digits set the precision, with 4 when there is no drawable value axis.
    const int digits = value_axis && drawable_axis(*value_axis) ? tick_digits(nice_ticks(*value_axis)) : 4;
    if (digits > 4 && !integer_answer(ctx.values, t.series[0])) {
      y_text = format_significant(*marked_y, digits);
      chart.headline = answer_headline(ctx.primary, ctx.values, ctx.series, WideValue{t.series[0], digits});
    }
    chart.marker_label = {{series_label(t.series[0]), y_text}, {name, x_text(v)}};
  } else {
    chart.marker_label = {{"your " + name, x_text(v)}};
  }

  std::string y_words;
  if (!flat && !t.series.empty()) {
    y_words = entry_label(ctx.values, t.series[0]);
  } else if (t.text_output) {
    y_words = answer_label(ctx.values, *t.text_output);
  }
  FigureParts parts;
  parts.title = capitalise_first(shorten_label(cut_meaning(y_words), TITLE_Y_CHARS)) + " as " +
                lower_first_word(shorten_label(t.label, TITLE_X_CHARS)) + " varies";
  parts.body = line_chart(chart);
  if (parts.body.empty()) return std::nullopt;

  std::string& caption = parts.caption;
  // The caption's range is the answered span xmin to xmax, which can be narrower than the chart's
  // lo to hi.
  caption = capitalise_first(cut_meaning(y_words)) + " as " + name + " runs from " + x_text(xmin) + " to " +
            x_text(xmax) + units + ", every other input as you entered it (" + std::to_string(answers) +
            " solutions).";
  const size_t unanswered = static_cast<size_t>(
      std::count_if(points.begin(), points.end(), [](const SweepPoint& p) { return !p.answered(); }));
  if (unanswered > 0) {
    caption += " Values in this range where the inputs admit no answer (" + std::to_string(unanswered) + " of " +
               std::to_string(points.size()) + ") are left out.";
  }
  // Too-costly values outside the drawn range are not mentioned.
  const size_t costly = static_cast<size_t>(std::count_if(sweep.too_costly.begin(), sweep.too_costly.end(),
                                                          [lo, hi](double x) { return x >= lo && x <= hi; }));
  if (costly > 0) {
    caption += " " + std::to_string(costly) + (costly == 1 ? " value" : " values") +
               " that would take too long to compute here " + (costly == 1 ? "is" : "are") + " left out.";
  }
  if (marked_y) {
    caption += " Marked: your " + name + " = " + x_text(v) + units + " gives " + series_label(t.series[0]) + " = " +
               y_text + ".";
  }
  if (banded) {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    caption += " Shaded by " + lower_first_word(answer_label(ctx.values, *t.text_output)) + ": " + joined + ".";
  }
  return parts;
}

}  // namespace veltra::figures
