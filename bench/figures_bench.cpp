// build_figures on the shipped model's worked examples, as the application's figure step calls
// it: with the answer just computed for the request and the work it took, so every evaluation
// of the budget goes to the figures. One benchmark per capability; the 555 astable leads.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "../electronics-engineering/tests/worked_examples.h"
#include "engine/answer.h"
#include "engine/compute.h"
#include "figures/figures.h"
#include "lib/model.h"
#include "py/value.h"

namespace veltra {
namespace {

struct Example {
  std::string key;
  RequestInputs inputs;
  ComputeResult first;
  uint64_t work = 0;
};

Example example_of(const JsonValue& request) {
  Example e;
  e.key = request.find("key")->as_string();
  e.inputs = request_inputs(*request.find("inputs"));
  const uint64_t before = budget_ops();
  e.first = compute(electronics_engineering_model(), e.key, e.inputs, std::nullopt);
  e.work = budget_ops() - before;
  return e;
}

void build_example_figures(benchmark::State& state, const Example& e) {
  const Model& model = electronics_engineering_model();
  size_t figures = 0;
  for (auto _ : state) {
    std::vector<Figure> out = build_figures(model, e.key, e.inputs, std::nullopt, std::nullopt, std::nullopt,
                                            FirstEvaluation{e.first, e.work});
    figures = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["figures"] = static_cast<double>(figures);
}

const bool registered = [] {
  const Model& model = electronics_engineering_model();
  std::vector<Example> examples;
  for (const JsonValue& request : worked_example_requests(model)) examples.push_back(example_of(request));
  std::stable_partition(examples.begin(), examples.end(), [](const Example& e) { return e.key == "elx_555_astable"; });
  for (const Example& e : examples) {
    if (e.first.outcome != "SOLVED") continue;
    benchmark::RegisterBenchmark(("BM_BuildFigures/" + e.key).c_str(), build_example_figures, e)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace veltra
