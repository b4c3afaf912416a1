// Equality and ordering of values.
#pragma once

#include <compare>
#include <optional>
#include <span>

#include "py/value.h"

namespace veltra {

enum class Ordering : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Equality with its one failure: a container nested (or holding itself) past
// MAX_RECURSION_DEPTH fails with Other "maximum recursion depth exceeded". Every runtime
// operation that compares values it was given (==, in, dict keys, set items, list searches)
// uses this form, so the failure reaches the caller instead of reading as "not equal".
PyResult<bool> values_equal_checked(const PyValue& a, const PyValue& b);
// For values that cannot nest that deep (numbers, texts, what a procedure built itself); an
// error met inside (a failed exact comparison) is "not equal", and a nesting past the limit
// is a broken invariant.
bool values_equal(const PyValue& a, const PyValue& b);

// Less, Equal or Greater; never Unordered.
PyResult<Ordering> value_compare(const PyValue& a, const PyValue& b);
PyResult<Ordering> number_compare_exact(const PyValue& a, const PyValue& b);

PyResult<bool> value_less(const PyValue& a, const PyValue& b);        // counted
PyResult<bool> value_less_equal(const PyValue& a, const PyValue& b);  // counted

// Every item of a is equal to some item of b.
PyResult<bool> set_is_subset(const SetObj& a, const SetObj& b);
// The first of each group of equal items, in order: how every Set gets its items.
PyResult<ValueVec> distinct_values(ValueVec items);
// The position of the first item equal to x.
PyResult<std::optional<size_t>> position_of(std::span<const PyValue> items, const PyValue& x);

}  // namespace veltra
