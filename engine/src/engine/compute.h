// The engine's single entry for answering a request: which capability is meant, the reading of
// every stated input against its declaration, and the procedure path from inputs to result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerce.h"
#include "engine/result.h"
#include "pack/records.h"

namespace veltra {

// The stated inputs of a request, in the order the caller states them.
using RequestInputs = std::vector<std::pair<std::string, InputValue>>;

// Every outcome, good or bad, is a result; nothing is thrown for bad input. A procedure with the
// key wins over a relation with the same key.
ComputeResult compute(const Model& model, std::string_view key, const RequestInputs& inputs,
                      std::optional<std::string_view> target);

// The procedure path; a procedure capability ignores any target.
ComputeResult invoke_procedure(const Model& model, std::string_view key, const RequestInputs& inputs);

struct Quantity {
  double number = 0.0;
  std::string unit;  // the default unit when the text gives none
};

// A value read as a number and a unit text ('3 kV', '3kV', '12'); nothing when it is no number.
std::optional<Quantity> split_quantity(const InputValue& value, std::string_view default_unit);

// A number input of no quantity kind: blanks anywhere are ignored ('10 000' is 10000) and 'a/b'
// is a quotient; nothing when it is no number.
std::optional<double> read_plain_number(const InputValue& value);

}  // namespace veltra
