/*
 * Times the JSON reader and writer on a generated document shaped like a pack with 500 records,
 * and a round trip of UTF-8 text through code points. The writer benchmark parses once outside its
 * loop, so only serialisation is timed. Both JSON benchmarks report bytes per second.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "lib/json.h"
#include "lib/utf8.h"

namespace veltra {
namespace {

// A document shaped like a model pack: many small records with texts and numbers.
std::string pack_like_document(int records) {
  std::string s = "{\"caps\":{";
  for (int i = 0; i < records; ++i) {
    // A comma goes before every record but the first, which keeps the object valid.
    if (i) s += ',';
    const std::string n = std::to_string(i);
    // Each record carries non-ASCII text, nested arrays, an exponent number, a boolean and null,
    // so every kind of value is read. For i = 7 the value is 7.125e-3.
    s += "\"elx_cap_" + n + "\":{\"name\":\"Capability " + n +
         " – gain Ω\",\"inputs\":[[\"R1\",\"1000\",\"ohm\"],[\"C\",\"1e-05\",\"F\"]],\"value\":" + n +
         ".125e-3,\"ok\":true,\"note\":null}";
  }
  s += "}}";
  return s;
}

void BM_ParseJson(benchmark::State& state) {
  const std::string doc = pack_like_document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = parse_json_text(doc);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseJson)->Arg(500);

void BM_WriteJson(benchmark::State& state) {
  const auto v = parse_json_text(pack_like_document(static_cast<int>(state.range(0))));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = write_json(*v);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  // The byte count comes from the last output, since every pass writes the same text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteJson)->Arg(500);

void BM_DecodeEncodeCodePoints(benchmark::State& state) {
  // The text mixes one-, two- and four-byte UTF-8 sequences, so both decode and encode take each
  // length path.
  const std::string text = "R = 10 kΩ ± 5 %, f = 1 kHz, τ = 1 ms 😀 ";
  for (auto _ : state) {
    auto cps = decode_code_points(text);
    std::string back = encode_code_points(cps.data(), cps.data() + cps.size());
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_DecodeEncodeCodePoints);

}  // namespace
}  // namespace veltra
