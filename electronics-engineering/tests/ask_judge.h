// Judging the question reader's reply to a generated question against what the question means:
// shared by the checks that ask the generated set (ask_snapshot_test.cpp,
// ask_clause_property_test.cpp), so that they count the same replies as right.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "coerce/coerce.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"

namespace veltra::ask_judging {

// How many seeds a property check runs: the environment variable's count, at least 1.
size_t seeds_from_environment(const char* variable);

// fn applied to every generated question on up to 8 threads (the reader may be asked from several
// at once), the results in question order.
template <class Result, class Fn>
std::vector<Result> for_each_question(const std::vector<GeneratedQuestion>& generated, Fn fn) {
  std::vector<Result> results(generated.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t)
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < generated.size();) results[i] = fn(generated[i]);
    });
  for (std::thread& t : threads) t.join();
  return results;
}

// The display model's worked examples, read once.
const WorkedExamples& worked_examples();

// A string member of a JSON object, or "" when it is missing or no string.
std::string text_of(const JsonValue& object, std::string_view key);

// The reply in one line: capability, outcome and the inputs as placed.
std::string reply_summary(const JsonValue& reply);

// Equal, or both finite and within the relative tolerance.
bool numbers_close(double a, double b, double tolerance);

// A number input's value in SI, read as compute reads it.
std::optional<double> si_in_units(const Model& model, const InputSpec& spec, const InputValue& value);

enum class Verdict { Right, SolvedWrong, PlacedWrong, Open };

struct Judgement {
  Verdict verdict = Verdict::Open;
  bool other_capability = false;
  std::string got;
  std::string meant;
  std::string wrong;  // the inputs placed other than meant, for the report
};

// Right: read as the question's capability, every placed value the meant one and, when SOLVED,
// the answer compute gives for the meant values.
Judgement judge(const Model& model, const GeneratedQuestion& q, const JsonValue& reply);
// "right", "solved wrong", "placed wrong", "not solved": the verdict in a report.
const char* verdict_name(Verdict v);

// Text helpers of the checks that rewrite generated questions.
std::string ascii_lower(std::string_view s);
bool is_digit(char c);
// A byte of a word or a number: letters, digits, '_' and every byte of a character beyond ASCII.
bool word_byte(char c);
// A symbol as it may be written: lower case, without subscript marks, a Greek letter by its name.
std::string symbol_key(std::string_view written);
// Where the value is written, when it is written once as a whole.
std::optional<size_t> written_at(const std::string& text, const std::string& written);
// A 64-bit mix of a seed (splitmix64's finaliser): the draws of the checks.
uint64_t mixed(uint64_t z);

// Appends a section ("## NAME" and the text) to build/test-output/FILE, which the first section a
// process writes there starts afresh; safe from several threads.
void write_test_output(std::string_view file, std::string_view section, const std::string& text);

}  // namespace veltra::ask_judging
