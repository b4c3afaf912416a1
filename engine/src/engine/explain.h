// Explanation templates and the display form of answer values. A template is prose with
// placeholders such as {out:T} or {in:RA}, filled from the inputs and outputs of an answer; the
// renderer is all or nothing: one placeholder that cannot be filled and there is no explanation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"

namespace veltra {

// A placeholder read from the text that follows its "{": prefix "in", "out", "val" or "unit", a
// name (an ASCII letter or "_", then letters, digits and "_"), and the bytes it takes after "{".
struct Placeholder {
  std::string_view prefix;
  std::string_view name;
  size_t length = 0;
};

std::optional<Placeholder> parse_placeholder(std::string_view after_brace);

// The template filled from the context {"inputs": {name: {"value", "unit"}}, "outputs": {...}};
// nothing when any placeholder cannot be filled. Text that is no placeholder is copied as it is.
std::optional<std::string> render_explanation(std::string_view template_text, const JsonValue& context);

// A value as the answer shows it: "yes" and "no", numbers with a point or an exponent to six
// significant digits (integers digit for digit), lists and objects element by element, a
// complex {"re", "im"} as "1.5 - 2i"; nothing for null or a container holding null.
std::optional<std::string> format_display_value(const JsonValue& value);

}  // namespace veltra
