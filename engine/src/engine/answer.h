// The compute request and the answer object as JSON texts: what the application and the
// compute-eval tool send to compute and show of its result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/compute.h"
#include "engine/result.h"
#include "lib/json.h"

namespace veltra {

// The answer object: "outcome", "message", "value", "unit", then "solved_for", "si", "values",
// "target", "phrase", "assumptions", "name" and "equation" where they hold something. A
// non-finite number is written as null. The records of given text inputs are not written.
std::string answer_object_text(const ComputeResult& result);

// The "inputs" of a compute request: an object's members in order, or a list of
// [name, value] pairs (a missing name reads as "", a missing value as null); else none.
RequestInputs request_inputs(const JsonValue& inputs);

// One compute request text answered: the request as read back, the engine's result with the
// runtime operations its compute counted on this thread, and the answer object text.
struct AnsweredRequest {
  std::optional<JsonValue> request;     // none when the text is no JSON value
  std::optional<ComputeResult> result;  // none when compute was not called
  uint64_t work = 0;
  std::string answer_text;
};

// A text that is no JSON value gets UNRECOGNIZED_FORMAT "not a JSON request: {}" without
// computing. The application and the compute-eval tool answer every request through here.
AnsweredRequest answer_request(const Model& model, std::string_view request_text);

std::string answer_request_text(const Model& model, std::string_view request_text);

// The text that tells one compute request from another: the compact JSON list [key, inputs,
// target] of the request's members as written (null for a missing one).
std::string request_cache_key(const JsonValue& request);

}  // namespace veltra
