// The figure pipeline: the budget, the first evaluation, what every kind of figure reads of the
// answer, the sweep targets, and the kinds of figure tried in their fixed order, which is also
// their priority on the budget.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "num/num.h"

namespace veltra::figures {

namespace {

// The headline starts at x 96 in a 15 px monospace face (about 9 units a character): 46
// characters reach to the right edge of the 520-wide view and no further.
constexpr size_t HEADLINE_CHARS = 46;
// The inputs sentence lists at most this many entered inputs, and cuts each value's text to
// SENTENCE_VALUE_CHARS characters.
constexpr size_t MAX_SENTENCE_INPUTS = 8;
constexpr size_t SENTENCE_VALUE_CHARS = 28;
// The main value plus at most two companions: plotted_series stops adding whole values once three
// are in the list.
constexpr size_t MAX_SERIES_WHOLES = 3;
// A companion's magnitude may differ from the main value's by at most this factor either way. With
// a main value of 2 m, a companion of 50 m gives a ratio of 25 and is kept; one of 70 m gives 35
// and is left out.
constexpr double MAX_COMPANION_RATIO = 30.0;
// Without a scalar answer, a list of one to six numbers is plotted, but only its first
// MAX_SERIES_ENTRIES entries become series.
constexpr size_t MAX_SERIES_LIST = 6;
constexpr size_t MAX_SERIES_ENTRIES = 4;
// Lists longer than this get no bracketed text in the headline and fall through to the short-text
// form, if there is one.
constexpr size_t MAX_HEADLINE_LIST = 400;
// These are caps. The sample counts actually used shrink with the evaluations left, and a further
// sweep is skipped when fewer than MIN_FURTHER_SWEEP_SAMPLES would be taken.
constexpr size_t FIRST_SWEEP_SAMPLES = 41;
constexpr size_t FURTHER_SWEEP_SAMPLES = 29;
constexpr size_t MIN_FURTHER_SWEEP_SAMPLES = 5;
constexpr size_t FURTHER_SWEEP_BELOW = 3;  // a further sweep only while fewer figures exist
constexpr size_t GROUP_KEEPS = 2;
constexpr size_t FEW_FIGURES = 2;  // below this, prefixes and the answers as they are

// A scalar input as entered: neither an entry of a list nor a number inside a text.
bool plain_scalar(const SweepTarget& t) { return !t.is_entry && !t.text_source; }

// An empty unit or the unit "1" marks a value with no unit, which is written bare.
bool shows_unit(const std::string& unit) { return !unit.empty() && unit != "1"; }

// Procedure inputs carry their declaration, which coerced() needs. Relation symbols are all typed
// as numbers marked with_unit, and no declaration is set for them here. A key found in neither
// gives an empty list.
std::vector<FigureInput> figure_inputs(const Model& model, std::string_view key) {
  std::vector<FigureInput> out;
  if (const Procedure* p = find_capability_record(model.procedures, key)) {
    for (const InputSpec& spec : p->inputs) {
      FigureInput fi;
      fi.declared = &spec;
      fi.name = spec.symbol;
      fi.meaning = spec.meaning;
      // A missing type is read as "number".
      fi.type = spec.type.empty() ? "number" : spec.type;
      // The kind "number" means a plain number, so no unit is looked up for it.
      fi.unit = spec.kind == "number" ? "" : unit_of_kind(model, spec.kind);
      fi.with_unit = spec.kind != "number" && find_kind(model, spec.kind) != nullptr;
      // A boolean input offers the two texts true and false as its choices; other inputs take the
      // declared choices.
      fi.choice_texts = fi.type == "boolean" ? std::vector<std::string>{"true", "false"} : spec.choices;
      if (spec.min) fi.min = spec.min->value;
      if (spec.max) fi.max = spec.max->value;
      out.push_back(std::move(fi));
    }
  } else if (const Relation* r = find_capability_record(model.relations, key)) {
    for (const RelationSymbol& s : r->symbols) {
      FigureInput fi;
      fi.name = s.name;
      fi.meaning = s.desc;
      fi.type = "number";
      fi.unit = s.kind == "number" ? "" : unit_of_kind(model, s.kind);
      fi.with_unit = true;
      // A nonnegative or positive symbol gets a lower bound of zero; other signs leave min unset.
      if (s.sign == "nonnegative" || s.sign == "positive") fi.min = 0.0;
      out.push_back(std::move(fi));
    }
  }
  return out;
}

// Finite scalar answers come first: the one named primary is the main value, otherwise the first
// scalar is. Without any scalar, the entries of a short numeric list are used. Neither gives an
// empty list.
std::vector<SeriesRef> plotted_series(const std::string& primary, const AnswerValues& values) {
  std::vector<size_t> numeric;
  for (size_t i = 0; i < values.size(); ++i) {
    if (finite_json_number(values[i].value)) numeric.push_back(i);
  }
  if (!numeric.empty()) {
    size_t main = numeric[0];
    for (size_t i : numeric) {
      if (values[i].name == primary) {
        main = i;
        break;
      }
    }
    std::vector<SeriesRef> series = {SeriesRef::whole(values[main].name)};
    const AnswerValue& m = values[main];
    // A main value without a shown unit is plotted alone.
    if (!shows_unit(m.unit)) return series;
    const double mv = std::fabs(*finite_json_number(m.value));
    // Companions share the main value's unit and scale, so that one axis shows them all.
    for (size_t i : numeric) {
      if (series.size() == MAX_SERIES_WHOLES) break;
      if (i == main || values[i].unit != m.unit) continue;
      const double x = std::fabs(*finite_json_number(values[i].value));
      // A zero magnitude on either side fails the test, so a main value of zero takes no
      // companions.
      if (mv > 0.0 && x > 0.0 && std::max(mv / x, x / mv) <= MAX_COMPANION_RATIO)
        series.push_back(SeriesRef::whole(values[i].name));
    }
    return series;
  }
  std::vector<size_t> order;
  // Two passes put the values named primary before all others, keeping answer order within each
  // pass.
  for (size_t pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < values.size(); ++i) {
      if ((values[i].name == primary) == (pass == 0)) order.push_back(i);
    }
  }
  for (size_t i : order) {
    const JsonArray* items = values[i].value.if_array();
    // The first list of one to six numbers wins, as one series per entry up to the fourth.
    if (!items || items->empty() || items->size() > MAX_SERIES_LIST || !json_numbers(*items)) continue;
    std::vector<SeriesRef> series;
    for (size_t k = 0; k < std::min(items->size(), MAX_SERIES_ENTRIES); ++k)
      series.push_back(SeriesRef::entry(values[i].name, k));
    return series;
  }
  return {};
}

}  // namespace

