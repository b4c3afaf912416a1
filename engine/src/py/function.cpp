/*
 * Wraps host callbacks as Function values and calls them with positional arguments.
 */
#include "py/function.h"

namespace veltra {

PyValue new_function(PyCallable f) { return PyValue::adopt(new FunctionObj(std::move(f))); }

PyResult<PyValue> call_function(const PyValue& f, std::span<const PyValue> args) {
  return f.obj<FunctionObj>().call(args);
}

}  // namespace veltra
