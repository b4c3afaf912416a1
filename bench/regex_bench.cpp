#include <benchmark/benchmark.h>

#include "pyre/regex.h"

namespace {

using namespace veltra;

// The input coercion's pattern of use: the same literal pattern compiled on every run
// (a cache hit), then a full match of a short item.
void BM_CachedCompileAndFullMatch(benchmark::State& state) {
  const PyValue subject = new_str("R1-R2");
  for (auto _ : state) {
    PyValue p = re_compile("(\\w+)\\s*-\\s*(\\w+)", 0).release_value();
    PyValue m = re_search(pattern_of(p), "fullmatch", subject, 0).release_value();
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CachedCompileAndFullMatch);

void BM_SplitList(benchmark::State& state) {
  const PyValue p = re_compile("\\s*,\\s*", 0).release_value();
  for (auto _ : state) {
    PyValue parts = re_split(pattern_of(p), "1, 2.5,3 , 4e3, 5", 0).release_value();
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_SplitList);

}  // namespace
