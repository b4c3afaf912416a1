// Equality and ordering of values.
#pragma once

#include <compare>

#include "py/value.h"

namespace veltra {

enum class Ordering : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Never fails: an error met inside, or a nesting past the recursion limit, is "not equal".
bool values_equal(const PyValue& a, const PyValue& b);
// The == test with its one failure: Other "maximum recursion depth exceeded" for a
// container nested (or holding itself) past the limit.
PyResult<bool> values_equal_checked(const PyValue& a, const PyValue& b);

// Less, Equal or Greater; never Unordered.
PyResult<Ordering> value_compare(const PyValue& a, const PyValue& b);
PyResult<Ordering> number_compare_exact(const PyValue& a, const PyValue& b);

PyResult<bool> value_less(const PyValue& a, const PyValue& b);        // counted
PyResult<bool> value_less_equal(const PyValue& a, const PyValue& b);  // counted

bool set_is_subset(const SetObj& a, const SetObj& b);
ValueVec distinct_values(ValueVec items);

inline constexpr int MAX_RECURSION_DEPTH = 1000;

}  // namespace veltra
