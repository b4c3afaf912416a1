/*
 * Times format_value on three Python-style format specs. The first is a twelve-significant-digit
 * float cycling through four values. The second is a float that is filled, centred, signed and
 * grouped by thousands. The third is an integer in zero-padded hex with a prefix and underscore
 * grouping.
 */
#include <benchmark/benchmark.h>

#include "pyfmt/format.h"

namespace veltra {
namespace {

// The procedures' usual number display: twelve significant digits of a Float.
void BM_FormatFloatG12(benchmark::State& state) {
  const PyValue values[] = {py_float(1234.56789012345), py_float(0.000123456789), py_float(6.02214076e23),
                            py_float(-2.5)};
  size_t i = 0;
  for (auto _ : state) {
    // The expression i++ & 3 cycles the indices 0, 1, 2, 3, so a large, a tiny, a huge-exponent
    // and a negative value are formatted in turn. The array must keep exactly four entries.
    auto r = format_value(values[i++ & 3], ".12g");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FormatFloatG12);

void BM_FormatFloatPadded(benchmark::State& state) {
  const PyValue v = py_float(-1234.5678);
  for (auto _ : state) {
    auto r = format_value(v, "*^+14,.2f");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FormatFloatPadded);

void BM_FormatIntHex(benchmark::State& state) {
  const PyValue v = py_int(0xDEADBEEF);
  for (auto _ : state) {
    auto r = format_value(v, "#012_x");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_FormatIntHex);

}  // namespace
}  // namespace veltra
