// The compute request and the answer object as JSON texts: what the application and the
// compute-eval tool send to compute and show of its result.
#pragma once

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
// [name, value] pairs (a missing name reads as "", a missing value as null); else none. The
// values are taken over, not copied: a request may hold millions of list entries.
RequestInputs request_inputs(JsonValue inputs);

// One compute request text answered with the answer object text. A text that is no JSON
// value gets UNRECOGNIZED_FORMAT "not a JSON request: {}" without computing.
std::string answer_request_text(const Model& model, std::string_view request_text);

}  // namespace veltra
