// The heaviest diode body: the operating point's bisection (52 passes of eight counted
// operations on the worked example), alone and through compute with its self-check re-run.
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "lib/model.h"
#include "procedures/bodies.h"

namespace veltra {
namespace {

void BM_DiodeOperatingPointBody(benchmark::State& state) {
  const PyValue VS = py_float(5.0), R = py_float(1000.0), Is = py_float(1e-14), n = py_float(1.0), T = py_float(300.0);
  for (auto _ : state) {
    PyResult<PyValue> outputs = elx_diode_operating_point(VS, R, Is, n, T);
    benchmark::DoNotOptimize(outputs.ok());
  }
}
BENCHMARK(BM_DiodeOperatingPointBody);

void BM_ComputeDiodeOperatingPointExample(benchmark::State& state) {
  const RequestInputs inputs = {{"VS", InputValue::from_text("5 V")},
                                {"R", InputValue::from_text("1000 ohm")},
                                {"Is", InputValue::from_text("1e-14 A")},
                                {"n", InputValue::from_text("1")},
                                {"T", InputValue::from_text("300 K")}};
  run_compute(state, electronics_engineering_model(), "elx_diode_operating_point", inputs);
}
BENCHMARK(BM_ComputeDiodeOperatingPointExample);

}  // namespace
}  // namespace veltra
