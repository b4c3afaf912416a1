// The loop of every benchmark that times compute on one request: a whole answer per iteration
// (units, the run with its self-check, the result), counted as one item.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string_view>

#include "engine/compute.h"

namespace veltra {

inline void run_compute(benchmark::State& state, const Model& model, std::string_view key,
                        const RequestInputs& inputs) {
  for (auto _ : state) {
    ComputeResult r = compute(model, key, inputs, std::nullopt);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace veltra
