// Figures of text inputs: how far each letter moved between a text input and a text answer of
// the same letters (a shift cipher), the answer for growing prefixes of one word input, and a
// grid of prefixes of two.
#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "figures/detail.h"
#include "lib/utf8.h"

namespace veltra::figures {

namespace {

constexpr size_t MIN_SHIFT_LETTERS = 2;
// Inputs of 2 to 400 ASCII letters are considered, and at most 40 of their letters get bars.
constexpr size_t MAX_TEXT_LETTERS = 400;
constexpr size_t MAX_SHIFT_BARS = 40;
constexpr size_t MIN_WORD_CHARS = 3;
// Word inputs run from 3 to 400 code points; at most 2 are used, and two of them give a heat map.
constexpr size_t MAX_WORD_CHARS = 400;
constexpr size_t MAX_WORD_INPUTS = 2;
// A prefix plot evaluates at most 40 lengths; a heat map's side holds 3 to 10 lengths.
constexpr uint64_t MAX_PREFIXES = 40;
constexpr size_t MIN_PREFIX_POINTS = 3;
constexpr size_t MIN_SIDE = 3;
constexpr size_t MAX_SIDE = 10;
constexpr size_t MIN_PREFIX_CELLS = 4;
constexpr size_t PREFIX_LABEL_CHARS = 6;
constexpr size_t TITLE_CHARS = 50;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Case-insensitive position from 0 to 25; it is only called on ASCII letters.
int alphabet_position(char c) { return (c >= 'a' ? c - 'a' : c - 'A'); }

std::string ascii_letters(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Digits, spaces, punctuation and every byte of a multi-byte UTF-8 character are dropped, so
    // positions pair only ASCII letters.
    if (is_ascii_letter(c)) out.push_back(c);
  }
  return out;
}

struct WordInput {
  std::string name;
  std::string text;
};

// A text input of 3 to 400 characters, each a letter of any script or a space.
bool is_word(std::string_view text) {
  const std::vector<char32_t> cps = decode_code_points(text);
  // Counts code points, not bytes, so a word in another script is measured by its characters.
  if (cps.size() < MIN_WORD_CHARS || cps.size() > MAX_WORD_CHARS) return false;
  return std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c == U' ' || u_isalpha(static_cast<UChar32>(c)); });
}

// Yields the word inputs in entered order, at most `limit` of them.
class WordInputs {
 public:
  WordInputs(const FigureContext& ctx, size_t limit) : ctx_(ctx), limit_(limit) {}

  // at_ resumes where the previous call stopped and given_ counts the words already yielded, so
  // successive calls return successive word inputs until the limit is reached.
  std::optional<WordInput> next_word_input() {
    while (given_ < limit_ && at_ < ctx_.entered.size()) {
      const auto& [name, value] = ctx_.entered[at_++];
      const FigureInput* fi = find_input(ctx_.inputs, name);
      if (!fi || fi->type != "text") continue;
      std::optional<std::string> text = input_value_text(value);
      if (!text || !is_word(*text)) continue;
      ++given_;
      return WordInput{name, std::move(*text)};
    }
    return std::nullopt;
  }

 private:
  const FigureContext& ctx_;
  size_t limit_;
  size_t at_ = 0;
  size_t given_ = 0;
};

std::string prefix(const std::vector<char32_t>& cps, size_t length) {
  return encode_code_points(cps.data(), cps.data() + std::min(length, cps.size()));
}

std::vector<std::string> prefix_labels(const std::vector<size_t>& lengths, const std::vector<char32_t>& cps) {
  std::vector<std::string> out;
  for (size_t l : lengths) out.push_back(tail_label(prefix(cps, l), PREFIX_LABEL_CHARS));
  return out;
}

// Gives nothing when the evaluation is not made or the answer lacks a number for main.
std::optional<double> main_value(FigureBudget& budget, const SeriesRef& main, const RequestInputs& inputs) {
  std::optional<ComputeResult> r = budgeted_compute(budget, inputs);
  if (!r) return std::nullopt;
  return output_number(collect_answer_values(*budget.model, budget.key, *r), main);
}

