// Function values: a callable boxed as a runtime value. No script operation makes one; a
// host that hands the runtime a callback (a function replacement of re.sub, say) does.
#pragma once

#include <functional>
#include <span>

#include "py/value.h"

namespace veltra {

using PyCallable = std::function<PyResult<PyValue>(std::span<const PyValue> args)>;

struct FunctionObj final : HeapObject {
  PyCallable call;
  explicit FunctionObj(PyCallable f) : HeapObject(Kind::Function), call(std::move(f)) {}
};

PyValue new_function(PyCallable f);

// Calls a Function value with positional arguments; its result or first error, unchanged.
PyResult<PyValue> call_function(const PyValue& f, std::span<const PyValue> args);

}  // namespace veltra
