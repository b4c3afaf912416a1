/*
 * Builds the ComputeResult for each of the engine's outcomes: a plain outcome with its message,
 * the refusals of unreadable or invalid input, the internal error, and a procedure's solved
 * result. build_output_values pairs each output value with the unit of its declared kind.
 * build_solved_result then takes those values with the SI list, the given symbols and the
 * residual. It accepts only when the residual is within MAX_ACCEPTED_RESIDUAL. Units come from
 * unit_of_kind and are attached to number texts by with_unit, which leaves out "" and "1".
 */
#include "engine/result.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltra {

namespace {

constexpr std::string_view INTERNAL_ERROR_MESSAGE =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
    "question.";

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// When several outputs share a symbol, only the first declaration is used.
const OutputSpec* first_output(const Procedure& procedure, std::string_view symbol) {
  for (const OutputSpec& o : procedure.outputs) {
    if (o.symbol == symbol) return &o;
  }
  return nullptr;
}

const InputSpec* first_input(const Procedure& procedure, std::string_view symbol) {
  for (const InputSpec& i : procedure.inputs) {
    if (i.symbol == symbol) return &i;
  }
  return nullptr;
}

// Only a number whose text reads as a finite double is an answer's value.
std::optional<double> finite_number(const JsonValue& v) {
  // A non-number, or a text that overflows or reads as NaN, gives no value. The result then
  // carries no primary value even when it is solved.
  if (!v.is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_f64(v.number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

}  // namespace

ComputeResult outcome_result(std::string_view outcome, std::string message) {
  ComputeResult r;
  r.outcome = outcome;
  r.message = std::move(message);
  return r;
}

ComputeResult cannot_read_result(const InputValue& stated, const QuantityKind& kind, std::string_view name) {
  std::string kind_words = kind.name;
  std::replace(kind_words.begin(), kind_words.end(), '_', ' ');
  std::string m = "cannot read ";
  // The message quotes the stated value and offers an example in the kind's unit, such as "(e.g.
  // '3 V')" for a kind whose unit is "V".
  m.append(name).append("=").append(input_value_repr(stated)).append(": give a number and a unit of ").append(kind_words);
  m.append(" (e.g. '").append(with_unit("3", kind.unit)).append("').");
  return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
}

// The procedure's name is put in front and a period at the end. The SI list and the primary symbol
// are attached, so a refusal still shows what was read.
ComputeResult invalid_input_result(const Procedure& procedure, const SiList& si, std::string_view message) {
  std::string m = procedure.name;
  m.append(": ").append(message).append(".");
  ComputeResult r = outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
  r.si = si;
  r.solved_for = procedure.primary;
  return r;
}

ComputeResult internal_error_result() {
  return outcome_result(OUTCOME_INTERNAL_ERROR, std::string(INTERNAL_ERROR_MESSAGE));
}

std::string with_unit(std::string number, std::string_view unit) {
  // For example, ("2", "m/s") gives "2 m/s", while ("2", "1") and ("2", "") both give "2".
  if (!unit.empty() && unit != "1") number.append(" ").append(unit);
  return number;
}

std::string unit_of_kind(const Model& model, std::string_view kind_name) {
  // The kind "number" has no unit and is never looked up in the model.
  if (kind_name == "number") return {};
  const QuantityKind* kind = find_kind(model, kind_name);
  return kind ? kind->unit : std::string();
}

std::vector<OutputValue> build_output_values(const std::vector<std::pair<std::string, JsonValue>>& outputs,
                                             const Procedure& procedure, const Model& model) {
  std::vector<OutputValue> values;
  values.reserve(outputs.size());
  for (const auto& [symbol, value] : outputs) {
    const OutputSpec* spec = first_output(procedure, symbol);
    // Each value takes its unit from the first declared output with its symbol. Values keep their
    // given order.
    values.push_back({symbol, value, unit_of_kind(model, spec ? std::string_view(spec->kind) : std::string_view())});
  }
  return values;
}

ComputeResult build_solved_result(const Procedure& procedure, std::vector<OutputValue> values, const SiList& si,
                                  const std::vector<std::string>& given, double residual,
                                  const TextMap<double>& si_map, const TextMap<std::string>& text_map,
                                  const Model& model) {
  const OutputSpec* primary_spec = first_output(procedure, procedure.primary);
  std::string_view primary_kind = primary_spec ? std::string_view(primary_spec->kind) : std::string_view();

  std::optional<double> primary_value;
  // The primary value comes from the first value named after the primary symbol, and only when it
  // is a finite number.
  for (const OutputValue& v : values) {
    if (v.symbol == procedure.primary) {
      primary_value = finite_number(v.value);
      break;
    }
  }

  // Written so that a NaN residual is refused.
  bool accepted = residual <= MAX_ACCEPTED_RESIDUAL;

  ComputeResult r;
  if (accepted) {
    r.outcome = OUTCOME_SOLVED;
    r.value = primary_value;
    r.values = std::move(values);
  } else {
    // On a failed check, the values and the primary value are dropped, but the unit, target, SI
    // list and description are still filled in below.
    r.outcome = OUTCOME_INTERNAL_ERROR;
    r.message = FAILED_CHECK_MESSAGE;
  }
  r.unit = unit_of_kind(model, primary_kind);
  r.solved_for = procedure.primary;
  r.target = procedure.primary;
  r.si = si;
  // The phrase is the meaning of the first declared output, whichever symbol is primary.
  if (!procedure.outputs.empty()) r.phrase = procedure.outputs.front().meaning;
  r.assumptions = procedure.assumptions;
  r.name = procedure.name;
  r.equation = procedure.method;

  // Given symbols come first, each with its SI value (NaN when si_map lacks it) and no text. Then
  // every text_map entry follows with only its text, in the map's iteration order.
  r.given_inputs.reserve(given.size() + text_map.size());
  for (const std::string& symbol : given) {
    const InputSpec* spec = first_input(procedure, symbol);
    auto it = si_map.find(symbol);
    r.given_inputs.push_back({symbol, spec ? unit_of_kind(model, spec->kind) : std::string(),
                              it == si_map.end() ? NOT_A_NUMBER : it->second, std::string()});
  }
  for (const auto& [symbol, text] : text_map) {
    r.given_inputs.push_back({symbol, std::string(), NOT_A_NUMBER, text});
  }
  return r;
}

}  // namespace veltra