std::optional<FigureParts> prefix_plot(FigureBudget& budget, const FigureContext& ctx, const WordInput& w) {
  const SeriesRef& main = ctx.series[0];
  const std::vector<char32_t> cps = decode_code_points(w.text);
  const size_t n = cps.size();
  // The lengths always end at n, so the full input is among them; its point reuses the answer
  // already computed instead of spending an evaluation.
  const std::vector<size_t> lengths =
      pick_indices(n, static_cast<size_t>(std::min(figure_evaluations_left(budget), MAX_PREFIXES)));
  LineSeries series;
  double lo = INFINITY, hi = -INFINITY;
  size_t present = 0;
  std::optional<double> whole;
  for (size_t l : lengths) {
    const std::optional<double> v = l == n ? output_number(ctx.values, main)
                                           : main_value(budget, main, with_input_text(ctx.entered, w.name, prefix(cps, l)));
    if (l == n) whole = v;
    // A missing value stays as an absent point at its length, so the x positions keep their
    // spacing.
    series.points.push_back({v.has_value(), static_cast<double>(l), v.value_or(0.0)});
    if (!v) continue;
    ++present;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
  }
  // Needs 3 values, the full input's value, and a spread above 1e-12 of the larger magnitude; a
  // flat line is not drawn.
  if (present < MIN_PREFIX_POINTS || !whole || !(hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo))))
    return std::nullopt;
  const std::string y_label = entry_label(ctx.values, main);
  LineChart chart;
  chart.series.push_back(std::move(series));
  chart.x_lo = 1.0;
  chart.x_hi = static_cast<double>(n);
  chart.x_title = "Length of the prefix of " + w.name;
  chart.y_title = y_label;
  chart.marker = {true, static_cast<double>(n), *whole};
  chart.marker_label = {{"your full input", ""}};
  chart.headline = ctx.headline;
  chart.discrete = true;
  FigureParts parts;
  parts.body = line_chart(chart);
  if (parts.body.empty()) return std::nullopt;
  parts.title = shorten_label(cut_meaning(y_label), TITLE_CHARS) + " for growing prefixes of " + w.name;
  parts.caption = capitalise_first(cut_meaning(y_label)) + " for the first 1, 2, ... letters of " + w.name +
                  "; the last point is your full input (" + series_label(main) + " = " +
                  number_text(*whole, integer_answer(ctx.values, main)) + ").";
  return parts;
}

std::optional<FigureParts> prefix_heat_map(FigureBudget& budget, const FigureContext& ctx, const WordInput& w1,
                                           const WordInput& w2) {
  const SeriesRef& main = ctx.series[0];
  // The side is the whole square root of the evaluations left, so side² cells fit the budget: 50
  // left gives 7, a 7 × 7 grid of 48 evaluations plus the full-input cell, which costs none.
  const size_t s = static_cast<size_t>(std::sqrt(static_cast<double>(figure_evaluations_left(budget))));
  if (s < MIN_SIDE) return std::nullopt;
  const size_t side = std::min(s, MAX_SIDE);
  const std::vector<char32_t> t1 = decode_code_points(w1.text), t2 = decode_code_points(w2.text);
  const size_t p = t1.size(), q = t2.size();
  const std::vector<size_t> row_lengths = pick_indices(p, side), column_lengths = pick_indices(q, side);
  // Cells start as NaN, so any cell without a value stays out of the finite count.
  std::vector<std::vector<double>> grid(row_lengths.size(), std::vector<double>(column_lengths.size(), NAN));
  size_t finite = 0;
  for (size_t i = 0; i < row_lengths.size(); ++i) {
    for (size_t k = 0; k < column_lengths.size(); ++k) {
      const size_t a = row_lengths[i], b = column_lengths[k];
      const std::optional<double> v =
          a == p && b == q ? output_number(ctx.values, main)
                           : main_value(budget, main,
                                        with_input_text(with_input_text(ctx.entered, w1.name, prefix(t1, a)), w2.name,
                                                        prefix(t2, b)));
      if (v) grid[i][k] = *v;
      finite += std::isfinite(grid[i][k]);
    }
  }
  if (finite < MIN_PREFIX_CELLS) return std::nullopt;
  const std::string y_label = entry_label(ctx.values, main);
  FigureParts parts;
  parts.body = signed_cell_grid(grid, prefix_labels(row_lengths, t1), prefix_labels(column_lengths, t2), ctx.headline);
  parts.title = shorten_label(cut_meaning(y_label), TITLE_CHARS) + " for the prefixes of " + w1.name + " and " + w2.name;
  parts.caption = "Each cell: " + lower_first_word(cut_meaning(y_label)) + " for the first letters of " + w1.name +
                  " (row, its last letters shown) and of " + w2.name +
                  " (column); the bottom-right cell is your full input.";
  return parts;
}

}  // namespace

