// Genotypes in text inputs (AaBb, aaBb): the answer with one gene set to each of its three
// genotypes as bars, and a grid over the first gene of the first two genotype inputs.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "lib/utf8.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

// Draws up to two figures for answers whose text inputs hold genotypes: bars for the last such
// input, with each of its genes set in turn to its three genotypes, and a 3 by 3 grid over the
// first gene of the first two such inputs. genotype_inputs keeps each text input whose trimmed
// value parses by genes_of, and all of them must share the same gene letters. Each changed
// genotype is spliced into the entered text by with_gene and re-computed through the shared
// budget, while the entered genotype reuses the solved value. The bars are tried first, so the
// grid only gets the evaluations they leave.
constexpr size_t MIN_LETTERS = 2;
constexpr size_t MAX_LETTERS = 16;
constexpr uint64_t GRID_EVALUATIONS = 8;
constexpr size_t MIN_GRID_CELLS = 4;
constexpr size_t BARS_TITLE_CHARS = 50;
constexpr size_t GRID_TITLE_CHARS = 40;

struct GenotypeInput {
  std::string symbol;
  std::string text;                // trimmed
  std::vector<std::string> genes;  // letter pairs as written
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string trimmed(std::string_view text) {
  const std::vector<char32_t> cps = decode_code_points(text);
  size_t a = 0, b = cps.size();
  while (a < b && is_white_space(cps[a])) ++a;
  while (b > a && is_white_space(cps[b - 1])) --b;
  return encode_code_points(cps.data() + a, cps.data() + b);
}

// Pairs of one letter in either case: AaBb has the genes Aa and Bb.
std::optional<std::vector<std::string>> genes_of(const std::string& text) {
  // Lengths are counted in bytes, and any non-ASCII byte fails is_letter below, so only 1 to 8
  // ASCII letter pairs pass. For example, "AaBb" gives Aa and Bb, while "AaB" (odd length) and
  // "Ab" (letters differ) give nothing.
  if (text.size() < MIN_LETTERS || text.size() > MAX_LETTERS || text.size() % 2 != 0) return std::nullopt;
  std::vector<std::string> genes;
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!is_letter(text[i]) || !is_letter(text[i + 1]) || small(text[i]) != small(text[i + 1])) return std::nullopt;
    genes.push_back(text.substr(i, 2));
  }
  return genes;
}

// Dominant homozygote, heterozygote, recessive homozygote; the heterozygote keeps the order
// written (aA stays aA).
std::vector<std::string> three_genotypes(const std::string& pair) {
  const char a = pair[0], b = pair[1];
  // For example, "bB" gives BB, bB, bb and "bb" gives BB, Bb, bb. Every pair accepted by genes_of
  // equals exactly one of the three, which lets the bars and the grid reuse the solved value for
  // it.
  const std::string heterozygote = a == b ? std::string{capital(a), small(a)} : pair;
  return {std::string(2, capital(a)), heterozygote, std::string(2, small(a))};
}

std::string with_gene(const GenotypeInput& g, size_t gene, const std::string& genotype) {
  std::string out;
  // For example, AaBb with gene 1 set to bb gives Aabb; the other pairs keep their case as
  // written.
  for (size_t i = 0; i < g.genes.size(); ++i) out += i == gene ? genotype : g.genes[i];
  return out;
}

std::string gene_letters(const GenotypeInput& g) {
  std::string out;
  // These are the lower-case first letters in order: AaBb and aabb both give "ab", so they count
  // as the same genes.
  for (const std::string& pair : g.genes) out.push_back(small(pair[0]));
  return out;
}

std::vector<GenotypeInput> genotype_inputs(const FigureContext& ctx) {
  std::vector<GenotypeInput> out;
  for (const auto& entry : ctx.entered) {
    // Not a structured binding: clang 14, which builds the fuzz targets, cannot capture one.
    const auto& name = entry.first;
    const auto& value = entry.second;
    auto fi = std::find_if(ctx.inputs.begin(), ctx.inputs.end(), [&name](const FigureInput& f) { return f.name == name; });
    // Only entries named by a declared input of type text are read; any other entry is skipped.
    if (fi == ctx.inputs.end() || fi->type != "text") continue;
    const std::optional<std::string> text = input_value_text(value);
    if (!text) continue;
    std::string t = trimmed(*text);
    if (std::optional<std::vector<std::string>> genes = genes_of(t)) out.push_back({name, std::move(t), std::move(*genes)});
  }
  return out;
}

std::string value_text(const std::optional<double>& v) { return v ? sig4(*v) : ""; }

}  // namespace

