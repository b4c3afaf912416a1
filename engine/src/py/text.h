// The two text forms of every value: repr (reads like a literal) and str (for display).
#pragma once

#include <string>
#include <string_view>

#include "py/value.h"

namespace veltra {

// The texts with their failures, for every operation on values it was given: containers
// nested more than MAX_RECURSION_DEPTH deep have no text (Other "maximum recursion depth
// exceeded"), and a text of more than MAX_RESULT_ITEMS characters is refused, its building
// stopped early. A container met again inside itself is a cycle, not a nesting: it prints
// abbreviated, as "[...]", "{...}" or "set(...)".
PyResult<std::string> repr_checked(const PyValue& v);
PyResult<std::string> value_to_str_checked(const PyValue& v);
// The same texts for values that cannot nest that deep (numbers, texts, what a procedure built
// itself); a nesting past the limit is a broken invariant.
std::string repr(const PyValue& v);
std::string value_to_str(const PyValue& v);
std::string str_repr(std::string_view text);
std::string complex_part_text(double x);

// Appending forms, for callers that build a longer text.
void append_repr(std::string& out, const PyValue& v);
void append_str_repr(std::string& out, std::string_view text);

}  // namespace veltra
