// Numbers to decimal text and floating-point text back, locale-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "py/value.h"

namespace veltra {

inline constexpr int MAX_INT_STR_DIGITS = 4300;

std::string i64_to_text(int64_t v);

// Decimal text of an integer of any size; a Value error past 4300 digits.
PyResult<std::string> bigint_to_text(const mpz_class& v);

// The Value error for integer text beyond 4300 digits (shared with the readers of integer text).
PyError int_text_limit_error();

// Shortest text that reads back as the same double, in repr style.
std::string float_repr(double x);

// x rounded to n significant digits (ties to even), trailing zeros removed, in '%g' style;
// n = 0 counts as 1. Serves n up to 65536.
std::string format_significant(double x, unsigned n);

// The float() reading of a text; nothing when it is not a floating-point number. White space is
// Unicode White_Space; a NaN always comes back with its sign bit clear.
std::optional<double> parse_float_text(std::string_view text);

}  // namespace veltra