// Gives 1-based prefix lengths that, for n ≥ 1, always end at n. All lengths when count ≥ n;
// otherwise spread evenly from 1 to n, e.g. n = 10 and count = 4 give 1, 4, 7, 10. A count of 0 or
// 1 gives just n.
std::vector<size_t> pick_indices(size_t n, size_t count) {
  std::vector<size_t> out;
  if (count >= n) {
    for (size_t i = 1; i <= n; ++i) out.push_back(i);
    return out;
  }
  if (count <= 1) return {n};
  for (size_t k = 0; k < count; ++k) {
    const size_t l = k * (n - 1) / (count - 1) + 1;
    if (out.empty() || out.back() != l) out.push_back(l);
  }
  return out;
}

std::optional<FigureParts> alphabet_shift_figure(const FigureContext& ctx) {
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_input(ctx.inputs, name);
    if (!fi || fi->type != "text") continue;
    const std::optional<std::string> text = input_value_text(value);
    // A text input whose value has no text ends the search with no figure rather than trying later
    // inputs.
    if (!text) return std::nullopt;
    const std::string in = ascii_letters(*text);
    if (in.size() < MIN_SHIFT_LETTERS || in.size() > MAX_TEXT_LETTERS) continue;
    for (const AnswerValue& v : ctx.values) {
      const std::string* s = v.value.if_string();
      if (!s) continue;
      const std::string out = ascii_letters(*s);
      // Only an answer string with as many ASCII letters as the input is paired with it, letter by
      // letter.
      if (out.size() != in.size()) continue;
      std::vector<std::string> categories;
      BarSeries shifts;
      for (size_t i = 0; i < in.size() && categories.size() < MAX_SHIFT_BARS; ++i) {
        // Each bar is labelled by its two letters, input first, then output.
        categories.push_back(std::string{in[i], out[i]});
        // Shift modulo 26 with case ignored: 'a' to 'd' gives 3, and 'x' to 'a' gives (0 - 23 +
        // 26) % 26 = 3.
        shifts.values.push_back(static_cast<double>((alphabet_position(out[i]) - alphabet_position(in[i]) + 26) % 26));
      }
      if (categories.size() < 2) continue;
      FigureParts parts;
      parts.body = bar_chart(categories, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet", ctx.headline);
      parts.title = "How far each letter of " + name + " moves";
      parts.caption = "For each letter of " + name + " and the same position of " + v.name +
                      ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                      (in.size() > MAX_SHIFT_BARS ? " (first 40 letters)" : "") + ".";
      return parts;
    }
  }
  return std::nullopt;
}

std::optional<FigureParts> prefix_figure(FigureBudget& budget, const FigureContext& ctx) {
  // One word input gives a line over prefix lengths; a second one gives a grid of prefix pairs
  // instead.
  if (ctx.series.empty()) return std::nullopt;
  WordInputs words(ctx, MAX_WORD_INPUTS);
  const std::optional<WordInput> first = words.next_word_input();
  if (!first) return std::nullopt;
  const std::optional<WordInput> second = words.next_word_input();
  if (!second) return prefix_plot(budget, ctx, *first);
  return prefix_heat_map(budget, ctx, *first, *second);
}

}  // namespace veltra::figures
