// The one way this engine reads a decimal text written in a pack or a request as a double.
#pragma once

#include <optional>
#include <string_view>

namespace veltra {

// The whole text must be an optional sign, then digits with an optional point ('5.' and '.5'
// too, at least one digit in all), then an optional exponent; or inf, infinity or nan in any
// case after the sign. No blanks, '_' or ','. The result is correctly rounded; an exponent too
// large gives an infinity, one too small gives zero.
std::optional<double> parse_standard_decimal(std::string_view text);

}  // namespace veltra
