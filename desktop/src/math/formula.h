// Formula trees: nested JSON arrays whose first element is a short tag ("g" a row, "i" an
// identifier, "f" a fraction, ...). They stay JSON values from the display model to the layout;
// this is their one check, run before a tree is typeset.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "lib/json.h"

namespace veltra {

// A formula-tree node: a JSON array whose first element is its tag.
using MathNode = JsonValue;

// The message of the first fault, depth first and left to right ("not a node: 5",
// "unknown node x with 1 arguments", "i: text", "g: row", "s: em", "m: rows", "m: row");
// nothing when the whole tree is valid.
std::optional<std::string> validate_math(const JsonValue& tree);

// The row node ["g", [copies of the nodes, in order]].
MathNode make_group_node(std::span<const JsonValue> nodes);

}  // namespace veltra
