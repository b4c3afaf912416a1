// compute on the shipped model: the first worked example end to end (unit parsing, both runs
// of the body with the self-check, the result), and the same with its answer object written.
#include <benchmark/benchmark.h>

#include "engine/answer.h"
#include "compute_loop.h"
#include "lib/model.h"

namespace veltra {
namespace {

const RequestInputs& astable_example() {
  static const RequestInputs inputs = {{"RA", InputValue::from_text("1000 ohm")},
                                       {"RB", InputValue::from_text("10000 ohm")},
                                       {"C", InputValue::from_text("10 uF")}};
  return inputs;
}

void BM_Compute555AstableExample(benchmark::State& state) {
  run_compute(state, electronics_engineering_model(), "elx_555_astable", astable_example());
}
BENCHMARK(BM_Compute555AstableExample);

void BM_Answer555AstableRequestText(benchmark::State& state) {
  const Model& model = electronics_engineering_model();
  const std::string request =
      R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"10 uF"},"target":null})";
  for (auto _ : state) {
    std::string answer = answer_request_text(model, request);
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Answer555AstableRequestText);

}  // namespace
}  // namespace veltra
