// Method calls as procedures make them in their loops: "get" on a small dict of inputs,
// "items" over it, and "append" to a list that is cleared now and then.
#include <benchmark/benchmark.h>

#include "py/methods.h"

namespace veltra {
namespace {

// Each benchmark builds its own dict of four string keys with Float and Int values, so no state is
// shared between benchmarks.
PyValue small_dict() {
  return new_dict({{new_str("vcc"), py_float(12.0)},
                   {new_str("r1"), py_float(4700.0)},
                   {new_str("r2"), py_float(10000.0)},
                   {new_str("beta"), py_int(100)}});
}

void BM_DictGetPresent(benchmark::State& state) {
  PyValue d = small_dict();
  // "r2" is a key, so get finds it and returns 10000.0 without needing a default.
  const PyValue args[] = {new_str("r2")};
  for (auto _ : state) {
    PyResult<PyValue> r = call_method(d, "get", args);
    benchmark::DoNotOptimize(r.value());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DictGetMissingWithDefault(benchmark::State& state) {
  PyValue d = small_dict();
  // "rl" is not among the keys, so get falls back to the second argument, 0.0.
  const PyValue args[] = {new_str("rl"), py_float(0.0)};
  for (auto _ : state) {
    PyResult<PyValue> r = call_method(d, "get", args);
    benchmark::DoNotOptimize(r.value());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DictItems(benchmark::State& state) {
  PyValue d = small_dict();
  for (auto _ : state) {
    // items takes no arguments, and each call builds a fresh result over all four entries.
    PyResult<PyValue> r = call_method(d, "items", {});
    benchmark::DoNotOptimize(r.value());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ListAppend(benchmark::State& state) {
  PyValue list = new_list({});
  const PyValue args[] = {py_float(1.5)};
  int64_t n = 0;
  for (auto _ : state) {
    PyResult<PyValue> r = call_method(list, "append", args);
    benchmark::DoNotOptimize(r.value());
    // Every 1024 appends the list is cleared with timing paused. Its length therefore stays
    // between 0 and 1024, memory does not grow with the iteration count, and the clear's cost
    // stays out of the figure.
    if (++n == 1024) {
      state.PauseTiming();
      (void)call_method(list, "clear", {});
      n = 0;
      state.ResumeTiming();
    }
  }
  // Only appends are counted; the clears happen outside the timed region.
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DictGetPresent);
BENCHMARK(BM_DictGetMissingWithDefault);
BENCHMARK(BM_DictItems);
BENCHMARK(BM_ListAppend);

}  // namespace
}  // namespace veltra
