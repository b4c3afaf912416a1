#include <benchmark/benchmark.h>

#include <vector>

#include "procedures/bodies.h"

namespace veltra {
namespace {

// The largest ladder the capability takes: 64 segments, 4096 inner steps of four counted
// operations each. The wrapper's self-check runs the body twice per answer.
void BM_ElmoreDelay64Segments(benchmark::State& state) {
  std::vector<double> r(64), c(64);
  for (int i = 0; i < 64; ++i) {
    r[i] = 10.0 + 0.37 * i;
    c[i] = 0.013 * (i + 1);
  }
  const PyValue R = new_float_list(r);
  const PyValue C = new_float_list(c);
  for (auto _ : state) {
    PyResult<PyValue> outputs = elx_elmore_delay(R, C);
    benchmark::DoNotOptimize(outputs.ok());
  }
}
BENCHMARK(BM_ElmoreDelay64Segments);

}  // namespace
}  // namespace veltra