// The head is the primary's value when it has text. Otherwise it is the first series if that is a
// whole value, else the first answer value. figure_context calls this only after checking that the
// values are not empty, and the fallbacks to values[0] rely on that.
std::string answer_headline(const std::string& primary, const AnswerValues& values,
                            const std::vector<SeriesRef>& series, const std::optional<WideValue>& wide) {
  const AnswerValue* head = nullptr;
  std::optional<std::string> first_text;
  for (const AnswerValue& v : values) {
    if (v.name != primary) continue;
    if ((first_text = answer_value_text(v, wide))) {
      head = &v;
      break;
    }
  }
  if (!head) {
    head = !series.empty() && !series[0].is_entry() ? find_answer_value(values, series[0].name) : &values[0];
    if (!head) head = &values[0];
    first_text = answer_value_text(*head, wide);
  }
  const std::string first = first_text.value_or("");
  std::string line = first;
  bool paired = false;
  // A head that is not a plain number (a list, complex value or text) is paired with the first
  // other finite number. When both texts together stay under 61 characters the head leads;
  // otherwise the number leads.
  if (!finite_json_number(head->value)) {
    for (const AnswerValue& v : values) {
      if (v.name == head->name || !finite_json_number(v.value)) continue;
      // answer_value_text always returns text for a finite number, so this dereference holds.
      const std::string second = *answer_value_text(v, wide);
      line = char_count(first) + char_count(second) < 61 ? first + ";  " + second : second + ";  " + first;
      paired = true;
      break;
    }
  }
  // Otherwise a head shorter than 35 characters takes the next value that has text, if both fit
  // the 46-character line with the three-character separator. For example, 30 and 14 characters
  // give 47, so the second value is dropped.
  if (!paired && char_count(first) < 35) {
    for (const AnswerValue& v : values) {
      if (v.name == head->name) continue;
      std::optional<std::string> second = answer_value_text(v, wide);
      if (!second) continue;
      // A second value that would be cut short is left out whole.
      if (char_count(first) + char_count(*second) + 3 <= HEADLINE_CHARS) line = first + ";  " + *second;
      break;
    }
  }
  return shorten_outside_numbers(line, HEADLINE_CHARS);
}

