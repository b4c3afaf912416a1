// compute for a formula capability: the stated quantities named against the relation's symbols,
// the target, the defaults, the quantity left to compute, the solver's verdict as an outcome, the
// check of the solved value against the relation, and the solved result.
#include <algorithm>
#include <cmath>

#include "engine/formula.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/text.h"
#include "units/units.h"

namespace veltra {
namespace {

// A solved value whose relative error bound is above this has lost digits to cancellation.
constexpr double MAX_RELATIVE_ERROR = 1e-5;

// The first symbol with this name, or nullptr when there is none.
const RelationSymbol* find_symbol(const Relation& relation, std::string_view name) {
  for (const RelationSymbol& s : relation.symbols)
    if (s.name == name) return &s;
  return nullptr;
}

// For prose: "heat_flux" becomes "heat flux".
std::string spaced(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// Empty when the model has no such kind.
std::string kind_unit(const Model& model, std::string_view kind_name) {
  const QuantityKind* kind = find_kind(model, kind_name);
  return kind ? kind->unit : std::string();
}

// The symbol's description, or else its kind with blanks for underscores.
std::string quantity_phrase(const RelationSymbol& s) { return s.desc.empty() ? spaced(s.kind) : s.desc; }

// "name (kind/role, unit)" for every symbol, the list that refusals of a name quote.
std::string symbol_list(const Relation& relation, const Model& model) {
  std::vector<std::string> entries;
  entries.reserve(relation.symbols.size());
  for (const RelationSymbol& s : relation.symbols) {
    // The role "plain" is left out. For example, a symbol V of kind "electric_potential" with unit
    // "V" gives "V (electric potential, V)".
    std::string e = s.name + " (" + spaced(s.kind);
    if (s.role != "plain") e.append("/").append(s.role);
    e.append(", ").append(kind_unit(model, s.kind)).append(")");
    entries.push_back(std::move(e));
  }
  return join_str_slices(entries, ", ");
}

bool is_open(const std::vector<std::string>& open, std::string_view name) {
  return std::find(open.begin(), open.end(), name) != open.end();
}

// The working state of one request.
struct FormulaState {
  // SI values of stated and defaulted symbols, keyed by the resolved symbol name. given keeps
  // those names in first-insertion order, and text_map keeps their display texts.
  ExprValues si;
  TextMap<std::string> text_map;
  std::vector<std::string> given;
  std::vector<std::string> assumptions;
};

// Reads one stated quantity into SI; a result when it is refused.
std::optional<ComputeResult> read_stated(const Model& model, const Relation& relation, std::string_view name,
                                         const InputValue& value, FormulaState& state) {
  std::optional<std::string> resolved = resolve_input_name(relation.symbols, model, name);
  // An unknown name is refused with the full list of the relation's symbols.
  if (!resolved) {
    std::string m = "'";
    m.append(name).append("' is not an input of ").append(relation.key).append(". It takes: ");
    m.append(symbol_list(relation, model)).append(".");
    return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
  }
  // This relies on resolve_input_name answering only with a name from relation.symbols.
  const RelationSymbol& symbol = *find_symbol(relation, *resolved);
  const QuantityKind* kind = find_kind(model, symbol.kind);
  // A stated symbol's kind that the model lacks is a fault of the pack, not of the request.
  if (!kind) return internal_error_result();

  // The kind's unit is the default, so a bare '12' is read in that unit.
  std::optional<Quantity> q = split_quantity(value, kind->unit);
  if (!q) return cannot_read_result(value, *kind, name);
  UnitResult unit = parse_unit(q->unit);
  // An unknown unit gets the same refusal as an unreadable number.
  if (!unit.ok()) return cannot_read_result(value, *kind, name);
  // The unit must have the kind's dimension; a length unit for a voltage is refused here.
  if (unit.unit().dimension != kind->dim) {
    std::string m(name);
    m.append(" is a ").append(spaced(kind->name)).append(": its unit must be like ").append(kind->unit);
    m.append(", not '").append(q->unit).append("'.");
    return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
  }
  // A difference of temperatures has no zero point to shift.
  const double offset = kind->difference ? 0.0 : unit.unit().offset;
  // The SI value is scale * number + offset. If a symbol is stated twice, even under two names,
  // the later value and text win, but given keeps one entry at its first position.
  auto [it, inserted] = state.si.insert_or_assign(*resolved, unit.unit().scale * q->number + offset);
  if (inserted) state.given.push_back(*resolved);
  // The display text keeps the unit as the user wrote it, with six significant digits.
  state.text_map.insert_or_assign(*resolved, with_unit(format_significant(q->number, 6), q->unit));
  return std::nullopt;
}

// Fills every symbol that is neither stated nor the target from its default, with the assumption
// that using it makes. A default whose unit does not read is left out.
void fill_defaults(const Model& model, const Relation& relation, std::optional<std::string_view> target,
                   FormulaState& state) {
  for (const RelationSymbol& s : relation.symbols) {
    // A stated value always wins over a default, and the target is never defaulted, so it stays
    // open.
    if (!s.default_value || state.si.contains(s.name) || (target && s.name == *target)) continue;
    const SymbolDefault& d = *s.default_value;
    UnitResult unit = parse_unit(d.unit);
    // A default with an unreadable unit is skipped silently, and its symbol stays open.
    if (!unit.ok()) continue;
    // As for a stated value, a difference kind takes no offset: 10 degC of rise is 10 K.
    const QuantityKind* kind = find_kind(model, s.kind);
    const double offset = kind && kind->difference ? 0.0 : unit.unit().offset;
    auto [it, inserted] = state.si.insert_or_assign(s.name, offset + unit.unit().scale * d.value);
    if (inserted) state.given.push_back(s.name);
    // Without an assumption text, the display text is just "default: ".
    state.text_map.insert_or_assign(s.name, "default: " + d.assumption.value_or(std::string()));
    state.assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

ComputeResult relation_outcome(std::string_view outcome, const Relation& relation, const std::string& message,
                               const std::string& target, const SiList& si) {
  // The message is prefixed with the relation's name. The target and SI list are attached so a
  // refusal still shows what was read.
  ComputeResult r = outcome_result(outcome, relation.name + ": " + message);
  r.solved_for = target;
  r.si = si;
  return r;
}

// The outcome of each failure of the solver.
std::string_view failure_outcome(const SolveFailure& f) {
  // SeveralValues is ambiguous, OutOfRange and NoDigits are out of scope, and the other four
  // failures are invalid input.
  if (std::holds_alternative<SeveralValues>(f)) return OUTCOME_AMBIGUOUS;
  if (std::holds_alternative<OutOfRange>(f) || std::holds_alternative<NoDigits>(f)) return OUTCOME_OUT_OF_SCOPE;
  return OUTCOME_INVALID_INPUT;
}

// The failure's own short text, for when choose_root has no sentence.
std::string failure_text(const Relation& relation, const SolveFailure& f) {
  if (const auto* v = std::get_if<GivenSignViolation>(&f)) {
    const RelationSymbol* s = find_symbol(relation, v->symbol);
    return v->symbol + " = " + format_significant(v->value, 6) + " violates '" + (s ? s->sign : std::string()) +
           "'.";
  }
  if (const auto* v = std::get_if<SeveralValues>(&f)) {
    return std::to_string(v->values.size()) + " admissible values for " + v->target + " (" +
           join_str_slices(candidate_texts(v->values), ", ") + "); the branch is not determined.";
  }
  if (const auto* v = std::get_if<NoDigits>(&f)) return v->target + " cannot be computed reliably.";
  // The remaining failures share one sentence. Its target comes from whichever alternative has a
  // target member; an alternative without one gives an empty name.
  const std::string target = std::visit(
      [](const auto& v) -> std::string {
        if constexpr (requires { v.target; }) {
          return v.target;
        } else {
          return {};
        }
      },
      f);
  return "no admissible real value for " + target + ".";
}

// Nearly equal quantities cancelled: as many digits as the error bound leaves, or none.
ComputeResult cancellation_result(const Model& model, const Relation& relation, const RelationSymbol& target,
                                  double value, double relative_error, const SiList& si) {
  // For example, a relative error of 3e-4 gives floor(3.52) = 3 digits. A bound of 0.5 gives 0,
  // and a bound above 1 gives a negative count, which is clamped to 0, as is NaN.
  double digits = std::floor(-std::log10(relative_error));
  if (std::isnan(digits) || digits < 0) digits = 0;
  const std::string phrase = quantity_phrase(target);
  std::string m;
  // With one certain digit or none, no approximate value is shown. Otherwise the value is rounded
  // to that many digits and given with the kind's unit.
  if (digits <= 1) {
    m = "with these inputs " + phrase + " (" + target.name +
        ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs with more "
        "significant digits, or check that they are not almost equal by mistake.";
  } else {
    const unsigned d = static_cast<unsigned>(digits);
    m = "with these inputs only about " + std::to_string(d) + " significant digits of " + phrase + " (" +
        target.name + ") are certain (nearly equal quantities cancel in the formula): " + phrase + " \u2248 " +
        with_unit(format_significant(value, d), kind_unit(model, target.kind)) +
        ". Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
  }
  return relation_outcome(OUTCOME_OUT_OF_SCOPE, relation, m, target.name, si);
}

}  // namespace

ComputeResult compute_relation(const Model& model, const Relation& relation, const RequestInputs& inputs,
                               std::optional<std::string_view> requested_target) {
  FormulaState state;
  state.given.reserve(relation.symbols.size());
  // Inputs are read in the order stated, and the first refusal ends the request.
  for (const auto& [name, value] : inputs) {
    if (std::optional<ComputeResult> refused = read_stated(model, relation, name, value, state))
      return std::move(*refused);
  }

  std::optional<std::string> target;
  // The target is named by the same rules as inputs. A target that was also stated is refused
  // before defaults are filled.
  if (requested_target) {
    target = resolve_input_name(relation.symbols, model, *requested_target);
    if (!target) {
      std::string m = "target '";
      m.append(*requested_target).append("' is not a quantity of ").append(relation.key).append(". It has: ");
      m.append(symbol_list(relation, model)).append(".");
      return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
    }
    if (state.si.contains(*target))
      return outcome_result(OUTCOME_INVALID_INPUT, *target + " is given as an input and asked for as the target.");
  }

  // The relation's own assumptions come first, and those of the defaults used are appended after
  // them.
  state.assumptions = relation.assumptions;
  fill_defaults(model, relation, target, state);

  std::vector<std::string> open;
  // Open symbols are those still without a value, in the relation's symbol order.
  for (const RelationSymbol& s : relation.symbols)
    if (!state.si.contains(s.name)) open.push_back(s.name);

  if (!target) {
    if (open.size() == 1) {
      target = open.front();
    } else if (is_open(open, relation.lhs)) {
      target = relation.lhs;
    }
  }
  // A requested target is never stated or defaulted, so this only fires when no target was asked
  // for.
  if (open.empty()) {
    return outcome_result(OUTCOME_INVALID_INPUT, "every quantity of " + relation.key +
                                                     " is given; leave out the one to compute (or pass target=).");
  }
  const std::vector<std::string> others = other_open_symbols(open, target);
  // With no target, every open symbol is reported as needed. The example call leaves out the
  // target, or else the lhs.
  if (!target || !others.empty()) {
    const std::vector<std::string> needed = needed_quantities(others, relation.symbols, model);
    const std::string example =
        join_str_slices(example_assignments(relation.symbols, model, target ? *target : relation.lhs), ", ");
    return outcome_result(OUTCOME_NEEDS_INPUT,
                          relation.key + " needs " +
                              (needed.empty() ? "to know which quantity to compute (pass target=)"
                                              : join_str_slices(needed, ", ")) +
                              ". Example: solve(" + str_repr(relation.key) + ", " + example + ").");
  }

  // The SI list records only the given symbols, before the target is solved.
  const SiList si = relation_si_list(state.given, state.si);
  const SolveResult solved = solve_formula(relation, *target, state.si);
  if (!solved.ok()) {
    const SolveFailure& f = solved.failure();
    std::string m = choose_root(relation.symbols, model, f, state.text_map);
    // choose_root's sentence is preferred, and the failure's own short text stands in when it
    // gives none.
    if (m.empty()) m = failure_text(relation, f);
    return relation_outcome(failure_outcome(f), relation, m, *target, si);
  }

  const double v = solved.solved().value;
  const double e = solved.solved().err;
  // The solved value is put into a copy of the inputs for the check, so state.si stays as stated
  // and defaulted.
  ExprValues at = state.si;
  at.insert_or_assign(*target, v);
  std::optional<RelationResidual> check = relation_residual(relation, at);
  // A residual that cannot be evaluated is reported as if no real value existed.
  if (!check) {
    std::string m = choose_root(relation.symbols, model, NoRealValue{*target}, state.text_map);
    if (m.empty()) m = "no admissible real value for " + *target + ".";
    return relation_outcome(OUTCOME_INVALID_INPUT, relation, m, *target, si);
  }
  const bool passed = residual_passes(*check);
  // A zero value counts as exact, which avoids dividing by zero. For example, v = 2 and e = 1e-4
  // give 5e-5, which is above MAX_RELATIVE_ERROR.
  const double relative_error = v == 0.0 ? 0.0 : e / std::fabs(v);

  // The target is one of the relation's symbols: the solver found forms under its name.
  const RelationSymbol* symbol = find_symbol(relation, *target);
  RelationSymbol unnamed;
  unnamed.name = *target;
  const RelationSymbol& target_symbol = symbol ? *symbol : unnamed;

  // Cancellation is reported only when the check passes and the dimensions agree; any other failed
  // condition falls through to the internal error.
  if (passed && relative_error > MAX_RELATIVE_ERROR && relation.dimensions_consistent)
    return cancellation_result(model, relation, target_symbol, v, relative_error, si);

  if (!relation.requires_.empty())
    state.assumptions.push_back("the situation is: " + join_str_slices(requirement_texts(relation), ", "));

  // Acceptance needs a passing residual, consistent dimensions and a relative error within the
  // bound.
  const bool accepted = passed && relation.dimensions_consistent && !(relative_error > MAX_RELATIVE_ERROR);
  ComputeResult r;
  if (accepted) {
    r.outcome = OUTCOME_SOLVED;
    r.value = v;
  } else {
    // A failed check still carries the unit, target, SI list and inputs, but no value.
    r.outcome = OUTCOME_INTERNAL_ERROR;
    r.message = FAILED_CHECK_MESSAGE;
  }
  r.unit = kind_unit(model, target_symbol.kind);
  r.solved_for = *target;
  r.target = *target;
  r.si = si;
  r.phrase = quantity_phrase(target_symbol);
  r.assumptions = std::move(state.assumptions);
  r.name = relation.name;
  r.equation = relation.equation;
  // The given inputs are listed in given order, so stated symbols come before defaults.
  r.given_inputs = relation_given_inputs(relation.symbols, model, state.given, state.si, state.text_map);
  return r;
}

}  // namespace veltra
