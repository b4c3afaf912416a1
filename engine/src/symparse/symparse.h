// The reader of typed expressions: a short text such as "2x^2 + 3x", "sin²(x)" or
// "[x+1](x-1)" read into an exact expression, or a message for the person who typed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "py/value.h"
#include "sym/sym.h"

namespace veltra {

// Longer texts, white space included, are refused before any work.
inline constexpr size_t MAX_EXPRESSION_CHARS = 300;
// Parse trees that count more nodes are refused before they are converted.
inline constexpr uint64_t MAX_PARSE_NODES = 159;

// The expression of a typed text (valid UTF-8, as every Str holds). The reader knows the
// symbols x, y, z and t, the constants e and pi, and the functions of
// expr_function_names. A failure is a Value error whose message is meant for the person
// who typed the text. No state is kept between calls but the thread's pattern cache.
PyResult<SymExpr> parse_expression(std::string_view text);

}  // namespace veltra