std::vector<FigureParts> genotype_figure(const FigureContext& ctx, FigureBudget& budget) {
  std::vector<FigureParts> out;
  if (ctx.series.empty()) return out;
  const std::vector<GenotypeInput> inputs = genotype_inputs(ctx);
  // Both figures need at least two genotype inputs whose gene letters are all identical; otherwise
  // no figure is made.
  if (inputs.size() < 2) return out;
  const std::string letters = gene_letters(inputs[0]);
  for (const GenotypeInput& g : inputs) {
    if (gene_letters(g) != letters) return out;
  }
  const SeriesRef& main = ctx.series[0];
  const std::optional<double> solved = output_number(ctx.values, main);
  const std::string value_label = entry_label(ctx.values, main);
  const std::string meaning = cut_meaning(value_label);
  const std::string name = series_label(main);
  auto evaluate = [&](const RequestInputs& inputs) -> std::optional<double> {
    std::optional<ComputeResult> r = budgeted_compute(budget, inputs);
    if (!r) return std::nullopt;
    // There is no value when the budget gives no compute result or when output_number finds no
    // number for the main series.
    return output_number(collect_answer_values(*budget.model, budget.key, *r), main);
  };

  const GenotypeInput& z = inputs.back();
  // Exactly one of each gene's three genotypes is the entered one, so the bars take two computes
  // per gene. With fewer evaluations left the bars are skipped, but the grid below may still run.
  if (figure_evaluations_left(budget) >= 2 * z.genes.size()) {
    std::vector<std::string> categories;
    std::vector<size_t> highlights;
    BarSeries bars;
    for (size_t gene = 0; gene < z.genes.size(); ++gene) {
      for (const std::string& v : three_genotypes(z.genes[gene])) {
        if (v == z.genes[gene]) {
          highlights.push_back(categories.size());
          bars.values.push_back(solved);
        } else {
          bars.values.push_back(evaluate(with_input_text(ctx.entered, z.symbol, with_gene(z, gene, v))));
        }
        categories.push_back(v);
      }
    }
    const size_t present = static_cast<size_t>(
        std::count_if(bars.values.begin(), bars.values.end(), [](const std::optional<double>& v) { return v.has_value(); }));
    // At least two bars must hold a value, since the entered one alone compares nothing.
    if (present > 1) {
      FigureParts parts;
      parts.body = bar_chart(categories, {bars}, highlights, "Genotype of one gene of " + z.symbol, value_label,
                             ctx.headline);
      parts.title = shorten_label(capitalise_first(meaning), BARS_TITLE_CHARS) + " for each genotype of each gene of " +
                    z.symbol;
      parts.caption = "Each bar: " + lower_first_word(meaning) + " with one gene of " + z.symbol +
                      " changed to the genotype under it, every other gene and input as you entered them. "
                      "Highlighted: your " +
                      z.symbol + " = " + z.text + ", which gives " + name + " = " + value_text(solved) + ".";
      if (!parts.body.empty()) out.push_back(std::move(parts));
    }
  }

  // The grid needs eight evaluations: nine cells less the entered one, which reuses the solved
  // value.
  if (figure_evaluations_left(budget) < GRID_EVALUATIONS) return out;
  const GenotypeInput& x = inputs[0];
  const GenotypeInput& y = inputs[1];
  const std::vector<std::string> rows = three_genotypes(x.genes[0]), columns = three_genotypes(y.genes[0]);
  std::vector<std::vector<double>> grid(3, std::vector<double>(3, NAN));
  size_t finite = 0;
  for (size_t r = 0; r < 3; ++r) {
    for (size_t c = 0; c < 3; ++c) {
      std::optional<double> v;
      if (rows[r] == x.genes[0] && columns[c] == y.genes[0]) {
        v = solved;
      } else {
        v = evaluate(with_input_text(with_input_text(ctx.entered, x.symbol, with_gene(x, 0, rows[r])), y.symbol,
                                     with_gene(y, 0, columns[c])));
      }
      // Cells without a value stay NaN. Only finite values count toward MIN_GRID_CELLS, so an
      // infinite result is stored but not counted.
      if (v) grid[r][c] = *v;
      finite += std::isfinite(grid[r][c]);
    }
  }
  if (finite < MIN_GRID_CELLS) return out;
  std::vector<std::string> row_labels, column_labels;
  for (const std::string& g : rows) row_labels.push_back(x.symbol + " " + g);
  for (const std::string& g : columns) column_labels.push_back(y.symbol + " " + g);
  FigureParts parts;
  parts.body = signed_cell_grid(grid, row_labels, column_labels, ctx.headline);
  parts.title = shorten_label(capitalise_first(meaning), GRID_TITLE_CHARS) +
                " for every genotype of the first gene of " + x.symbol + " and " + y.symbol;
  parts.caption = "Each cell: " + lower_first_word(meaning) + " with the first gene of " + x.symbol +
                  " (row) and of " + y.symbol + " (column) as labelled, every other gene and input as you entered them (your " +
                  x.symbol + " = " + x.text + ", " + y.symbol + " = " + y.text + "; " + name + " = " + value_text(solved) +
                  ").";
  out.push_back(std::move(parts));
  return out;
}

}  // namespace veltra::figures
