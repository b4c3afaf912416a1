/*
 * Benchmarks the number text routines: float_repr on random and on short decimal doubles,
 * format_significant at six digits, and parse_float_text on texts made by float_repr and on texts
 * with underscores, no-break spaces and infinity. Each loop walks a fixed sample by masking an
 * ever-growing index.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "num/num.h"

namespace {

// Doubles as procedures produce them: ordinary magnitudes with full-length digit strings.
std::vector<double> sample_doubles() {
  // The fixed seed gives every run the same 1024 values, so timings stay comparable between runs.
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> xs;
  // rng() % 40 - 20 picks an exponent from -20 to 19, so magnitudes run from about 1e-20 to 1e19,
  // with the sign taken from unit.
  for (int i = 0; i < 1024; ++i) xs.push_back(unit(rng) * std::pow(10.0, static_cast<int>(rng() % 40) - 20));
  return xs;
}

void BM_FloatRepr(benchmark::State& state) {
  std::vector<double> xs = sample_doubles();
  size_t i = 0;
  for (auto _ : state) {
    // The mask keeps the index within the 1024 samples; for example, i = 1025 reads xs[1].
    benchmark::DoNotOptimize(veltra::float_repr(xs[i++ & 1023]));
  }
}
BENCHMARK(BM_FloatRepr);

void BM_FloatReprShort(benchmark::State& state) {
  const double xs[] = {0.5, 2.0, 1e-3, 42.25, 100.0, 0.1, 3.75, 1e20};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(veltra::float_repr(xs[i++ & 7]));
}
BENCHMARK(BM_FloatReprShort);

void BM_FormatSignificant6(benchmark::State& state) {
  std::vector<double> xs = sample_doubles();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(veltra::format_significant(xs[i++ & 1023], 6));
}
BENCHMARK(BM_FormatSignificant6);

void BM_ParseFloatText(benchmark::State& state) {
  std::vector<std::string> texts;
  // The texts are built before the timed loop, so only parsing is measured.
  for (double x : sample_doubles()) texts.push_back(veltra::float_repr(x));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(veltra::parse_float_text(texts[i++ & 1023]));
}
BENCHMARK(BM_ParseFloatText);

void BM_ParseFloatTextUnderscoresAndSpace(benchmark::State& state) {
  const std::string texts[] = {"  1_000.5  ", "\u00a02_5e-3\u00a0", " -inf ", "12_345_678.000_1"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(veltra::parse_float_text(texts[i++ & 3]));
}
BENCHMARK(BM_ParseFloatTextUnderscoresAndSpace);

}  // namespace
