// compute on the BJT amplifier capabilities: the ten-input low-frequency cutoff and the Miller
// cutoff worked examples end to end (units, both runs of the body, the self-check).
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "lib/model.h"

namespace veltra {
namespace {

void BM_ComputeLowFrequencyCutoffExample(benchmark::State& state) {
  static const RequestInputs inputs = {
      {"Rsig", InputValue::from_text("1000 ohm")}, {"RB", InputValue::from_text("20000 ohm")},
      {"r_pi", InputValue::from_text("2500 ohm")}, {"beta", InputValue::from_text("100")},
      {"RE", InputValue::from_text("1000 ohm")},   {"RC", InputValue::from_text("5000 ohm")},
      {"RL", InputValue::from_text("10000 ohm")},  {"C1", InputValue::from_text("10 uF")},
      {"C2", InputValue::from_text("10 uF")},      {"CE", InputValue::from_text("100 uF")}};
  run_compute(state, electronics_engineering_model(), "elx_low_frequency_cutoff", inputs);
}
BENCHMARK(BM_ComputeLowFrequencyCutoffExample);

void BM_ComputeMillerHighCutoffExample(benchmark::State& state) {
  static const RequestInputs inputs = {
      {"gm", InputValue::from_text("40 mS")},     {"r_pi", InputValue::from_text("2500 ohm")},
      {"Cpi", InputValue::from_text("10 pF")},    {"Cmu", InputValue::from_text("2 pF")},
      {"RLp", InputValue::from_text("2500 ohm")}, {"Rsigp", InputValue::from_text("1000 ohm")}};
  run_compute(state, electronics_engineering_model(), "elx_miller_high_cutoff", inputs);
}
BENCHMARK(BM_ComputeMillerHighCutoffExample);

}  // namespace
}  // namespace veltra
