#include <benchmark/benchmark.h>

#include "pymath/math.h"

namespace veltra {
namespace {

// The procedures call math functions by literal name inside their loops.
void BM_MathCallSqrt(benchmark::State& state) {
  const PyValue x = py_float(2.5);
  for (auto _ : state) {
    PyResult<PyValue> r = math_call("sqrt", x);
    benchmark::DoNotOptimize(r.value().as_float());
  }
}
BENCHMARK(BM_MathCallSqrt);

void BM_MathCallGamma(benchmark::State& state) {
  const PyValue x = py_float(7.3);
  for (auto _ : state) {
    PyResult<PyValue> r = math_call("gamma", x);
    benchmark::DoNotOptimize(r.value().as_float());
  }
}
BENCHMARK(BM_MathCallGamma);

}  // namespace
}  // namespace veltra
