// The truth table of boolean material in text inputs: the answer for every assignment of an
// assignment list (A=1, B=0), or the value of every formula (A and not B) as the capability
// judges it, each row one re-computation with the text rewritten.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

// Builds a truth-table figure from text inputs that hold boolean material. truth_table_figure
// picks the answer value to tabulate, then hands the first text input that parses as an assignment
// list to assignment_table; only when none parses does formula_table read up to three formulas.
// Each row rewrites the input text and re-computes through TableRun::evaluate, which draws on the
// shared FigureBudget, so each table checks the evaluations left against its row count before
// spending any. table_body turns the columns into rows or a Karnaugh map, and title and caption
// are composed from the same counts.
constexpr size_t MAX_FORMULA_INPUTS = 3;
// A formula table with more distinct variables than this is refused; six variables already give 64
// rows, each one re-computation per column.
constexpr size_t MAX_VARIABLES = 6;
// Only the last column reaches karnaugh_map, so in map form formula columns are dropped and only
// the final answer is shown.
constexpr size_t MAP_VARIABLES = 5;  // from here on the table is a Karnaugh map
// Character limits for the shortened variable names, formula symbols and entered text in titles
// and captions.
constexpr size_t ASSIGNMENT_TITLE_CHARS = 40;
constexpr size_t FORMULA_TITLE_CHARS = 30;
constexpr size_t CAPTION_TEXT_CHARS = 40;

// symbol is the input's name as keyed in ctx.entered; text is its display text from
// input_value_text.
struct TextInput {
  std::string symbol;
  std::string text;
};

// A boolean reads 1 or 0; a finite number reads as itself.
std::optional<double> usable(const JsonValue& v) {
  if (std::optional<bool> b = v.if_bool()) return *b ? 1.0 : 0.0;
  return finite_json_number(v);
}

// Nothing when the symbol has no answer value or its value is neither a boolean nor a finite
// number.
std::optional<double> value_of(const AnswerValues& values, std::string_view symbol) {
  const AnswerValue* v = find_answer_value(values, symbol);
  return v ? usable(v->value) : std::nullopt;
}

bool is_ascii_capital(char c) { return c >= 'A' && c <= 'Z'; }