namespace {

// The first answer value with a short text, skipping names that end in _exact or contain form.
std::optional<std::string> text_name_of(const AnswerValues& values) {
  for (const AnswerValue& v : values) {
    if (value_short_text(v.value) && !v.name.ends_with("_exact") && v.name.find("form") == std::string::npos)
      return v.name;
  }
  return std::nullopt;
}

// The first sweep uses 40 % of the evaluations left, at least nine (or all that are left, when
// fewer) and at most 41. For example, 50 left gives max(9, 20) = 20, 200 left gives 80 capped to
// 41, and 5 left gives 5.
size_t first_sweep_samples(uint64_t left) {
  return static_cast<size_t>(std::min<uint64_t>(FIRST_SWEEP_SAMPLES, std::max<uint64_t>(std::min<uint64_t>(left, 9), 4 * left / 10)));
}

// A further sweep takes 60 % instead, capped at 29. For example, 30 left gives max(9, 18) = 18,
// and 4 left gives 4, which the caller rejects as below MIN_FURTHER_SWEEP_SAMPLES.
size_t further_sweep_samples(uint64_t left) {
  return static_cast<size_t>(std::min<uint64_t>(FURTHER_SWEEP_SAMPLES, std::max<uint64_t>(std::min<uint64_t>(left, 9), 6 * left / 10)));
}

}  // namespace

// A finite number is a complex value with a zero imaginary part; otherwise an object needs finite
// re and im members.
std::optional<std::pair<double, double>> complex_of_value(const JsonValue& v) {
  if (std::optional<double> x = finite_json_number(v)) return std::pair{*x, 0.0};
  const JsonValue* re = v.find("re");
  const JsonValue* im = v.find("im");
  if (!re || !im) return std::nullopt;
  std::optional<double> r = finite_json_number(*re), i = finite_json_number(*im);
  if (!r || !i) return std::nullopt;
  return std::pair{*r, *i};
}

std::string complex_text(double re, double im) {
  // A zero imaginary part writes the real part alone; otherwise the sign comes from im and its
  // magnitude follows.
  if (im == 0.0) return sig4(re);
  return sig4(re) + (im > 0.0 ? " + " : " - ") + sig4(std::fabs(im)) + "i";
}

