/*
 * Times parse_unit on one unit text per captured benchmark, from prefixed names to compound
 * quotients, a bracketed denominator and a failing name.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "units/units.h"

namespace {

void parse_one(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    veltra::UnitResult r = veltra::parse_unit(text);
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK_CAPTURE(parse_one, kohm, "kohm");
// The same prefix written with the Greek capital omega (U+03A9) instead of the spelled-out name.
BENCHMARK_CAPTURE(parse_one, k_omega, "k\u03a9");
BENCHMARK_CAPTURE(parse_one, uF, "uF");
BENCHMARK_CAPTURE(parse_one, m_per_s2, "m/s^2");
BENCHMARK_CAPTURE(parse_one, kg_m_per_s2, "kg*m/s^2");
BENCHMARK_CAPTURE(parse_one, kg_m2_per_s3, "kg*m^2/s^3");
BENCHMARK_CAPTURE(parse_one, permittivity, "C^2/(N*m^2)");
// Failures build their message: the one path that allocates.
BENCHMARK_CAPTURE(parse_one, unknown_kOhm, "kOhm");

}  // namespace
