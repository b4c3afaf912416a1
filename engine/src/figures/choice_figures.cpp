// The answer for every choice of a choice or boolean input, and a matrix answer as a grid of
// signed cells.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "lib/utf8.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

constexpr size_t MIN_CHOICES = 2;
constexpr size_t MAX_CHOICES = 12;
constexpr size_t MEANING_CHARS = 50;
constexpr size_t TITLE_VALUE_CHARS = 60;
constexpr size_t MIN_MATRIX_CELLS = 2;

// Trimmed of white space and in lower case, as a choice is matched.
std::string folded(std::string_view text) {
  const std::vector<char32_t> cps = decode_code_points(text);
  // Trimming works on decoded code points, so white space written in several bytes is trimmed like
  // ASCII spaces.
  size_t a = 0, b = cps.size();
  while (a < b && is_white_space(cps[a])) ++a;
  while (b > a && is_white_space(cps[b - 1])) --b;
  std::string out;
  for (size_t i = a; i < b; ++i) append_char_lower(out, cps[i]);
  return out;
}

// Builds items such as "A: 3; B: no answer". The caller passes a count no larger than either
// vector.
std::string choice_value_items(const std::vector<std::string>& choices, const std::vector<std::optional<double>>& values,
                               size_t count, bool whole) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += (i ? "; " : "") + choices[i] + ": " + (values[i] ? number_text(*values[i], whole) : "no answer");
  }
  return out;
}

// At least two values, and they are not all the same.
bool values_differ(const std::vector<std::optional<double>>& values) {
  double lo = INFINITY, hi = -INFINITY;
  size_t present = 0;
  for (const std::optional<double>& v : values) {
    if (!v) continue;
    ++present;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
  }
  // The tolerance is relative to the larger magnitude. Equal values, including two zeros, give hi
  // - lo = 0, which is not greater than the tolerance, so they do not count as differing.
  return present >= 2 && hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo));
}

}  // namespace

// Tries each entered input in order and returns the figure for the first that qualifies. That
// input must be a boolean or a choice with 2 to 12 options, have enough evaluations left, and give
// values that differ. Only n - 1 evaluations are required, because the entered choice reuses the
// answer already computed.
std::optional<FigureParts> choice_bars_figure(FigureBudget& budget, const FigureContext& ctx) {
  if (ctx.series.empty()) return std::nullopt;
  const SeriesRef& main = ctx.series[0];
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_input(ctx.inputs, name);
    if (!fi || (fi->type != "boolean" && fi->type != "choice")) continue;
    const std::vector<std::string>& choices = fi->choice_texts;
    const size_t n = choices.size();
    if (n < MIN_CHOICES || n > MAX_CHOICES || figure_evaluations_left(budget) < n - 1) continue;

    const std::string entered = folded(input_value_text(value).value_or(""));
    std::optional<size_t> chosen;
    // Choices are matched after folding, and the first match wins. If the entered text matches
    // none, chosen stays empty and all n choices are recomputed.
    for (size_t i = 0; i < n && !chosen; ++i) {
      if (folded(choices[i]) == entered) chosen = i;
    }
    std::vector<std::optional<double>> values;
    for (size_t i = 0; i < n; ++i) {
      // Comparing against the optional is true only when chosen holds i.
      if (i == chosen) {
        values.push_back(output_number(ctx.values, main));
        continue;
      }
      // A failed or unbudgeted compute leaves this choice without an answer instead of dropping
      // the figure.
      std::optional<ComputeResult> r = budgeted_compute(budget, with_input_text(ctx.entered, name, choices[i]));
      values.push_back(r ? output_number(collect_answer_values(*budget.model, budget.key, *r), main) : std::nullopt);
    }
    if (!values_differ(values)) continue;

    const std::string y_label = entry_label(ctx.values, main);
    const std::string meaning = shorten_label(fi->display_name(), MEANING_CHARS);
    FigureParts parts;
    parts.body = bar_chart_highlighted(choices, {BarSeries{"", values}}, chosen, capitalise_first(meaning), y_label,
                                       ctx.headline);
    // An empty body means the bar chart drew nothing for these values, so the next input is tried.
    if (parts.body.empty()) continue;
    parts.title = shorten_label(cut_meaning(y_label), TITLE_VALUE_CHARS) + " for each choice of " +
                  lower_first_word(meaning);
    parts.caption = capitalise_first(cut_meaning(y_label)) + " for every choice of " + name +
                    ", every other input as you entered it (highlighted: your choice). " +
                    choice_value_items(choices, values, std::min(choices.size(), values.size()),
                                       integer_answer(ctx.values, main)) +
                    ".";
    return parts;
  }
  return std::nullopt;
}

std::optional<FigureParts> matrix_heat_map_figure(const FigureContext& ctx) {
  for (const AnswerValue& v : ctx.values) {
    // Answers whose names contain "edge" are never drawn as a grid.
    if (v.name.find("edge") != std::string::npos) continue;
    std::optional<std::vector<std::vector<double>>> rows = json_matrix(v.value);
    // Grids of fewer than two cells are skipped. Rows and columns are then labelled from 1.
    if (!rows || rows->size() * (*rows)[0].size() < MIN_MATRIX_CELLS) continue;
    const size_t r = rows->size(), c = (*rows)[0].size();
    std::vector<std::string> row_labels, column_labels;
    for (size_t i = 1; i <= r; ++i) row_labels.push_back(std::to_string(i));
    for (size_t k = 1; k <= c; ++k) column_labels.push_back(std::to_string(k));
    FigureParts parts;
    parts.body = signed_cell_grid(*rows, row_labels, column_labels, ctx.headline);
    parts.title = shorten_label(computed_phrase(v.meaning.empty() ? v.name : v.meaning), TITLE_VALUE_CHARS) + " (" +
                  std::to_string(r) + " x " + std::to_string(c) + ")";
    parts.caption = "Each cell is one entry of " + v.name + " for your inputs (row by row; shade by size and sign).";
    return parts;
  }
  return std::nullopt;
}

}  // namespace veltra::figures