// Only ASCII letters change, byte by byte, so multibyte UTF-8 sequences pass through untouched;
// uppered below works the same way.
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (is_ascii_capital(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string uppered(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Anything other than true, t or 1 in any letter case, including yes or an empty value, reads as
// false.
bool reads_true(std::string_view value) {
  const std::string v = lowered(value);
  return v == "true" || v == "t" || v == "1";
}

// The value written for a bit in the style of the value it replaces: 0/1, t/f or true/false,
// in the same letter case.
std::string value_like(std::string_view old, bool bit) {
  // Examples: old TRUE with bit 0 gives FALSE, True gives False, F with bit 1 gives T. An empty
  // old value passes all_of vacuously and returns upper case before front is read.
  const std::string low = lowered(old);
  std::string out = low == "0" || low == "1" ? (bit ? "1" : "0")
                    : low == "t" || low == "f" ? (bit ? "t" : "f")
                                               : (bit ? "true" : "false");
  if (std::all_of(old.begin(), old.end(), is_ascii_capital)) return uppered(out);
  if (is_ascii_capital(old.front())) return capitalise_first(out);
  return out;
}

// The separator goes only between names; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names, std::string_view sep) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : std::string(sep)) + n;
  return out;
}

// Variable k is bit n-1-k of the row, so the first variable is the most significant. Example n =
// 3, row 5 (binary 101): k = 0 gives 1, k = 1 gives 0, k = 2 gives 1.
size_t bit_of(size_t row, size_t k, size_t n) { return (row >> (n - 1 - k)) & 1; }

// What every row of a table needs: the context, and the budget its re-computations draw on.
struct TableRun {
  // Both members are references, so a TableRun must not outlive the context and budget it was
  // built from.
  const FigureContext& ctx;
  FigureBudget& budget;

  // One row's re-computation; nothing when refused or when the answer is not usable.
  std::optional<double> evaluate(const RequestInputs& inputs, std::string_view symbol) {
    // A refused or failed computation yields nothing; otherwise the answer values are collected
    // from the result with the budget's model and key.
    std::optional<ComputeResult> r = budgeted_compute(budget, inputs);
    if (!r) return std::nullopt;
    return value_of(collect_answer_values(*budget.model, budget.key, *r), symbol);
  }
};

// The entered inputs declared "text" that have a text, in request order.
std::vector<TextInput> text_inputs(const FigureContext& ctx) {
  std::vector<TextInput> out;
  // Entries not declared in ctx.inputs, declared as any type but text, or holding a JSON value
  // other than a boolean or string are skipped.
  for (const auto& entry : ctx.entered) {
    // Not a structured binding: clang 14, which builds the fuzz targets, cannot capture one.
    const auto& name = entry.first;
    const auto& value = entry.second;
    auto fi = std::find_if(ctx.inputs.begin(), ctx.inputs.end(), [&name](const FigureInput& f) { return f.name == name; });
    if (fi == ctx.inputs.end() || fi->type != "text") continue;
    if (std::optional<std::string> text = input_value_text(value)) out.push_back({name, *text});
  }
  return out;
}

std::string answer_label_of(const AnswerValues& values, const std::string& symbol) {
  const AnswerValue* v = find_answer_value(values, symbol);
  return v && !v->meaning.empty() ? v->meaning : symbol;
}

// ring is a row index in bit_of order, so the same index marks a row or a map cell.
std::string table_body(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                       std::optional<size_t> ring, const std::string& headline) {
  if (variables.size() < MAP_VARIABLES) return karnaugh_rows(variables, columns, ring, headline);
  return karnaugh_map(variables, columns.back().cells, ring, headline);
}

std::optional<FigureParts> assignment_table(TableRun& run, const TextInput& s, const std::vector<AssignmentItem>& items,
                                            const std::string& a) {
  const FigureContext& ctx = run.ctx;
  const size_t n = items.size();
  // rows is 2 to the n. Only rows - 1 evaluations are needed, because the row matching the entered
  // values reuses the already solved answer.
  const size_t rows = size_t{1} << n;
  if (figure_evaluations_left(run.budget) < rows - 1) return std::nullopt;
  std::vector<std::string> variables;
  size_t entered = 0;
  // entered is built most significant bit first, like bit_of: A=1, B=0, C=1 gives row 5.
  for (const AssignmentItem& item : items) {
    variables.push_back(item.name);
    entered = 2 * entered + (reads_true(std::string_view(s.text).substr(item.value_start,
                                                                        item.value_end - item.value_start))
                                 ? 1
                                 : 0);
  }
  const std::optional<double> solved = value_of(ctx.values, a);
  TruthColumn column{a, {}};
  for (size_t row = 0; row < rows; ++row) {
    std::optional<double> v;
    if (row == entered) {
      v = solved;
    } else {
      std::string text;
      size_t at = 0;
      // Items are taken in order: the text between the previous value's end and this value's start
      // is copied unchanged, then the value is replaced in its own style.
      for (size_t k = 0; k < n; ++k) {
        const std::string_view old = std::string_view(s.text).substr(items[k].value_start,
                                                                      items[k].value_end - items[k].value_start);
        text += s.text.substr(at, items[k].value_start - at);
        text += value_like(old, bit_of(row, k, n));
        at = items[k].value_end;
      }
      text += s.text.substr(at);
      v = run.evaluate(with_input_text(ctx.entered, s.symbol, text), a);
    }
    // A failed row still gets a cell, marked invalid with 0, so each cell's position stays its row
    // index.
    column.cells.push_back({v.has_value(), v.value_or(0.0)});
  }
  const size_t valid = static_cast<size_t>(
      std::count_if(column.cells.begin(), column.cells.end(), [](const TruthCell& c) { return c.valid; }));
  // With fewer than two computed rows there is nothing to compare, so no figure is made.
  if (valid < 2) return std::nullopt;
  const size_t trues = static_cast<size_t>(std::count_if(column.cells.begin(), column.cells.end(),
                                                          [](const TruthCell& c) { return c.valid && c.value != 0.0; }));
  // The same threshold as table_body, so the caption names the layout actually drawn.
  const bool map = n >= MAP_VARIABLES;
  const std::string names = joined(variables, ", ");
  FigureParts parts;
  parts.body = table_body(variables, {column}, entered, ctx.headline);
  parts.title = "Truth table: " + a + " for every value of " + shorten_label(names, ASSIGNMENT_TITLE_CHARS);
  parts.caption = capitalise_first(cut_meaning(answer_label_of(ctx.values, a))) + " for each of the " +
                  std::to_string(rows) + " assignments of 0 and 1 to " + names +
                  (map ? " (cells ordered as a Karnaugh map)" : "") + ", each computed with that assignment as " +
                  s.symbol + " and your other inputs as entered; " + std::to_string(trues) + " of " +
                  std::to_string(rows) + " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") +
                  ": your " + s.symbol + " (" + shorten_label(s.text, CAPTION_TEXT_CHARS) + ") gives " + a + " = " +
                  (solved ? sig4(*solved) : "") + ".";
  return parts;
}

struct FormulaInput {
  TextInput input;
  FormulaVariables variables;
};

// The formula with every variable replaced by the constant of its bit in the row.
std::string rewritten(const FormulaInput& f, const std::vector<std::string>& variables, size_t row,
                      const std::string& true_text, const std::string& false_text) {
  // Every occurrence's name is in variables, since variables was collected from these same
  // occurrences; its position there fixes which bit of the row it takes.
  const size_t n = variables.size();
  std::string out;
  size_t at = 0;
  for (const VariableOccurrence& o : f.variables.occurrences) {
    const size_t k = static_cast<size_t>(std::find(variables.begin(), variables.end(), o.name) - variables.begin());
    out += f.input.text.substr(at, o.start - at);
    out += bit_of(row, k, n) ? true_text : false_text;
    at = o.end;
  }
  return out + f.input.text.substr(at);
}

// The first answer value that is an object naming an assignment of the variables.
std::optional<std::pair<size_t, std::string>> ringed_assignment(const AnswerValues& values,
                                                                const std::vector<std::string>& variables) {
  // An object qualifies when it is non-empty, has at most n keys and every key is a variable;
  // variables it omits read 0. Example: variables A, B, C and {A: true, C: 1} give row 5. An entry
  // that is neither boolean nor number drops that value and the search goes on.
  const size_t n = variables.size();
  for (const AnswerValue& v : values) {
    const JsonObject* object = v.value.if_object();
    if (!object || object->empty() || object->size() > n) continue;
    const bool keys_are_variables = std::all_of(object->begin(), object->end(), [&variables](const JsonMember& m) {
      return std::find(variables.begin(), variables.end(), m.key) != variables.end();
    });
    if (!keys_are_variables) continue;
    size_t row = 0;
    bool readable = true;
    for (const std::string& name : variables) {
      const JsonValue* entry = json_object_find(*object, name);
      size_t bit = 0;
      if (entry) {
        if (std::optional<bool> b = entry->if_bool()) {
          bit = *b ? 1 : 0;
        } else if (std::optional<double> x = finite_json_number(*entry)) {
          bit = *x != 0.0 ? 1 : 0;
        } else {
          readable = false;
          break;
        }
      }
      row = 2 * row + bit;
    }
    if (readable) return std::pair{row, v.name};
  }
  return std::nullopt;
}

std::optional<FigureParts> formula_table(TableRun& run, const std::vector<TextInput>& texts) {
  const FigureContext& ctx = run.ctx;
  std::string af;
  // The answer must be boolean: the primary one when it is, else the first boolean answer value;
  // with none there is no figure.
  const AnswerValue* primary = find_answer_value(ctx.values, ctx.primary);
  if (primary && primary->value.is_bool()) {
    af = ctx.primary;
  } else {
    auto first = std::find_if(ctx.values.begin(), ctx.values.end(), [](const AnswerValue& v) { return v.value.is_bool(); });
    if (first == ctx.values.end()) return std::nullopt;
    af = first->name;
  }

  std::vector<FormulaInput> formulas;
  for (const TextInput& t : texts) {
    // Texts that do not parse as formulas are skipped without counting towards the limit of three.
    if (formulas.size() == MAX_FORMULA_INPUTS) break;
    if (std::optional<FormulaVariables> fv = parse_bool_formula(t.text)) formulas.push_back({t, std::move(*fv)});
  }
  if (formulas.empty()) return std::nullopt;
  std::vector<std::string> variables;
  for (const FormulaInput& f : formulas) {
    for (const VariableOccurrence& o : f.variables.occurrences) variables.push_back(o.name);
  }
  // Sorting and removing duplicates gives each variable once, in an order that fixes both its bit
  // and its place in the headings.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  const size_t n = variables.size();
  if (n > MAX_VARIABLES) return std::nullopt;
  const size_t rows = size_t{1} << n;
  // rows for the combined column plus one for the baseline; formula columns are budgeted
  // separately below.
  if (figure_evaluations_left(run.budget) < rows + 1) return std::nullopt;

  // Every formula input is set to the same text, keeping other entered inputs as they are.
  auto all_replaced = [&](const RequestInputs& base, const std::string& text) {
    RequestInputs out = base;
    for (const FormulaInput& f : formulas) out = with_input_text(out, f.input.symbol, text);
    return out;
  };
  // Which constants the capability reads as formulas, and what the all-true formulas give.
  std::string true_text = "1", false_text = "0";
  // The constant 1 is tried first; if it gives no usable answer, true is tried, and whichever
  // works is used for every rewrite after. This can cost two evaluations.
  std::optional<double> baseline = run.evaluate(all_replaced(ctx.entered, "1"), af);
  if (!baseline) {
    true_text = "true";
    false_text = "false";
    baseline = run.evaluate(all_replaced(ctx.entered, "true"), af);
    if (!baseline) return std::nullopt;
  }
  const RequestInputs all_true = all_replaced(ctx.entered, true_text);

  // A formula is live when making it false changes the answer; each admitted one must still
  // leave room for its own column, the columns before it and the combined column.
  std::vector<const FormulaInput*> live;
  for (const FormulaInput& f : formulas) {
    const uint64_t left = figure_evaluations_left(run.budget);
    // The test evaluation costs one; the rest must cover this formula's column, those already
    // admitted and the combined one. Example rows = 8, nothing live yet: at least 17 evaluations
    // left are needed.
    if ((left == 0 ? 0 : left - 1) < (live.size() + 2) * rows) continue;
    const std::optional<double> v = run.evaluate(with_input_text(all_true, f.input.symbol, false_text), af);
    // A formula whose falsity leaves the answer unchanged gets no column.
    if (v && *v != *baseline) live.push_back(&f);
  }

  std::vector<TruthColumn> columns;
  for (const FormulaInput* f : live) {
    TruthColumn column{f->input.symbol, {}};
    for (size_t row = 0; row < rows; ++row) {
      const std::optional<double> v = run.evaluate(
          with_input_text(all_true, f->input.symbol, rewritten(*f, variables, row, true_text, false_text)), af);
      // With every other formula true, a cell is 1 when the answer equals the all-true baseline,
      // so the cell shows the formula's own value rather than the answer.
      column.cells.push_back({v.has_value(), v && *v == *baseline ? 1.0 : 0.0});
    }
    columns.push_back(std::move(column));
  }
  // The combined column is left out only when there is one formula and it is live, since its own
  // column already shows the answer.
  const bool combined = !(formulas.size() == 1 && live.size() == 1);
  if (combined) {
    TruthColumn column{af, {}};
    for (size_t row = 0; row < rows; ++row) {
      // Every formula input is rewritten for the same row at once, so the column shows the answer
      // for that assignment alone.
      RequestInputs inputs = ctx.entered;
      for (const FormulaInput& f : formulas)
        inputs = with_input_text(inputs, f.input.symbol, rewritten(f, variables, row, true_text, false_text));
      const std::optional<double> v = run.evaluate(inputs, af);
      column.cells.push_back({v.has_value(), v.value_or(0.0)});
    }
    columns.push_back(std::move(column));
  }
  // At least one column must have two computed cells for the figure to be drawn.
  const bool enough = std::any_of(columns.begin(), columns.end(), [](const TruthColumn& c) {
    return std::count_if(c.cells.begin(), c.cells.end(), [](const TruthCell& cell) { return cell.valid; }) >= 2;
  });
  if (!enough) return std::nullopt;

  const std::optional<std::pair<size_t, std::string>> ring = ringed_assignment(ctx.values, variables);
  // The count comes from the last column: the combined one when present, else the single formula's
  // column.
  const TruthColumn& last = columns.back();
  const size_t trues = static_cast<size_t>(std::count_if(last.cells.begin(), last.cells.end(),
                                                         [](const TruthCell& c) { return c.valid && c.value != 0.0; }));
  std::vector<std::string> symbols;
  for (const FormulaInput& f : formulas) symbols.push_back(f.input.symbol);
  const bool map = n >= MAP_VARIABLES;
  FigureParts parts;
  parts.body = table_body(variables, columns, ring ? std::optional<size_t>(ring->first) : std::nullopt, ctx.headline);
  parts.title = "Truth table of " + shorten_label(joined(symbols, " and "), FORMULA_TITLE_CHARS) + " over " +
                shorten_label(joined(variables, ", "), FORMULA_TITLE_CHARS);
  std::string& caption = parts.caption;
  caption = "Every assignment of true (1) and false (0) to " + joined(variables, ", ") + " (" + std::to_string(rows) +
            " " + (map ? "cells, ordered as a Karnaugh map" : "rows") +
            "), each computed with the variables of " + joined(symbols, " and ") + " replaced by those values. ";
  std::vector<std::string> formula_columns;
  for (const TruthColumn& c : columns) {
    if (c.name != af) formula_columns.push_back(c.name);
  }
  // This branch covers a single formula with no combined column after it.
  if (formula_columns.size() == 1 && last.name != af) {
    caption += "Column " + formula_columns[0] + ": the formula's value in that row; " + std::to_string(trues) + " of " +
               std::to_string(rows) + " rows make it true.";
  } else {
    // In map form only the last column is drawn, so formula columns are not named.
    if (!map && !formula_columns.empty())
      caption += "Columns " + joined(formula_columns, ", ") + ": each formula's value in that row; ";
    caption += "column " + af + " (" + lower_first_word(answer_label_of(ctx.values, af)) +
               "): the answer for that row's values alone; " + std::to_string(trues) + " of " + std::to_string(rows) +
               " rows give true.";
  }
  if (ring) {
    std::string bits;
    // Bits are listed in variable order, read from the ringed row with the same bit_of used for
    // the table.
    for (size_t k = 0; k < n; ++k) {
      bits += (k ? ", " : "") + variables[k] + " = " + std::to_string(bit_of(ring->first, k, n));
    }
    caption += " Ringed: " + ring->second + " (" + bits + ").";
  }
  return parts;
}

}  // namespace

std::optional<FigureParts> truth_table_figure(const FigureContext& ctx, FigureBudget& budget) {
  const std::vector<TextInput> texts = text_inputs(ctx);
  if (texts.empty()) return std::nullopt;
  std::optional<std::string> a;
  // The primary answer when it is a boolean or finite number, else the first answer value that is.
  if (value_of(ctx.values, ctx.primary)) {
    a = ctx.primary;
  } else {
    for (const AnswerValue& v : ctx.values) {
      if (usable(v.value)) {
        a = v.name;
        break;
      }
    }
  }
  if (!a) return std::nullopt;
  TableRun run{ctx, budget};
  // The first text that parses as an assignment list decides: its table is returned even when that
  // is nothing, and formula tables are tried only when no text parses.
  for (const TextInput& t : texts) {
    if (std::optional<std::vector<AssignmentItem>> items = parse_assignment_list(t.text))
      return assignment_table(run, t, *items, *a);
  }
  return formula_table(run, texts);
}

}  // namespace veltra::figures
