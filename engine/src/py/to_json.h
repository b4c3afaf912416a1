// The runtime's edges: procedure outputs to JSON values, coerced inputs to values.
#pragma once

#include <span>

#include "coerce/coerced_value.h"
#include "lib/json.h"
#include "py/value.h"

namespace veltra {

// Never fails: what has no JSON form (NaN, infinities, integers past 4300 digits,
// functions, patterns, matches, a container inside itself, containers nested more
// than 256 deep, a dict with a key whose str cannot be made) is null.
JsonValue value_to_json(const PyValue& v);
JsonArray values_to_json_array(std::span<const PyValue> values);

PyValue value_from_input(const CoercedValue& input);

}  // namespace veltra
