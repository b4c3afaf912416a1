// The built-in functions and the item operators: subscript, item assignment, in,
// len(), int(), float(), min()/max(), zip() and the in-place sort of a list.
#pragma once

#include <cstddef>

#include "py/value.h"

namespace veltra {

// container[index]: a new holder of the item.
PyResult<PyValue> value_subscript(const PyValue& container, const PyValue& index);
// container[index] = item, for a List or a Dict; the item is taken over.
PyResult<void> value_setitem(const PyValue& container, const PyValue& index, PyValue item);
// item in container (the container comes first).
PyResult<bool> value_contains(const PyValue& container, const PyValue& item);

// The Key error of a missing key, naming it by its repr; a key nested too deep to print gives
// the recursion error instead.
PyError key_error(const PyValue& key);

PyResult<PyValue> builtin_len(const PyValue& v);
PyResult<PyValue> builtin_int(const PyValue& v);
// Truncates a finite double toward zero, exactly: an Int when it fits 64 bits, else a BigInt.
PyValue float_to_int(double x);
PyResult<PyValue> builtin_float(const PyValue& v);
// min() or max() of one iterable argument (count 1) or of two arguments (count 2);
// of equal extremes the earliest wins. Every comparison is counted.
PyResult<PyValue> builtin_min_max(const PyValue* args, size_t count, bool is_max);
PyResult<PyValue> builtin_zip(const PyValue& a, const PyValue& b);
// Sorts a List in place; when a comparison fails the list keeps its old order.
PyResult<PyValue> list_sort(const PyValue& v);

}  // namespace veltra
