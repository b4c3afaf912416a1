// What compute answers for every request: an outcome code with its sentence and, when solved,
// the value, its unit, every output and what the answer rests on. The builders word each outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerce.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

inline constexpr std::string_view OUTCOME_SOLVED = "SOLVED";
inline constexpr std::string_view OUTCOME_NEEDS_INPUT = "NEEDS_INPUT";
inline constexpr std::string_view OUTCOME_INVALID_INPUT = "INVALID_INPUT";
inline constexpr std::string_view OUTCOME_AMBIGUOUS = "AMBIGUOUS";
inline constexpr std::string_view OUTCOME_OUT_OF_SCOPE = "OUT_OF_SCOPE";
inline constexpr std::string_view OUTCOME_INTERNAL_ERROR = "INTERNAL_ERROR";

// Valid inputs whose run meets the limits of double arithmetic (a division by zero, an
// overflow, a primary output that is not finite): the user is told, not the engine blamed.
inline constexpr std::string_view OUT_OF_RANGE_MESSAGE =
    "these values are outside the range that this computation can handle";

// The refusal of a value that was computed but failed its checks.
inline constexpr std::string_view FAILED_CHECK_MESSAGE =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// A run is shown only when its self-check residual is at most this.
inline constexpr double MAX_ACCEPTED_RESIDUAL = 1e-9;

// (symbol, SI value) of each stated number input, in first-stated order.
using SiList = std::vector<std::pair<std::string, double>>;

struct OutputValue {
  std::string symbol;
  JsonValue value;
  std::string unit;  // SI unit text of the output's declared kind
  bool operator==(const OutputValue&) const = default;
};

// A stated or defaulted input, kept for callers that re-run the request: a number input carries
// its unit and SI value (text empty), a text input its text (unit empty, value NaN).
struct GivenInput {
  std::string symbol;
  std::string unit;
  double value = 0.0;
  std::string text;
};

// Copying copies every text and list; the answer object takes the first twelve fields in order.
struct ComputeResult {
  std::string outcome;
  std::string message;
  std::optional<double> value;
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  SiList si;
  std::vector<OutputValue> values;
  std::optional<std::string> target;
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
  std::vector<GivenInput> given_inputs;
};

ComputeResult outcome_result(std::string_view outcome, std::string message);

// INVALID_INPUT for a quantity whose number or unit cannot be read.
ComputeResult cannot_read_result(const InputValue& stated, const QuantityKind& kind, std::string_view name);

// INVALID_INPUT worded after the procedure's name; keeps the SI values read so far.
ComputeResult invalid_input_result(const Procedure& procedure, const SiList& si, std::string_view message);

ComputeResult internal_error_result();

// A number's text as messages write it with its unit: a blank and the unit, except for a plain
// number, whose unit "1" (or none) is not written ('-1', not '-1 1').
std::string with_unit(std::string number, std::string_view unit);

// The SI unit text of a kind; empty for a plain number and for a kind the model lacks.
std::string unit_of_kind(const Model& model, std::string_view kind_name);

std::vector<OutputValue> build_output_values(const std::vector<std::pair<std::string, JsonValue>>& outputs,
                                             const Procedure& procedure, const Model& model);

ComputeResult build_solved_result(const Procedure& procedure, std::vector<OutputValue> values, const SiList& si,
                                  const std::vector<std::string>& given, double residual,
                                  const TextMap<double>& si_map, const TextMap<std::string>& text_map,
                                  const Model& model);

}  // namespace veltra
