#include <benchmark/benchmark.h>

#include "data/data.h"
#include "data/embedded_texts.h"
#include "lib/json.h"

namespace {

// A display model of the full size: every one of the 92 capabilities of the index with a record
// (the shipped records repeated), as the document will be once every family has landed.
const std::string& full_size_display_text() {
  static const std::string text = [] {
    veltra::JsonValue shipped = *veltra::parse_json_text(veltra::electronics_display_text());
    const std::vector<veltra::IndexModel> index = veltra::load_model_index(veltra::model_index_text());
    std::vector<veltra::JsonValue> records;
    for (const veltra::JsonMember& m : shipped.find("caps")->members()) records.push_back(m.value);
    veltra::JsonObject caps;
    for (const veltra::IndexTopic& t : index.front().topics) {
      for (const veltra::IndexCap& c : t.caps) caps.push_back({c.id, records[caps.size() % records.size()]});
    }
    *shipped.find("caps") = veltra::json_object(std::move(caps));
    return veltra::write_json(shipped);
  }();
  return text;
}

// The stored display model as the program reads it once, on the first capability page.
void read_shipped_display_model(benchmark::State& state) {
  const std::string_view text = veltra::electronics_display_text();
  for (auto _ : state) {
    auto m = veltra::read_display_model(text);
    if (!m) state.SkipWithError(m.error().description().c_str());
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(read_shipped_display_model)->Unit(benchmark::kMicrosecond);

// The stored model index read and kept as the window title first needs it.
void read_shipped_model_index(benchmark::State& state) {
  const std::string_view text = veltra::model_index_text();
  for (auto _ : state) {
    auto kept = veltra::load_model_index(text);
    benchmark::DoNotOptimize(kept);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(read_shipped_model_index)->Unit(benchmark::kMicrosecond);

// Both documents at their full size: the figure to keep under 2 ms.
void read_full_size_display_model_and_index(benchmark::State& state) {
  const std::string& display_text = full_size_display_text();
  const std::string_view index_text = veltra::model_index_text();
  for (auto _ : state) {
    auto m = veltra::read_display_model(display_text);
    auto kept = veltra::load_model_index(index_text);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(kept);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (display_text.size() + index_text.size())));
  state.counters["display_bytes"] = static_cast<double>(display_text.size());
}
BENCHMARK(read_full_size_display_model_and_index)->Unit(benchmark::kMicrosecond);

// The token tape alone, to show what reading the records adds on top.
void tape_of_full_size_display_model(benchmark::State& state) {
  const std::string& text = full_size_display_text();
  for (auto _ : state) {
    auto tape = veltra::read_json_tape(text);
    benchmark::DoNotOptimize(tape);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(tape_of_full_size_display_model)->Unit(benchmark::kMicrosecond);

}  // namespace