// The forms are tried in turn: a finite number with its unit, a complex value without a unit, a
// numeric list showing its first four entries, then a short text. Anything else gives nothing.
std::optional<std::string> answer_value_text(const AnswerValue& v, const std::optional<WideValue>& wide) {
  const std::string units = shows_unit(v.unit) ? " " + v.unit : "";
  // The number at `index` of this value (nothing for the whole value) with its digits.
  const auto number = [&v, &wide](double x, const JsonValue& json, std::optional<size_t> index) {
    // The wide digits apply only to the number that wide refers to, matched by name and entry
    // index (no index for a whole value), and never to an integer.
    if (wide && wide->ref.name == v.name && wide->ref.index == index && !integer_json(json))
      return format_significant(x, wide->digits);
    return number_text(x, integer_json(json));
  };
  if (std::optional<double> x = finite_json_number(v.value))
    return v.name + " = " + number(*x, v.value, std::nullopt) + units;
  if (std::optional<std::pair<double, double>> c = complex_of_value(v.value))
    return v.name + " = " + complex_text(c->first, c->second);
  if (const JsonArray* items = v.value.if_array()) {
    if (!items->empty() && items->size() <= MAX_HEADLINE_LIST) {
      if (std::optional<std::vector<double>> xs = json_numbers(*items)) {
        std::string list;
        for (size_t i = 0; i < std::min<size_t>(xs->size(), 4); ++i)
          list += (i ? ", " : "") + number((*xs)[i], (*items)[i], i);
        // Five or more entries end in an ellipsis after the four shown.
        if (xs->size() >= 5) list += ", ...";
        return v.name + " = [" + list + "]" + units;
      }
    }
  }
  if (std::optional<std::string> s = value_short_text(v.value)) return v.name + " = " + *s;
  return std::nullopt;
}

std::string slug_base(std::string_view key) {
  std::string out(key);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

const FigureInput* find_input(const std::vector<FigureInput>& inputs, std::string_view name) {
  for (const FigureInput& fi : inputs) {
    if (fi.name == name) return &fi;
  }
  return nullptr;
}

// Nothing for a missing input, one without a declaration, or a value that fails coercion.
std::optional<CoercedValue> coerced(const FigureInput* fi, const InputValue& value) {
  if (!fi || !fi->declared) return std::nullopt;
  CoerceResult<CoercedValue> c = coerce_input(*fi->declared, value);
  if (!c.ok()) return std::nullopt;
  return c.release_value();
}

std::string inputs_sentence(const RequestInputs& entered) {
  if (entered.empty()) return {};
  std::string list;
  for (size_t i = 0; i < entered.size() && i < MAX_SENTENCE_INPUTS; ++i) {
    std::optional<std::string> text = input_value_text(entered[i].second);
    if (i > 0) list += ", ";
    // A value without text is written as (list).
    list += entered[i].first + " = " + (text ? shorten_label(*text, SENTENCE_VALUE_CHARS) : "(list)");
  }
  return " Your inputs: " + list + ".";
}

// Nothing when the answer yields no values. The series are chosen before the headline because the
// headline reads them.
std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const ComputeResult& first,
                                            const RequestInputs& entered) {
  FigureContext ctx;
  ctx.values = collect_answer_values(model, key, first);
  if (ctx.values.empty()) return std::nullopt;
  if (const Procedure* p = find_capability_record(model.procedures, key)) {
    ctx.primary = p->primary;
  } else {
    ctx.primary = first.solved_for.value_or("");
  }
  ctx.series = plotted_series(ctx.primary, ctx.values);
  ctx.headline = answer_headline(ctx.primary, ctx.values, ctx.series);
  ctx.text_name = text_name_of(ctx.values);
  ctx.inputs = figure_inputs(model, key);
  ctx.entered = entered;
  return ctx;
}

}  // namespace veltra::figures

