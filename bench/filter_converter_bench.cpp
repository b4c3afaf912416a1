// The loop-bearing filter and converter bodies at their largest orders, called directly, and the
// SAR worked example through compute (both runs of the body with the self-check).
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "lib/model.h"
#include "procedures/bodies.h"

namespace veltra {
namespace {

void BM_ChebyshevSections16(benchmark::State& state) {
  const PyValue n = py_int(16);
  const PyValue ripple = py_float(0.5);
  for (auto _ : state) {
    PyResult<PyValue> r = elx_chebyshev_sections(n, ripple);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChebyshevSections16);

void BM_SarConversion16Bits(benchmark::State& state) {
  const PyValue Vin = py_float(3.2);
  const PyValue Vref = py_float(5.0);
  const PyValue n = py_int(16);
  for (auto _ : state) {
    PyResult<PyValue> r = elx_sar_conversion(Vin, Vref, n);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SarConversion16Bits);

void BM_ComputeSarExample(benchmark::State& state) {
  const RequestInputs inputs = {{"Vin", InputValue::from_text("3.2 V")},
                                {"Vref", InputValue::from_text("5 V")},
                                {"n", InputValue::from_text("4")}};
  run_compute(state, electronics_engineering_model(), "elx_sar_conversion", inputs);
}
BENCHMARK(BM_ComputeSarExample);

}  // namespace
}  // namespace veltra
