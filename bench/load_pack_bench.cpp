#include <benchmark/benchmark.h>

#include "lib/json.h"
#include "pack/load_pack.h"
#include "pack/pack_text.h"

namespace {

// The whole load as the model's set-up runs it once per process.
void load_stored_pack(benchmark::State& state) {
  for (auto _ : state) {
    veltra::PackLoadResult r = veltra::load_pack();
    if (!r.ok()) state.SkipWithError(r.message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * veltra::engine_pack_text().size()));
}
BENCHMARK(load_stored_pack)->Unit(benchmark::kMicrosecond);

// The JSON reading alone, to show what the record building adds on top.
void parse_stored_pack(benchmark::State& state) {
  for (auto _ : state) {
    auto r = veltra::parse_json_text(veltra::engine_pack_text());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * veltra::engine_pack_text().size()));
}
BENCHMARK(parse_stored_pack)->Unit(benchmark::kMicrosecond);

}  // namespace
