// The figure budget: every re-computation of one figure run counted by evaluations, by the
// runtime's work units and by wall time; and the small pieces around a re-computation.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/detail.h"
#include "lib/json.h"
#include "num/num.h"
#include "py/value.h"

namespace veltra::figures {

namespace {

constexpr uint64_t U64_MAX = std::numeric_limits<uint64_t>::max();

// The evaluation limit is lifted for a slow capability whose caller sent a time figure.
constexpr uint64_t SLOW_FIRST_COST = 20000;

// Checks for overflow without forming a + b. For example, with a = U64_MAX - 5 and b = 10, 10 > 5
// holds, so the sum pins at U64_MAX and does not wrap around to 4.
uint64_t saturating_add(uint64_t a, uint64_t b) { return b > U64_MAX - a ? U64_MAX : a + b; }
uint64_t saturating_mul(uint64_t a, uint64_t b) {
  uint64_t out;
  // __builtin_mul_overflow reports whether the true product fits; when it does not, the result is
  // the maximum instead of the wrapped value.
  return __builtin_mul_overflow(a, b, &out) ? U64_MAX : out;
}

// Truncation toward zero; a negative or NaN product gives 0, one beyond the range the maximum.
uint64_t saturating_u64(double x) {
  // Written as !(x > 0.0) so that NaN, which fails every comparison, falls to 0 along with zero
  // and negatives.
  if (!(x > 0.0)) return 0;
  // The literal is 2^64, the first double past the uint64_t range. Casting a value at or above it
  // would be undefined, so it is capped before the cast.
  if (x >= 18446744073709551616.0) return U64_MAX;
  return static_cast<uint64_t>(x);
}

// Every time reading goes through the budget's own clock, so a clock handed to make_figure_budget
// governs elapsed_us and the time limit.
Instant now_of(const FigureBudget& budget) { return budget.clock(); }

}  // namespace

// A time figure counts only when it is positive and finite; otherwise has_ms keeps its default. An
// empty clock falls back to steady_clock::now. The start instant is read here, so time is measured
// from construction. A count of 0 becomes 1, and larger counts are capped at
// MAX_FIGURE_EVALUATIONS. The model is held by address and must outlive the budget.
FigureBudget make_figure_budget(const Model& model, std::string_view key, std::optional<std::string_view> target,
                                std::optional<double> ms, std::optional<uint64_t> count, FigureClock clock) {
  FigureBudget b;
  if (ms && *ms > 0.0 && std::isfinite(*ms)) {
    b.has_ms = true;
    b.ms = *ms;
  }
  b.clock = clock ? std::move(clock) : FigureClock(&std::chrono::steady_clock::now);
  b.start = b.clock();
  b.model = &model;
  b.key = key;
  b.target = target;
  if (count) b.max_evaluations = *count == 0 ? 1 : std::min(*count, MAX_FIGURE_EVALUATIONS);
  return b;
}

void calibrate_budget(FigureBudget& budget, uint64_t work_units) {
  budget.calibrated = true;
  // The cost is floored at MIN_FIRST_COST, so a cheap first run still leaves later allowances and
  // per-evaluation divisions a nonzero unit.
  budget.first_cost = std::max(MIN_FIRST_COST, work_units);
}

uint64_t evaluation_limit(const FigureBudget& b) {
  if (b.has_ms && b.calibrated && b.first_cost >= SLOW_FIRST_COST) return MAX_FIGURE_EVALUATIONS;
  return b.max_evaluations;
}

// With a time figure, the allowance is min(450 / ms, 400) first costs. For example, ms = 3 gives
// 150 × first_cost, while ms = 1 hits the cap of 400. Without one, it is first_cost ×
// max_evaluations × 3 / 2; for example, 1000 × 20 gives 30000.
uint64_t work_allowance(const FigureBudget& b) {
  if (b.has_ms) return saturating_u64(std::min(450.0 / b.ms, 400.0) * static_cast<double>(b.first_cost));
  return saturating_mul(saturating_mul(b.first_cost, b.max_evaluations), 3) / 2;
}

uint64_t elapsed_us(const FigureBudget& b) {
  const Instant now = now_of(b);
  // A clock reading earlier than the start counts as no time passed, rather than wrapping to a
  // huge duration.
  if (now < b.start) return 0;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - b.start).count());
}

bool budget_can_continue(const FigureBudget& b) {
  if (b.evaluations >= evaluation_limit(b)) return false;
  // Work is judged only after calibration, because the allowance is measured in units of the first
  // run's cost.
  if (b.calibrated && b.work_used >= work_allowance(b)) return false;
  return elapsed_us(b) < FIGURE_TIME_LIMIT_US;
}

