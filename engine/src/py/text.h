// The two text forms of every value: repr (reads like a literal) and str (for display).
#pragma once

#include <string>
#include <string_view>

#include "py/value.h"

namespace veltra {

// Containers nested deeper than this print their inner levels abbreviated, as "[...]",
// "(...)", "{...}" or "set(...)"; a container met again inside itself prints the same way.
inline constexpr int MAX_REPR_DEPTH = 1000;

std::string repr(const PyValue& v);
std::string value_to_str(const PyValue& v);
// The same texts for callers that make a value of them: a text of more than
// MAX_RESULT_ITEMS characters is refused, and its building stops early.
PyResult<std::string> repr_checked(const PyValue& v);
PyResult<std::string> value_to_str_checked(const PyValue& v);
std::string str_repr(std::string_view text);
std::string complex_part_text(double x);

// Appending forms, for callers that build a longer text.
void append_repr(std::string& out, const PyValue& v);
void append_str_repr(std::string& out, std::string_view text);

}  // namespace veltra
