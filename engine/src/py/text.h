// The two text forms of every value: repr (reads like a literal) and str (for display).
#pragma once

#include <string>
#include <string_view>

#include "py/value.h"

namespace veltra {

std::string repr(const PyValue& v);
std::string value_to_str(const PyValue& v);
std::string str_repr(std::string_view text);
std::string complex_part_text(double x);

}  // namespace veltra
