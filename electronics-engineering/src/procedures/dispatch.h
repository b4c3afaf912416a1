// From a capability key to its procedure body, and the run-and-check wrapper every body runs
// through: the first run's outputs, a second run on the same inputs and the self-check residual.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pack/records.h"
#include "py/value.h"

namespace veltra {

// The shipped model's ProcedureRunner: the exact key selects the body, its arguments come from
// the run map in parameter order (optional ones defaulted), and the wrapper's outcome is the
// result. An unknown key, a body that has not landed or a missing required input: NoAnswer.
RunOutcome dispatch_procedure(std::string_view key, const RunMap& inputs);

// The run map's lookup by symbol; nullptr when the symbol is absent.
const CoercedValue* input_map_get(const RunMap& inputs, std::string_view symbol);

// A body with its arguments in parameter order.
using BodyInvoker = PyResult<PyValue> (*)(const PyValue* args);

// The value an absent optional input takes; the shipped pack needs only these three.
enum class ParamDefault : uint8_t { Required, Float0, Float1, Int1 };

struct ProcedureParam {
  std::string_view symbol;
  ParamDefault fallback = ParamDefault::Required;
};

inline constexpr size_t MAX_PROCEDURE_PARAMS = 10;

struct ProcedureEntry {
  std::string_view key;
  BodyInvoker body;  // nullptr while the capability's body has not landed
  uint8_t param_count;
  ProcedureParam params[MAX_PROCEDURE_PARAMS];

  constexpr std::span<const ProcedureParam> parameters() const { return {params, param_count}; }
};

// The table entry of a key matched byte for byte; nullptr for any other text.
const ProcedureEntry* find_procedure_entry(std::string_view key);

// Binds the run map to the entry's parameters, runs its body and then the wrapper.
RunOutcome run_entry(const ProcedureEntry& entry, const RunMap& inputs);

// The runtime value of an absent optional parameter.
PyValue param_default_value(ParamDefault fallback);

// The run-and-check wrapper: turns the body's first result into a RunOutcome and, for a Dict,
// re-runs the body on the inputs rebuilt from the map for the self-check residual. With
// VELTRA_DEBUG in the environment (any value) it writes its diagnostic lines to standard error.
RunOutcome run_and_check(const ProcedureEntry& entry, PyResult<PyValue> first, const RunMap& inputs);

// How far apart two outputs of the same body are: 0.0 for equal ones, +inf for outputs of
// different kinds, lengths or texts, else |x - y| / max(|x|, |y|) (lists element by element).
PyResult<PyValue> relative_difference(const PyValue& a, const PyValue& b);

// The diagnostic text of an error: ZeroDivision, Value("message"), ...
std::string debug_py_error(const PyError& error);

// A text as a debug-quoted string: "\"" + the text with \" \\ \t \r \n \0 and \u{hex} escapes + "\"".
std::string debug_quoted(std::string_view text);

}  // namespace veltra
