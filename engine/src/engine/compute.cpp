#include "engine/compute.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/formula.h"
#include "lib/decimal.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"
#include "units/units.h"

namespace veltra {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// A complex value within this fraction of its real part counts as real.
constexpr double IMAGINARY_TOLERANCE = 1e-12;

// Below this decimal exponent a value that came out as zero was really an underflow.
constexpr double SMALLEST_DECIMAL_EXPONENT = -307.0;

ComputeResult unknown_capability(std::string_view key) {
  std::string m = "unknown capability '";
  m.append(key).append("'");
  return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
}

const InputSpec* find_input_spec(const Procedure& procedure, std::string_view symbol) {
  for (const InputSpec& spec : procedure.inputs) {
    if (spec.symbol == symbol) return &spec;
  }
  return nullptr;
}

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One character of UTF-8 text; a malformed byte stands for itself and is never white space.
struct TextChar {
  char32_t c;
  size_t len;
};
TextChar char_at(std::string_view text, size_t at) {
  DecodedChar d = decode_utf8(text.substr(at));
  if (d.len == 0) return {REPLACEMENT_CHARACTER, 1};
  return {d.c, d.len};
}

std::optional<Quantity> split_quantity_text(std::string_view text, std::string_view default_unit) {
  size_t at = 0;
  while (at < text.size()) {
    TextChar ch = char_at(text, at);
    if (!is_white_space(ch.c)) break;
    at += ch.len;
  }
  if (at == text.size()) return std::nullopt;

  // The number is ASCII throughout, so it is scanned byte by byte.
  const size_t start = at;
  const size_t n = text.size();
  if (text[at] == '+' || text[at] == '-') ++at;
  const size_t int_start = at;
  while (at < n && is_ascii_digit(text[at])) ++at;
  bool has_digits = at > int_start;
  if (at < n && text[at] == '.') {
    const size_t frac_start = at + 1;
    size_t end = frac_start;
    while (end < n && is_ascii_digit(text[end])) ++end;
    if (has_digits || end > frac_start) {
      has_digits = true;
      at = end;
    }
  }
  if (!has_digits) return std::nullopt;
  if (at < n && (text[at] == 'e' || text[at] == 'E')) {
    size_t end = at + 1;
    if (end < n && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t digits_start = end;
    while (end < n && is_ascii_digit(text[end])) ++end;
    // An 'e' without exponent digits belongs to the unit ('2e').
    if (end > digits_start) at = end;
  }
  std::optional<double> number = parse_standard_decimal(text.substr(start, at - start));
  if (!number) return std::nullopt;
  std::string_view unit = trim_white_space(text.substr(at));
  return Quantity{*number, std::string(unit.empty() ? default_unit : unit)};
}

// A plain number written as text: blanks anywhere are ignored, "a/b" is a quotient, and a text
// with a letter (bar the exponent's e) is a word, not a number, so 'inf' and '3 kg' are refused.
std::optional<double> read_plain_number_text(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  bool has_word_letter = false;
  for (size_t at = 0; at < raw.size();) {
    TextChar ch = char_at(raw, at);
    if (!is_white_space(ch.c)) {
      text.append(raw.substr(at, ch.len));
      if ((is_ascii_letter(ch.c) && ch.c != 'e' && ch.c != 'E') || (ch.c >= 170 && is_alphabetic(ch.c)))
        has_word_letter = true;
    }
    at += ch.len;
  }
  if (size_t slash = text.find('/'); slash != std::string::npos) {
    std::optional<double> left = parse_standard_decimal(std::string_view(text).substr(0, slash));
    std::optional<double> right = parse_standard_decimal(std::string_view(text).substr(slash + 1));
    // Both parts must be finite numbers, as a plain number must: 'nan/1' is no more a number than 'nan'.
    if (!left || !right || !std::isfinite(*left) || !std::isfinite(*right) || *right == 0.0) return std::nullopt;
    return *left / *right;
  }
  if (text.empty() || has_word_letter) return std::nullopt;
  return parse_standard_decimal(text);
}

std::optional<double> read_json_number(const JsonValue& v) {
  std::optional<double> x = json_number_to_f64(v.number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The working state of one procedure run.
struct RunState {
  TextMap<double> si_map;
  TextMap<std::string> text_map;
  RunMap run_map;
  std::vector<std::string> given;
};

// Reads one number input into SI; a result when the input is refused.
std::optional<ComputeResult> read_number_input(const Model& model, const InputSpec& spec, std::string_view name,
                                               const InputValue& value, RunState& state) {
  double si = 0.0;
  const QuantityKind* kind = spec.kind == "number" ? nullptr : find_kind(model, spec.kind);
  if (kind) {
    std::optional<Quantity> q = split_quantity(value, kind->unit);
    if (!q) return cannot_read_result(value, *kind, name);
    UnitResult unit = parse_unit(q->unit);
    if (!unit.ok()) return cannot_read_result(value, *kind, name);
    if (unit.unit().dimension != kind->dim) {
      std::string kind_words = kind->name;
      std::replace(kind_words.begin(), kind_words.end(), '_', ' ');
      std::string m(name);
      m.append(" is a ").append(kind_words).append(": its unit must be like ").append(kind->unit);
      m.append(", not '").append(q->unit).append("'.");
      return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
    }
    // A difference of temperatures has no zero point to shift.
    const double offset = kind->difference ? 0.0 : unit.unit().offset;
    si = q->number * unit.unit().scale + offset;
  } else {
    std::optional<double> x = read_plain_number(value);
    if (!x) {
      std::string m(name);
      m.append("=").append(input_value_repr(value)).append(" is not a number.");
      return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
    }
    si = *x;
  }
  auto [it, inserted] = state.si_map.insert_or_assign(std::string(name), si);
  if (inserted) state.given.push_back(it->first);
  state.run_map.insert_or_assign(std::string(name), CoercedValue::from_float(si));
  return std::nullopt;
}

std::optional<ComputeResult> read_other_input(const Procedure& procedure, const InputSpec& spec,
                                              std::string_view name, const InputValue& value, RunState& state) {
  if (spec.type != "choice" && !procedure.native) {
    std::string m(name);
    m.append(": a ").append(spec.type).append(" input is not supported by this build.");
    return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
  }
  CoerceResult<CoercedValue> coerced = coerce_input(spec, value);
  if (coerced.is_error()) {
    const std::optional<std::string>& message = coerced.error().message;
    std::string m;
    if (message) {
      m = *message + ".";
    } else {
      m.append(name).append(": expected a ").append(spec.type).append(", got ");
      m.append(input_value_repr(value)).append(".");
    }
    return outcome_result(OUTCOME_INVALID_INPUT, std::move(m));
  }
  CoercedValue v = coerced.release_value();
  if (v.kind() == CoercedKind::Text) state.text_map.insert_or_assign(std::string(name), v.as_text());
  state.run_map.insert_or_assign(std::string(name), std::move(v));
  return std::nullopt;
}

std::string undeclared_input_message(const Procedure& procedure, std::string_view name) {
  std::string m = "'";
  m.append(name).append("' is not an input of ").append(procedure.key).append(". It takes: ");
  for (size_t i = 0; i < procedure.inputs.size(); ++i) {
    if (i > 0) m.append(", ");
    m.append(procedure.inputs[i].symbol).append(" (").append(procedure.inputs[i].meaning).append(")");
  }
  m.append(".");
  return m;
}

// The NEEDS_INPUT message naming every required input not stated, in declared order.
std::optional<std::string> missing_inputs_message(const Procedure& procedure, const RunMap& run_map) {
  std::string symbols;
  std::string meanings;
  for (const InputSpec& spec : procedure.inputs) {
    if (!spec.required || run_map.contains(spec.symbol)) continue;
    if (!symbols.empty()) {
      symbols.append(", ");
      meanings.append("; ");
    }
    symbols.append(spec.symbol);
    meanings.append(spec.meaning);
  }
  if (symbols.empty()) return std::nullopt;
  std::string m(procedure.key);
  m.append(" needs ").append(symbols).append(" (").append(meanings).append("). Example: ");
  m.append(procedure.structured_example).append(".");
  return m;
}

ExprValues expr_values_of(const TextMap<double>& si_map) {
  ExprValues values;
  values.reserve(si_map.size());
  for (const auto& [symbol, x] : si_map) values.emplace(symbol, x);
  return values;
}

bool is_real(const ComplexValue& z) {
  return std::fabs(z.im) <= IMAGINARY_TOLERANCE * std::max(std::fabs(z.re), 1.0);
}

// NaN never holds; neither does an operator this engine does not know.
bool condition_holds(std::string_view op, double v) {
  switch (op.size()) {
    case 1:
      if (op[0] == '>') return v > 0.0;
      if (op[0] == '<') return v < 0.0;
      return false;
    case 2:
      if (op[1] != '=') return false;
      if (op[0] == '>') return v >= 0.0;
      if (op[0] == '<') return v <= 0.0;
      if (op[0] == '!') return std::fabs(v) > IMAGINARY_TOLERANCE;
      return false;
    default:
      return false;
  }
}

std::optional<std::string> failed_condition(const Procedure& procedure, const ExprValues& values) {
  for (const Condition& c : procedure.conditions) {
    double v = NOT_A_NUMBER;
    ExprResult<ComplexValue> z = eval_expr_func(c.diff, values);
    if (z.ok() && is_real(z.value())) v = z.value().re;
    if (!condition_holds(c.op, v)) return "the condition " + c.text + " does not hold for these inputs";
  }
  return std::nullopt;
}

bool is_zero_or_subnormal(double x) { return x == 0.0 || std::fpclassify(x) == FP_SUBNORMAL; }

std::string whole_number_text(double x) {
  std::array<char, 32> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, 0);
  return std::string(buf.data(), r.ptr);
}

double modulus(const ComplexValue& z) { return std::hypot(z.re, z.im); }

// The worst relative disagreement of the procedure's equations over the inputs and the outputs.
double equations_residual(const Procedure& procedure, ExprValues values, const std::vector<OutputValue>& outputs) {
  for (const OutputValue& o : outputs) {
    std::optional<double> x = o.value.is_number() ? read_json_number(o.value) : std::nullopt;
    values.insert_or_assign(o.symbol, x ? *x : NOT_A_NUMBER);
  }
  double residual = 0.0;
  for (const Equation& eq : procedure.equations) {
    ExprResult<ComplexValue> lhs = eval_expr_func(eq.lhs, values);
    ExprResult<ComplexValue> rhs = eval_expr_func(eq.rhs, values);
    if (!lhs.ok() || !rhs.ok()) {
      residual = std::numeric_limits<double>::infinity();
      continue;
    }
    const ComplexValue diff{lhs.value().re - rhs.value().re, lhs.value().im - rhs.value().im};
    double r = modulus(diff) / std::max(modulus(lhs.value()) + modulus(rhs.value()), 1.0);
    // Sides that do not compare (inf - inf) are no agreement: the check fails, it does not pass as 0.
    if (std::isnan(r)) r = std::numeric_limits<double>::infinity();
    if (r > residual) residual = r;
  }
  return residual;
}

// A procedure that is not native: every output from its expression, then the equations' residual.
ComputeResult run_from_expressions(const Model& model, const Procedure& procedure, const ExprValues& values,
                                   const SiList& si, const RunState& state) {
  std::vector<OutputValue> outputs;
  outputs.reserve(procedure.outputs.size());
  for (const OutputSpec& spec : procedure.outputs) {
    if (!spec.expr) return internal_error_result();
    ExprResult<ComplexValue> z = eval_expr_func(*spec.expr, values);
    if (!z.ok()) return internal_error_result();
    // Valid inputs whose output double arithmetic cannot carry, as a native procedure answers them.
    if (!std::isfinite(z.value().re) || !std::isfinite(z.value().im))
      return invalid_input_result(procedure, si, OUT_OF_RANGE_MESSAGE);
    if (!is_real(z.value())) return invalid_input_result(procedure, si, spec.symbol + " has no real value for these inputs");
    const double re = z.value().re;
    if (is_zero_or_subnormal(re)) {
      std::optional<double> e = estimate_log10_magnitude(values, *spec.expr);
      if (e && std::isfinite(*e) && *e < SMALLEST_DECIMAL_EXPONENT) {
        std::string m = "with these inputs, ";
        m.append(spec.symbol).append(" comes out at about 1e").append(whole_number_text(std::floor(*e)));
        // No full stop of its own: the result's wording adds the one that ends the message.
        m.append(", smaller than the smallest number this program can represent (about 1e-308): it is effectively "
                 "zero");
        return invalid_input_result(procedure, si, m);
      }
    }
    // Adding 0.0 turns -0.0 into 0.0.
    outputs.push_back({spec.symbol, json_number(float_repr(re + 0.0)), unit_of_kind(model, spec.kind)});
  }
  const double residual = equations_residual(procedure, values, outputs);
  return build_solved_result(procedure, std::move(outputs), si, state.given, residual, state.si_map, state.text_map,
                             model);
}

ComputeResult run_native(const Model& model, const Procedure& procedure, std::string_view key, const SiList& si,
                         const RunState& state) {
  if (!model.run) return internal_error_result();
  RunOutcome outcome = model.run(key, state.run_map);
  if (const RunInputError* e = std::get_if<RunInputError>(&outcome))
    return invalid_input_result(procedure, si, e->message);
  RunOutputs* run = std::get_if<RunOutputs>(&outcome);
  if (!run) return internal_error_result();
  // A primary output that came out non-finite (written as null) answers nothing: the inputs,
  // though valid, lie beyond what double arithmetic can carry.
  for (const auto& [symbol, value] : run->outputs) {
    if (symbol != procedure.primary) continue;
    if (value.is_null())
      return invalid_input_result(procedure, si, OUT_OF_RANGE_MESSAGE);
    break;
  }
  std::vector<OutputValue> values = build_output_values(run->outputs, procedure, model);
  return build_solved_result(procedure, std::move(values), si, state.given, run->residual, state.si_map,
                             state.text_map, model);
}

// The request's texts come from outside; the answer quotes them, so each must be valid UTF-8.
std::optional<ComputeResult> refuse_text_not_utf8(std::string_view key, const RequestInputs& inputs) {
  if (!is_valid_utf8(key)) return outcome_result(OUTCOME_INVALID_INPUT, "the capability key is not valid UTF-8.");
  for (const auto& [name, value] : inputs) {
    if (!is_valid_utf8(name)) return outcome_result(OUTCOME_INVALID_INPUT, "an input name is not valid UTF-8.");
    if (value.kind() == InputKind::Text && !is_valid_utf8(value.as_text()))
      return outcome_result(OUTCOME_INVALID_INPUT, name + ": the text is not valid UTF-8.");
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> read_plain_number(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Text:
      return read_plain_number_text(value.as_text());
    case InputKind::Int:
      return static_cast<double>(value.as_int());
    case InputKind::Float:
      return value.as_float();
    case InputKind::Json:
      break;
  }
  const JsonValue& json = value.as_json();
  if (std::optional<bool> b = json.if_bool()) return *b ? 1.0 : 0.0;
  // json_to_input_value never wraps numbers and strings; a caller that does still means them.
  if (json.is_number()) return read_json_number(json);
  if (const std::string* s = json.if_string()) return read_plain_number_text(*s);
  return std::nullopt;
}

std::optional<Quantity> split_quantity(const InputValue& value, std::string_view default_unit) {
  switch (value.kind()) {
    case InputKind::Int:
      return Quantity{static_cast<double>(value.as_int()), std::string(default_unit)};
    case InputKind::Float:
      return Quantity{value.as_float(), std::string(default_unit)};
    case InputKind::Text:
      return split_quantity_text(value.as_text(), default_unit);
    case InputKind::Json:
      break;
  }
  // A JSON form carries no unit, so it cannot state a quantity.
  return std::nullopt;
}

ComputeResult invoke_procedure(const Model& model, std::string_view key, const RequestInputs& inputs) {
  if (std::optional<ComputeResult> refused = refuse_text_not_utf8(key, inputs)) return std::move(*refused);
  const Procedure* procedure = find_capability_record(model.procedures, key);
  if (!procedure) return unknown_capability(key);

  RunState state;
  state.given.reserve(inputs.size());
  for (const auto& [name, value] : inputs) {
    const InputSpec* spec = find_input_spec(*procedure, name);
    if (!spec) return outcome_result(OUTCOME_INVALID_INPUT, undeclared_input_message(*procedure, name));
    std::optional<ComputeResult> refused = spec->type.empty() || spec->type == "number"
                                               ? read_number_input(model, *spec, name, value, state)
                                               : read_other_input(*procedure, *spec, name, value, state);
    if (refused) return std::move(*refused);
  }

  if (std::optional<std::string> m = missing_inputs_message(*procedure, state.run_map))
    return outcome_result(OUTCOME_NEEDS_INPUT, std::move(*m));

  SiList si;
  si.reserve(state.given.size());
  for (const std::string& symbol : state.given) si.emplace_back(symbol, state.si_map.find(symbol)->second);

  for (const InputSpec& spec : procedure->inputs) {
    if (spec.kind != "integer") continue;
    auto it = state.si_map.find(spec.symbol);
    if (it == state.si_map.end()) continue;
    // Infinities pass: their truncation is themselves.
    if (std::isnan(it->second) || std::trunc(it->second) != it->second)
      return invalid_input_result(*procedure, si, spec.symbol + " must be a whole number");
  }

  // The expression evaluators take their own map type; only these paths need it.
  std::optional<ExprValues> values;
  if (!procedure->conditions.empty() || !procedure->native) values = expr_values_of(state.si_map);
  if (!procedure->conditions.empty()) {
    if (std::optional<std::string> m = failed_condition(*procedure, *values))
      return invalid_input_result(*procedure, si, *m);
  }

  if (procedure->native) return run_native(model, *procedure, key, si, state);
  return run_from_expressions(model, *procedure, *values, si, state);
}

ComputeResult compute(const Model& model, std::string_view key, const RequestInputs& inputs,
                      std::optional<std::string_view> target) {
  if (std::optional<ComputeResult> refused = refuse_text_not_utf8(key, inputs)) return std::move(*refused);
  if (target && !is_valid_utf8(*target))
    return outcome_result(OUTCOME_INVALID_INPUT, "the target is not valid UTF-8.");
  // A procedure capability ignores any target.
  if (find_capability_record(model.procedures, key)) return invoke_procedure(model, key, inputs);
  if (const Relation* relation = find_capability_record(model.relations, key))
    return compute_relation(model, *relation, inputs, target);
  return unknown_capability(key);
}

}  // namespace veltra