std::optional<ComputeResult> budgeted_compute(FigureBudget& b, const RequestInputs& inputs) {
  // Reset on every call, so the flag describes only this call's evaluation.
  b.work_limit_hit = false;
  if (!budget_can_continue(b)) return std::nullopt;
  // The evaluation counts against the limit even if the compute later fails or runs out of work.
  ++b.evaluations;
  // budget_ops is read before and after each compute; the difference is the work that compute
  // used.
  const uint64_t ops0 = budget_ops();
  ComputeResult result;
  if (!b.calibrated) {
    // The first evaluation runs unlimited and sets the unit of all later ones.
    result = compute(*b.model, b.key, inputs, b.target);
    calibrate_budget(b, budget_ops() - ops0);
    b.work_used = b.first_cost;
  } else {
    const uint64_t allowance = work_allowance(b);
    const uint64_t remaining = allowance > b.work_used ? allowance - b.work_used : 0;
    // Each later run may use the larger of an eighth of the allowance or 1.5 first costs, but no
    // more than what remains, and never 0. For example, with allowance 30000, first cost 1000 and
    // 28500 used: remaining is 1500, share is max(3750, 1500) = 3750, so units = 1500.
    const uint64_t share = std::max(allowance / 8, b.first_cost + b.first_cost / 2);
    const uint64_t units = std::max<uint64_t>(std::min(share, remaining), 1);
    budget_begin_stretch(units);
    result = compute(*b.model, b.key, inputs, b.target);
    b.work_limit_hit = budget_end_stretch().exhausted;
    const uint64_t used = budget_ops() - ops0;
    // The work is charged before the exhausted check, so a run cut short still uses up its share.
    b.work_used = saturating_add(b.work_used, used);
    b.work_after_first = saturating_add(b.work_after_first, used);
    ++b.evaluations_after_first;
    if (b.work_limit_hit) return std::nullopt;
  }
  // Any outcome other than solved yields no result, though its evaluation and work stay counted.
  if (result.outcome != OUTCOME_SOLVED) return std::nullopt;
  return result;
}

// Takes the smallest of three figures. The first is evaluations left under the limit. The second
// is remaining work divided by the average cost of the runs after the first (the first cost until
// one exists). The third is remaining time divided by the average time per evaluation so far.
uint64_t figure_evaluations_left(const FigureBudget& b) {
  const uint64_t limit = evaluation_limit(b);
  uint64_t left = limit > b.evaluations ? limit - b.evaluations : 0;
  if (b.calibrated) {
    uint64_t cost = b.first_cost;
    if (b.evaluations_after_first > 0) cost = std::max<uint64_t>(b.work_after_first / b.evaluations_after_first, 1);
    const uint64_t allowance = work_allowance(b);
    const uint64_t by_work = (allowance > b.work_used ? allowance - b.work_used : 0) / cost;
    left = std::min(left, by_work);
  }
  const uint64_t elapsed = elapsed_us(b);
  if (elapsed >= FIGURE_TIME_LIMIT_US) return 0;
  // Before any evaluation there is no time per evaluation to divide by, so only the count and work
  // bounds apply.
  if (b.evaluations == 0) return left;
  const uint64_t per_evaluation = std::max<uint64_t>(elapsed / b.evaluations, 1);
  return std::min(left, (FIGURE_TIME_LIMIT_US - elapsed) / per_evaluation);
}

const AnswerValue* find_answer_value(const AnswerValues& values, std::string_view name) {
  for (const AnswerValue& v : values) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

// Non-numbers, number text that does not parse, and infinities or NaN all give no value.
std::optional<double> finite_json_number(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_f64(v.number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// For a procedure, the result gives one entry per output value, with its meaning taken from the
// first output spec of that symbol (empty if none). Otherwise the result gives at most one entry:
// the solved-for value, described from the relation's symbol of that name, with a non-finite value
// stored as JSON null.
AnswerValues collect_answer_values(const Model& model, std::string_view key, const ComputeResult& result) {
  AnswerValues out;
  if (const Procedure* p = find_capability_record(model.procedures, key)) {
    out.reserve(result.values.size());
    for (const OutputValue& ov : result.values) {
      std::string meaning;
      for (const OutputSpec& spec : p->outputs) {
        if (spec.symbol == ov.symbol) {
          meaning = spec.meaning;
          break;
        }
      }
      out.push_back({ov.symbol, ov.unit, std::move(meaning), ov.value});
    }
    return out;
  }
  if (!result.value) return out;
  AnswerValue v;
  v.name = result.solved_for.value_or("");
  v.unit = result.unit.value_or("");
  if (const Relation* r = find_capability_record(model.relations, key)) {
    for (const RelationSymbol& s : r->symbols) {
      if (s.name == v.name) {
        v.meaning = s.desc;
        break;
      }
    }
  }
  v.value = std::isfinite(*result.value) ? json_number(float_repr(*result.value)) : json_null();
  out.push_back(std::move(v));
  return out;
}

// Without an index the whole value must be a finite number. With one, it must be an array long
// enough for that entry.
std::optional<double> output_number(const AnswerValues& values, const SeriesRef& ref) {
  const AnswerValue* v = find_answer_value(values, ref.name);
  if (!v) return std::nullopt;
  if (!ref.index) return finite_json_number(v->value);
  const JsonArray* items = v->value.if_array();
  if (!items || items->size() <= *ref.index) return std::nullopt;
  return finite_json_number((*items)[*ref.index]);
}

// Returns a copy in the same order with every input of that name set to the text; if no input has
// the name, the copy is unchanged.
RequestInputs with_input_text(const RequestInputs& inputs, std::string_view name, std::string text) {
  RequestInputs out;
  out.reserve(inputs.size());
  for (const auto& [n, value] : inputs) {
    out.emplace_back(n, n == name ? InputValue::from_text(text) : value);
  }
  return out;
}

}  // namespace veltra::figures
