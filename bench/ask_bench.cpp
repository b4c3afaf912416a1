// The question reader on the shipped model, its index already built: capability search of a
// three-word query and of one letter being typed, and ask of the worked example and of the same
// question in free text, up to the reading it computes (and, for comparison, with the computation).
#include <benchmark/benchmark.h>

#include "ask/ask.h"
#include "ask/reply.h"
#include "lib/model.h"

namespace veltra {
namespace {

constexpr std::string_view WORKED_EXAMPLE = "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF";
constexpr std::string_view FREE_TEXT_555 =
    "What is the frequency of a 555 astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 uF?";

const Model& indexed_model() {
  const Model& model = electronics_engineering_model();
  (void)reader_index(model);
  return model;
}

void search(benchmark::State& state, std::string_view query) {
  const Model& model = indexed_model();
  for (auto _ : state) {
    std::string hits = search_capabilities(model, query, 10);
    benchmark::DoNotOptimize(hits);
  }
}

void BM_SearchThreeWords(benchmark::State& state) { search(state, "astable timer frequency"); }
BENCHMARK(BM_SearchThreeWords);

void BM_SearchOneLetterTyped(benchmark::State& state) { search(state, "r"); }
BENCHMARK(BM_SearchOneLetterTyped);

void BM_SearchMisspeltWords(benchmark::State& state) { search(state, "oscilator frequncy capacitanse"); }
BENCHMARK(BM_SearchMisspeltWords);

void BM_AskWorkedExampleWithoutCompute(benchmark::State& state) {
  const Model& model = indexed_model();
  for (auto _ : state) {
    QuestionReading read = read_question(model, WORKED_EXAMPLE);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_AskWorkedExampleWithoutCompute);

void BM_AskWorkedExample(benchmark::State& state) {
  const Model& model = indexed_model();
  for (auto _ : state) {
    JsonValue reply = ask(model, WORKED_EXAMPLE);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_AskWorkedExample);

// Ranking, twelve procedure readings and the choice of one: everything but the computation.
void BM_AskFreeText555WithoutCompute(benchmark::State& state) {
  const Model& model = indexed_model();
  for (auto _ : state) {
    QuestionReading read = read_question(model, FREE_TEXT_555);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_AskFreeText555WithoutCompute);

void BM_AskFreeText555(benchmark::State& state) {
  const Model& model = indexed_model();
  for (auto _ : state) {
    JsonValue reply = ask(model, FREE_TEXT_555);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_AskFreeText555);

void BM_BuildReaderIndex(benchmark::State& state) {
  const Model& model = electronics_engineering_model();
  for (auto _ : state) {
    std::unique_ptr<ReaderIndex> index = build_reader_index(model);
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildReaderIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
