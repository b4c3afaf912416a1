// The self-test: without a window, every capability of the shipped model computed from its
// worked example with its figures drawn, every worked-example question asked, every formula and
// condition tree typeset; a report on standard output and PASS or FAIL as the exit status.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute_answer.h"
#include "compute/figure_images.h"
#include "data/data.h"

namespace veltra {

// 0 when the self-test passes, 1 when it fails.
int run_selftest();

// What the capability phase found for one model.
struct SelftestRecord {
  size_t model_index = 0;  // in the models table
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;  // labels
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0;
  std::string slowest;  // the label of the slowest capability
  size_t caps = 0;
  size_t solved = 0;
  size_t figures = 0;  // of solved answers, drawn or not
  size_t caps_with_figures = 0;
  size_t explained = 0;
  double ms = 0;
};

// The records of the workers and the next model to take, shared by them.
struct SelftestShared {
  std::atomic<size_t> next_model{0};
  std::mutex lock;
  std::vector<SelftestRecord> records;
};

// What the capability phase does for one capability, the way the application does it (tests
// stand in their own).
struct SelftestSteps {
  std::function<std::optional<Request>(std::string_view key)> request;
  std::function<ComputedAnswer(const ModelEntry&, const Request&)> answer;
  std::function<std::vector<ShownFigure>(const Model& (*)(), std::string_view request, bool dark, float scale)> figures;
};
const SelftestSteps& real_selftest_steps();

inline constexpr float SELFTEST_FIGURE_SCALE = 1.0f;

// Takes models from the shared counter until the table is done, computing every capability of
// each under a guard; a failure inside the guard lists the capability as crashed and is reported
// on standard error only when `verbose`.
void selftest_worker(SelftestShared& shared, bool verbose, const SelftestSteps& steps = real_selftest_steps());

// By model_index, ascending; equal positions keep their order.
void sort_selftest_records(std::vector<SelftestRecord>& records);

// The processors available to the process, at most 8; 2 when their number is unknown.
size_t selftest_worker_count(std::optional<size_t> processors);

// Set when the variable exists, whatever its value (`value` is getenv's answer).
bool selftest_verbose(const char* value);

// The sums of the records, their lists in record order and the slowest capability.
struct SelftestTotals {
  size_t caps = 0;
  size_t solved = 0;
  size_t figures = 0;
  size_t caps_with_figures = 0;
  size_t explained = 0;
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  std::vector<std::string> without_capabilities;  // ids of the models that checked none
  double slowest_ms = 0;
  std::string slowest;
};

// The table of models and the lists below it (not answered and figures not drawn cut at 40
// lines, crashed in full, then each model that checked no capability); adds the records up
// into `totals`.
std::string capability_report(std::span<const SelftestRecord> records, SelftestTotals& totals);

struct QuestionCounts {
  size_t examples = 0;  // worked-example questions asked
  size_t own = 0;       // read as their own capability
  size_t own_in_top6 = 0;
};
std::string ask_line(const QuestionCounts& counts);

struct FormulaCounts {
  size_t formulas = 0;
  size_t typeset = 0;
  size_t conditions = 0;
  size_t conditions_typeset = 0;
  std::vector<std::string> failures;
};
// The first 20 failure lines, then the MATH line.
std::string formula_report(const FormulaCounts& counts);

// At least one capability checked and none of a model missing, every capability solved, none
// crashed, every figure drawn, every tree typeset.
bool selftest_passes(const SelftestTotals& totals, const FormulaCounts& formulas);

std::string summary_line(const SelftestTotals& totals, double total_seconds, size_t threads, bool pass);

}  // namespace veltra
