// Values as doubles, complex pairs, exact numbers, and as sequences of items.
#pragma once

#include <optional>
#include <utility>

#include "py/value.h"

namespace veltra {

PyResult<double> value_to_float(const PyValue& v);
std::optional<std::pair<double, double>> value_to_complex(const PyValue& v);
std::optional<mpq_class> value_to_fraction(const PyValue& v);
PyResult<mpq_class> float_to_ratio(double x);
// Nearest double to a reduced fraction, ties to even, with gradual underflow; too
// large gives an infinity and too small a zero, both keeping the sign.
double fraction_to_double(const mpq_class& q);

PyResult<ValueVec> collect_items(const PyValue& v);

// One iteration: a live cursor over a List, or a snapshot of any other kind's items.
class ValueIter {
 public:
  static ValueIter cursor(PyValue list) { return ValueIter(std::move(list), {}); }
  static ValueIter owned(ValueVec items) { return ValueIter(PyValue(), std::move(items)); }

 private:
  ValueIter(PyValue list, ValueVec items) : list_(std::move(list)), items_(std::move(items)) {}
  friend std::optional<PyValue> iter_next(ValueIter& it);
  PyValue list_;    // a List for the cursor form, else None
  ValueVec items_;  // the owned form's snapshot
  size_t pos_ = 0;
};

PyResult<ValueIter> value_iter(const PyValue& v);
std::optional<PyValue> iter_next(ValueIter& it);

}  // namespace veltra
