// compute on the semiconductor and MOSFET capabilities: the intrinsic concentration (a power,
// a root, an exponential and a logarithm on cm^-3 and eV inputs) and the seven-input divider
// bias worked examples end to end (units, both runs of the body, the self-check).
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "lib/model.h"

namespace veltra {
namespace {

void BM_ComputeIntrinsicConcentrationExample(benchmark::State& state) {
  static const RequestInputs inputs = {{"Nc", InputValue::from_text("2.8e+19 cm^-3")},
                                       {"Nv", InputValue::from_text("1.04e+19 cm^-3")},
                                       {"Eg", InputValue::from_text("1.12 eV")},
                                       {"T", InputValue::from_text("300 K")}};
  run_compute(state, electronics_engineering_model(), "elx_intrinsic_carrier_concentration", inputs);
}
BENCHMARK(BM_ComputeIntrinsicConcentrationExample);

void BM_ComputeMosfetDividerBiasExample(benchmark::State& state) {
  static const RequestInputs inputs = {
      {"VDD", InputValue::from_text("15 V")},      {"R1", InputValue::from_text("1000000 ohm")},
      {"R2", InputValue::from_text("500000 ohm")}, {"RD", InputValue::from_text("3300 ohm")},
      {"RS", InputValue::from_text("1000 ohm")},   {"kn", InputValue::from_text("2 mA/V^2")},
      {"Vt", InputValue::from_text("1.5 V")}};
  run_compute(state, electronics_engineering_model(), "elx_mosfet_divider_bias", inputs);
}
BENCHMARK(BM_ComputeMosfetDividerBiasExample);

}  // namespace
}  // namespace veltra
