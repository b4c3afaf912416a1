// A short text answer (a region, a mode, a verdict) mapped over a grid of two inputs around the
// values entered: one re-computation per cell, coloured by the text it gives.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

constexpr size_t MAX_SIDE = 11;
constexpr size_t MIN_SIDE = 5;
constexpr uint64_t MAX_CELLS = 121;
constexpr uint64_t SMALL_GRID_CELLS = 25;
constexpr size_t MAX_TEXTS = 4;
constexpr size_t MIN_CELLS = 8;
constexpr size_t TITLE_CHARS = 50;

constexpr const char* CELL_CLASSES[] = {"veltra-b", "veltra-b2", "veltra-b3", "veltra-b4"};

struct Cell {
  size_t x;
  size_t y;
  size_t text;  // index into the distinct texts
};

// Padded like the charts' axes, widened first when the values do not span anything.
AxisScale grid_axis(const std::vector<double>& values, bool vertical) {
  double lo = values.front(), hi = values.back();
  widen_degenerate(lo, hi);
  add_margin(lo, hi);
  return vertical ? y_axis(lo, hi, false) : x_axis(lo, hi, false);
}

// The data edges of the cell around values[i]: halfway to each neighbour; the outer cells reach
// as far beyond their value as the gap next to them. A single value spans the axis' data range.
std::pair<double, double> cell_edges(const std::vector<double>& values, size_t i) {
  if (values.size() == 1) {
    double lo = values[0], hi = values[0];
    widen_degenerate(lo, hi);
    return {lo, hi};
  }
  const double before = i > 0 ? (values[i - 1] + values[i]) / 2.0 : values[0] - (values[1] - values[0]) / 2.0;
  const size_t last = values.size() - 1;
  const double after = i < last ? (values[i] + values[i + 1]) / 2.0
                                : values[last] + (values[last] - values[last - 1]) / 2.0;
  return {before, after};
}

}  // namespace

std::optional<FigureParts> heat_map_figure(FigureBudget& budget, const FigureContext& ctx, const SweepTarget& a,
                                           const SweepTarget& b) {
  const uint64_t left = figure_evaluations_left(budget);
  const uint64_t cells_afforded =
      std::min(MAX_CELLS, std::max(std::min(left, SMALL_GRID_CELLS), 6 * left / 10));
  const size_t side = static_cast<size_t>(std::sqrt(static_cast<double>(cells_afforded)));
  if (side < MIN_SIDE) return std::nullopt;
  const size_t m = std::min(side, MAX_SIDE);
  const std::vector<double> xs = pick_evenly(sweep_samples(a, m - 1), m);
  const std::vector<double> ys = pick_evenly(sweep_samples(b, m - 1), m);
  if (xs.empty() || ys.empty()) return std::nullopt;
  // An interval that runs past the largest double has no drawable span: nothing is spent on it.
  const auto finite = [](double v) { return std::isfinite(v); };
  if (!std::all_of(xs.begin(), xs.end(), finite) || !std::all_of(ys.begin(), ys.end(), finite)) return std::nullopt;

  std::vector<std::string> texts;
  std::vector<Cell> cells;
  for (size_t j = 0; j < ys.size(); ++j) {
    for (size_t i = 0; i < xs.size(); ++i) {
      std::optional<ComputeResult> r =
          budgeted_compute(budget, with_swept_value(with_swept_value(ctx.entered, a, xs[i]), b, ys[j]));
      if (!r) continue;
      const std::optional<std::string> text =
          answer_text(collect_answer_values(*budget.model, budget.key, *r), a.text_output);
      if (!text) continue;
      auto it = std::find(texts.begin(), texts.end(), *text);
      if (it == texts.end()) {
        // A fifth category ends the map at once rather than finishing a grid that is not drawn.
        if (texts.size() == MAX_TEXTS) return std::nullopt;
        it = texts.insert(texts.end(), *text);
      }
      cells.push_back({i, j, static_cast<size_t>(it - texts.begin())});
    }
  }
  if (texts.size() < 2 || cells.size() < MIN_CELLS) return std::nullopt;

  const AxisScale x = grid_axis(xs, false), y = grid_axis(ys, true);
  if (!drawable_axis(x) || !drawable_axis(y)) return std::nullopt;
  FigureParts parts;
  std::string& body = parts.body;
  for (const Cell& c : cells) {
    const auto [x_lo, x_hi] = cell_edges(xs, c.x);
    const auto [y_lo, y_hi] = cell_edges(ys, c.y);
    const double left_px = std::max(96.0, axis_pixel(x, x_lo)), right_px = std::min(504.0, axis_pixel(x, x_hi));
    const double top_px = std::max(44.0, axis_pixel(y, y_hi)), bottom_px = std::min(278.0, axis_pixel(y, y_lo));
    if (!(right_px > left_px) || !(bottom_px > top_px)) continue;
    body += std::string(R"(<rect class=")") + CELL_CLASSES[c.text] + R"(" x=")" + coord_text(left_px) + R"(" y=")" +
            coord_text(top_px) + R"(" width=")" + coord_text(right_px - left_px) + R"(" height=")" +
            coord_text(bottom_px - top_px) + R"("/>)";
  }
  TextLayout layout = draw_axes(body, x, y, swept_axis_label(a), swept_axis_label(b), ctx.headline);
  const std::string px = coord_text(axis_pixel(x, a.value)), py = coord_text(axis_pixel(y, b.value));
  body += R"(<circle class="veltra-k" cx=")" + px + R"(" cy=")" + py + R"(" r="8"/><circle class="veltra-m" cx=")" +
          px + R"(" cy=")" + py + R"(" r="4"/>)";
  std::vector<LegendEntry> legend;
  for (size_t k = 0; k < texts.size(); ++k) legend.push_back({texts[k], CELL_CLASSES[k]});
  draw_legend(body, legend, layout);

  const std::string label = capitalise_first(answer_label(ctx.values, a.text_output.value_or("")));
  parts.title = shorten_label(label, TITLE_CHARS) + " over " + swept_input_name(a) + " and " + swept_input_name(b);
  parts.caption = label + " for " + std::to_string(cells.size()) + " of " + std::to_string(xs.size()) + " x " +
                  std::to_string(ys.size()) + " combinations of " + swept_input_name(a) + " and " +
                  swept_input_name(b) +
                  " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                  answer_text(ctx.values, a.text_output).value_or("") + ". Blank cells admit no answer.";
  return parts;
}

}  // namespace veltra::figures