namespace veltra {

// A solved first evaluation passed in is reused, and its second member calibrates the budget.
// Otherwise the answer is computed within the budget, and no answer means no figures.
std::vector<Figure> build_figures(const Model& model, std::string_view key, const RequestInputs& entered,
                                  std::optional<double> ms, std::optional<std::string_view> target,
                                  std::optional<uint64_t> count, std::optional<FirstEvaluation> first,
                                  const FigureClock& clock) {
  using namespace figures;
  FigureBudget budget = make_figure_budget(model, key, target, ms, count, clock);
  std::optional<ComputeResult> answer;
  if (first && first->first.outcome == OUTCOME_SOLVED) {
    calibrate_budget(budget, first->second);
    answer = std::move(first->first);
  } else {
    first.reset();
    answer = budgeted_compute(budget, entered);
    if (!answer) return {};
  }
  std::optional<FigureContext> context = figure_context(model, key, *answer, entered);
  if (!context) return {};
  const FigureContext& ctx = *context;
  const std::string slug = slug_base(key);
  const std::string suffix = inputs_sentence(entered);

  const std::vector<SweepJob> jobs = probe_sweep_targets(budget, ctx, sweep_targets(ctx));

  std::vector<Figure> figures;
  auto add = [&](std::optional<FigureParts> parts) { svg_document(suffix, slug, figures, std::move(parts)); };

  // 1. The answer over the input it responds to most.
  bool first_sweep_drawn = false;
  if (!jobs.empty() && budget_can_continue(budget)) {
    // Comparing the figure count before and after shows whether the sweep produced a figure, which
    // decides where the further sweep starts.
    const size_t before = figures.size();
    add(sweep_plot(budget, ctx, jobs[0].target, first_sweep_samples(figure_evaluations_left(budget))));
    first_sweep_drawn = figures.size() > before;
  }

  // 2. The answer for each choice of a choice or boolean input.
  add(choice_bars_figure(budget, ctx));

  // 3. The truth table of boolean material in text inputs.
  add(truth_table_figure(ctx, budget));

  // 4. Genotype bars and grid.
  for (FigureParts& parts : genotype_figure(ctx, budget)) add(std::move(parts));

  // 5. The group of seven: every member is built (the locus spends evaluations whatever
  // happens), and only the first two present are kept, counted whether or not four figures
  // already exist.
  std::optional<FigureParts> group[] = {graph_figure(ctx),
                                        points_figure(ctx),
                                        root_locus_figure(budget, ctx, jobs),
                                        computed_list_figure(ctx),
                                        matrix_heat_map_figure(ctx),
                                        values_bars_figure(ctx, 2),
                                        alphabet_shift_figure(ctx)};
  size_t kept = 0;
  // kept counts parts that are present, not figures that were added, so the third present part and
  // those after it are dropped.
  for (std::optional<FigureParts>& parts : group) {
    if (!parts || kept == GROUP_KEEPS) continue;
    add(std::move(parts));
    ++kept;
  }

  // 6. A text answer mapped over the two inputs the answer responds to most.
  if (jobs.size() >= 2 && jobs[0].target.text_output && plain_scalar(jobs[0].target) && plain_scalar(jobs[1].target))
    add(heat_map_figure(budget, ctx, jobs[0].target, jobs[1].target));

  // 7. A further sweep over the next job; when it draws nothing, the job after it once more.
  size_t next = first_sweep_drawn ? 1 : 0;
  // At most two tries. next starts after the first job when that job was drawn, so no job is swept
  // twice. The loop stops once three figures exist, the jobs run out, too few samples remain, or a
  // sweep draws.
  for (int tries = 0; tries < 2; ++tries, ++next) {
    if (figures.size() >= FURTHER_SWEEP_BELOW || next >= jobs.size()) break;
    const size_t samples = further_sweep_samples(figure_evaluations_left(budget));
    if (samples < MIN_FURTHER_SWEEP_SAMPLES) break;
    const size_t before = figures.size();
    add(sweep_plot(budget, ctx, jobs[next].target, samples));
    if (figures.size() > before) break;
  }

  // 8. Prefixes of word inputs.
  if (figures.size() < FEW_FIGURES) add(prefix_figure(budget, ctx));

  // 9. The answers as they are, while too few figures exist.
  if (figures.size() < FEW_FIGURES) add(side_by_side_figure(ctx, 2));
  // Last resorts when nothing has been drawn: bars of a single value, then the answers side by
  // side.
  if (figures.empty()) add(values_bars_figure(ctx, 1));
  if (figures.empty()) add(side_by_side_figure(ctx, 1));

  return figures;
}

}  // namespace veltra
