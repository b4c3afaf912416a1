// Explanation templates: prose with placeholders such as {out:T} or {in:RA}, filled from an
// answer's inputs and outputs. All or nothing: a template with a placeholder that cannot be
// filled gives no text at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"

namespace veltra {

// The context is an object whose optional "inputs" and "outputs" map a name to an entry
// {"value": ..., "unit": ...}; a missing member, or one that is no object, is empty.
std::optional<std::string> render_explanation(std::string_view template_text, const JsonValue& context);

struct Placeholder {
  std::string_view prefix;  // "in", "out", "val" or "unit"
  std::string_view name;
  size_t length = 0;  // bytes after the "{", the closing "}" included
};

// The placeholder that the text after a "{" begins with; nothing when it begins with none.
std::optional<Placeholder> parse_placeholder(std::string_view text);

// A value as the answer shows it: numbers with six significant digits (integers digit for
// digit), flags as yes/no, lists and objects item by item; nothing for null or anything holding it.
std::optional<std::string> format_display_value(const JsonValue& value);

}  // namespace veltra
