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

// Shortest text that reads back as the same double, in repr style.
std::string float_repr(double x);

// x rounded to n significant digits (ties to even), trailing zeros removed.
std::string format_significant(double x, unsigned n);

// The float() reading of a text; nothing when it is not a floating-point number.
std::optional<double> parse_float_text(std::string_view text);

}  // namespace veltra
