/*
 * Tests every model in the models table and prints a report. Worker threads claim models through a
 * shared counter and run each capability the index lists for a model: default request, answer,
 * then figures. Each worker pushes one record per model under a lock. After all threads are
 * joined, the records are put back in table order, summed into totals and printed. The calling
 * thread then asks every worked-example question, typesets every formula and condition with the
 * window's fonts, and prints those counts. Pass needs every capability solved and nothing crashed
 * or undrawn, and run_selftest returns 0 on pass, 1 on fail.
 */
#include "selftest/selftest.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <variant>

#include "app/names.h"
#include "app/theme.h"
#include "app/workers.h"
#include "fonts/fonts.h"
#include "lib/invariant.h"
#include "math/display.h"
#include "search/search.h"

namespace veltra {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_WORKERS = 8;
// Caps on the listed lines only; counts and totals keep every entry, and the crashed and
// no-capability lists are never cut.
constexpr size_t LISTED_CAPABILITY_LINES = 40;
constexpr size_t LISTED_FORMULA_LINES = 20;

double ms_since(Clock::time_point start) {
  // Clamped at 0.
  return std::max(0.0, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

// Pads on the right to the width. A longer text is kept whole, not cut, so its row's columns
// shift.
std::string left(std::string_view text, size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string right(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
  return out;
}

std::string right(size_t number, size_t width) { return right(std::to_string(number), width); }

// A percentage with the given decimals. A total of 0 divides by 1, so 0 of 0 prints "0.0" rather
// than NaN. For example, share(3, 4, 1) gives "75.0".
std::string share(size_t count, size_t of, int decimals) {
  return fixed(static_cast<double>(count) * 100.0 / static_cast<double>(of == 0 ? 1 : of), decimals);
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string label_of(std::string_view model_id, std::string_view key) {
  std::string label(model_id);
  label += '/';
  label += key;
  return label;
}

// The outcome of one capability's guarded run.
struct CapabilityRun {
  std::optional<ComputedAnswer> computed;  // none: the model's data has no request for it
  std::vector<ShownFigure> figures;
};

// With no default request, run is left without an answer, which later reads as "not in the model's
// data". Figures are drawn only for solved answers, light and at the self-test scale. The request
// text is cleared after the figures use it; count_capability never reads it.
void run_capability(const ModelEntry& entry, std::string_view key, const SelftestSteps& steps, CapabilityRun& run) {
  std::optional<Request> request = steps.request(key);
  if (!request) return;
  run.computed = steps.answer(entry, *request);
  if (run.computed->answer.solved) {
    run.figures = steps.figures(entry.model, run.computed->request_text, false, SELFTEST_FIGURE_SCALE);
  }
  run.computed->request_text.clear();
}

// Each capability lands in exactly one case: missing from the data, not solved (with outcome and
// message), or solved. Only the solved case adds explanation and figure counts, and each figure
// without an image is listed as "model/key#slug".
void count_capability(SelftestRecord& record, const std::string& label, const CapabilityRun& run) {
  if (!run.computed) {
    record.not_answered.push_back(label + ": not in the model's data");
    return;
  }
  const Answer& answer = run.computed->answer;
  if (!answer.solved) {
    record.not_answered.push_back(label + ": " + answer.outcome + " " + answer.message);
    return;
  }
  ++record.solved;
  if (answer.explanation) ++record.explained;
  if (!run.figures.empty()) ++record.caps_with_figures;
  for (const ShownFigure& figure : run.figures) {
    ++record.figures;
    if (!figure.image) record.figures_not_drawn.push_back(label + "#" + figure.slug);
  }
}

// A model the index does not list keeps caps at 0, which capability_report turns into a "no
// capabilities checked" line and a failing run.
SelftestRecord test_model(size_t position, bool verbose, const SelftestSteps& steps) {
  const ModelEntry& entry = models_table()[position];
  SelftestRecord record;
  record.model_index = position;
  const Clock::time_point model_start = Clock::now();
  if (const IndexModel* index = find_index_model(entry.id)) {
    for (const IndexTopic& topic : index->topics) {
      for (const IndexCap& cap : topic.caps) {
        ++record.caps;
        const std::string label = label_of(entry.id, cap.id);
        const Clock::time_point start = Clock::now();
        CapabilityRun run;
        // Becomes false only once run_capability returns, so any exception marks the capability
        // crashed. Its partial run is then never counted.
        bool crashed = true;
        try {
          run_capability(entry, cap.id, steps, run);
          crashed = false;
        } catch (const std::exception& e) {
          if (verbose) report_broken_invariant("the self-test worker", e.what());
        } catch (...) {
          if (verbose) report_broken_invariant("the self-test worker", "unknown failure");
        }
        // Crashed capabilities are timed too, so one can be the slowest.
        const double ms = ms_since(start);
        if (ms > record.slowest_ms) {
          record.slowest_ms = ms;
          record.slowest = label;
        }
        if (crashed) {
          record.crashed.push_back(label);
        } else {
          count_capability(record, label, run);
        }
      }
    }
  }
  record.ms = ms_since(model_start);
  return record;
}

// ---------------------------------------------------------------------------
// The workers: scoped threads with stacks of their own size

struct WorkerThread {
  SelftestShared* shared = nullptr;
  bool verbose = false;
  // Set only when selftest_worker itself throws, outside test_model's per-capability guard.
  std::optional<std::string> failure;  // a failure outside the per-capability guard
};

// Catches everything, so no exception leaves the thread start routine. The text is kept for
// run_workers to report after the join.
void* selftest_thread_main(void* arg) {
  auto* worker = static_cast<WorkerThread*>(arg);
  try {
    selftest_worker(*worker->shared, worker->verbose);
  } catch (const std::exception& e) {
    worker->failure = e.what();
  } catch (...) {
    worker->failure = "unknown failure";
  }
  return nullptr;
}

// Starts `count` workers and waits for all of them; a worker that cannot start, or that failed
// outside its guards, stops the self-test once the started ones have ended.
void run_workers(SelftestShared& shared, bool verbose, size_t count) {
  // Each worker lives behind a unique_ptr, so the address handed to pthread_create stays put while
  // the vector grows.
  std::vector<std::unique_ptr<WorkerThread>> workers;
  std::vector<pthread_t> threads;
  std::string not_started;
  for (size_t i = 0; i < count; ++i) {
    workers.push_back(std::make_unique<WorkerThread>(WorkerThread{&shared, verbose, std::nullopt}));
    pthread_attr_t attr;
    // An error from init, setting the stack size or create stops further starts. The attributes
    // are destroyed whenever init succeeded.
    int error = pthread_attr_init(&attr);
    if (error == 0) {
      error = pthread_attr_setstacksize(&attr, WORKER_STACK_BYTES);
      pthread_t thread;
      if (error == 0) error = pthread_create(&thread, &attr, selftest_thread_main, workers.back().get());
      if (error == 0) threads.push_back(thread);
      pthread_attr_destroy(&attr);
    }
    if (error != 0) {
      not_started = std::strerror(error);
      break;
    }
  }
  // Every started thread is joined before any error is reported, so none still uses shared or its
  // worker.
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  if (!not_started.empty()) internal_error(("a self-test thread starts: " + not_started).c_str());
  for (const auto& worker : workers) {
    if (worker->failure) internal_error(("a self-test worker ends without failing: " + *worker->failure).c_str());
  }
}

// Counts the CPUs in this process's affinity mask first, then falls back to hardware_concurrency,
// then to nothing.
std::optional<size_t> available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<size_t>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware > 0) return hardware;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The question and formula phases, on the calling thread

// The display model of the shipped model's row of the index, with the row's id.
struct ShippedDisplay {
  std::string_view id;
  const DisplayModel* model = nullptr;
};

// In index order, with one entry for each table row whose id matches an index model.
std::vector<ShippedDisplay> shipped_displays() {
  std::vector<ShippedDisplay> out;
  const std::span<const ModelEntry> table = models_table();
  for (const IndexModel& index : index_models()) {
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i].id == index.id) out.push_back({table[i].id, &display_model(i)});
    }
  }
  return out;
}

bool is_capability(const Hit& hit, std::string_view model_id, std::string_view key) {
  return hit.model_id == model_id && hit.key == key;
}

// Every capability with a worked-example question counts as an example, even when the question
// fails to read. own_in_top6 also counts readings that list the capability among their at most six
// alternatives, so it is never below own.
QuestionCounts ask_questions() {
  QuestionCounts counts;
  for (const ShippedDisplay& shipped : shipped_displays()) {
    for (const auto& [key, cap] : shipped.model->caps) {
      if (cap.question.empty()) continue;
      ++counts.examples;
      const AskOutcome outcome = search_and_ask(cap.question);
      const AskReading* reading = std::get_if<AskReading>(&outcome);
      if (!reading) continue;
      const bool own = is_capability(reading->hit, shipped.id, key);
      bool in_top = own;
      for (const Hit& alternative : reading->alternatives) {
        in_top = in_top || is_capability(alternative, shipped.id, key);
      }
      if (own) ++counts.own;
      if (in_top) ++counts.own_in_top6;
    }
  }
  return counts;
}

// A formula counts when it has eq text or a math tree, but only math trees are typeset. eq-only
// formulas therefore show up as shown_as_text in formula_report. Every condition counts, but only
// those with a tree that typesets count as typeset.
FormulaCounts typeset_formulas() {
  // The window's own fonts in a toolkit context without a window, its first frame begun.
  WindowlessGui gui([](ImFontAtlas& atlas) { put_window_fonts(atlas); }, ImVec2(1320.0f, 860.0f));
  install_fonts();
  const GuiMathFonts fonts = context_math_fonts();
  FormulaCounts counts;
  for (const ShippedDisplay& shipped : shipped_displays()) {
    for (const auto& [key, cap] : shipped.model->caps) {
      const std::string label = label_of(shipped.id, key);
      if (!cap.eq.empty() || cap.math) ++counts.formulas;
      if (cap.math) {
        const TypesetCheck check = check_typeset(fonts, *cap.math, FORMULA_SIZE);
        if (check.error) {
          counts.failures.push_back(label + ": " + *check.error);
        } else {
          ++counts.typeset;
        }
      }
      counts.conditions += cap.conditions.size();
      for (const std::optional<JsonValue>& tree : cap.cond_math) {
        if (!tree) continue;
        const TypesetCheck check = check_typeset(fonts, *tree, CONDITION_SIZE);
        if (check.error) {
          counts.failures.push_back(label + " (condition): " + *check.error);
        } else {
          ++counts.conditions_typeset;
        }
      }
    }
  }
  return counts;
}

}  // namespace

// ---------------------------------------------------------------------------

const SelftestSteps& real_selftest_steps() {
  // Built once; tests can pass other steps to selftest_worker.
  static const SelftestSteps steps{
      [](std::string_view key) { return default_request(key); },
      [](const ModelEntry& entry, const Request& request) { return compute_answer(entry, request); },
      [](const Model& (*model)(), std::string_view request, bool dark, float scale) {
        return compute_figures(model, request, dark, scale);
      },
  };
  return steps;
}

void selftest_worker(SelftestShared& shared, bool verbose, const SelftestSteps& steps) {
  for (;;) {
    // fetch_add gives each position to exactly one worker. The loop ends once the counter passes
    // the table size.
    const size_t position = shared.next_model.fetch_add(1);
    if (position >= models_table().size()) return;
    if (verbose) {
      const std::string line = "start " + std::string(models_table()[position].id) + "\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
    SelftestRecord record = test_model(position, verbose, steps);
    // Records arrive in completion order, which is why sort_selftest_records runs after the join.
    std::lock_guard guard(shared.lock);
    shared.records.push_back(std::move(record));
  }
}

void sort_selftest_records(std::vector<SelftestRecord>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const SelftestRecord& a, const SelftestRecord& b) { return a.model_index < b.model_index; });
}

size_t selftest_worker_count(std::optional<size_t> processors) {
  // 2 when the processor count is unknown or zero, else up to 8. For example, 16 gives 8 and 4
  // gives 4.
  if (!processors || *processors == 0) return 2;
  return std::min(*processors, MAX_WORKERS);
}

// Any value turns verbose output on, even an empty one; only an unset variable leaves it off.
bool selftest_verbose(const char* value) { return value != nullptr; }

// Fills totals as a side effect, so it has to run before selftest_passes and summary_line. A
// record whose index is outside the table prints as "?".
std::string capability_report(std::span<const SelftestRecord> records, SelftestTotals& totals) {
  std::string out = left("model", 26) + " " + right("caps", 5) + " " + right("solved", 7) + " " +
                    right("figures", 8) + " " + right("explain", 8) + " " + right("ms", 9) + "\n";
  const std::span<const ModelEntry> table = models_table();
  for (const SelftestRecord& record : records) {
    const std::string_view id = record.model_index < table.size() ? table[record.model_index].id : "?";
    out += left(id, 26) + " " + right(record.caps, 5) + " " + right(record.solved, 7) + " " +
           right(record.figures, 8) + " " + right(record.explained, 8) + " " + right(fixed(record.ms, 0), 9) + "\n";
    totals.caps += record.caps;
    totals.solved += record.solved;
    totals.figures += record.figures;
    totals.caps_with_figures += record.caps_with_figures;
    totals.explained += record.explained;
    totals.not_answered.insert(totals.not_answered.end(), record.not_answered.begin(), record.not_answered.end());
    totals.crashed.insert(totals.crashed.end(), record.crashed.begin(), record.crashed.end());
    totals.figures_not_drawn.insert(totals.figures_not_drawn.end(), record.figures_not_drawn.begin(),
                                    record.figures_not_drawn.end());
    // Strictly greater, so the first record wins a tie.
    if (record.slowest_ms > totals.slowest_ms) {
      totals.slowest_ms = record.slowest_ms;
      totals.slowest = record.slowest;
    }
    if (record.caps == 0) totals.without_capabilities.emplace_back(id);
  }
  for (size_t i = 0; i < totals.not_answered.size() && i < LISTED_CAPABILITY_LINES; ++i) {
    out += "  not answered: " + totals.not_answered[i] + "\n";
  }
  for (const std::string& label : totals.crashed) out += "  crashed: " + label + "\n";
  for (size_t i = 0; i < totals.figures_not_drawn.size() && i < LISTED_CAPABILITY_LINES; ++i) {
    out += "  figure not drawn: " + totals.figures_not_drawn[i] + "\n";
  }
  for (const std::string& id : totals.without_capabilities) out += "  no capabilities checked: " + id + "\n";
  return out;
}

std::string ask_line(const QuestionCounts& counts) {
  return "ASK example_questions=" + std::to_string(counts.examples) +
         " read_as_own_capability=" + std::to_string(counts.own) + " (" + share(counts.own, counts.examples, 1) +
         "%) own_in_top6=" + std::to_string(counts.own_in_top6) + " (" +
         share(counts.own_in_top6, counts.examples, 1) + "%)\n";
}

std::string formula_report(const FormulaCounts& counts) {
  std::string out;
  for (size_t i = 0; i < counts.failures.size() && i < LISTED_FORMULA_LINES; ++i) {
    out += "  formula not typeset: " + counts.failures[i] + "\n";
  }
  out += "MATH formulas=" + std::to_string(counts.formulas) + " typeset=" + std::to_string(counts.typeset) + " (" +
         share(counts.typeset, counts.formulas, 2) + "%) shown_as_text=" +
         std::to_string(counts.formulas - std::min(counts.typeset, counts.formulas)) +
         " conditions=" + std::to_string(counts.conditions) +
         " conditions_with_typeset_math=" + std::to_string(counts.conditions_typeset) +
         " failed=" + std::to_string(counts.failures.size()) + "\n";
  return out;
}

bool selftest_passes(const SelftestTotals& totals, const FormulaCounts& formulas) {
  // A run that checked nothing has shown nothing to work.
  if (totals.caps == 0 || !totals.without_capabilities.empty()) return false;
  // Not-answered capabilities fail the run through solved < caps. The question counts never affect
  // the result.
  return totals.solved == totals.caps && totals.crashed.empty() && totals.figures_not_drawn.empty() &&
         formulas.failures.empty();
}

std::string summary_line(const SelftestTotals& totals, double total_seconds, size_t threads, bool pass) {
  return "SUMMARY models=" + std::to_string(models_table().size()) + " capabilities=" + std::to_string(totals.caps) +
         " solved=" + std::to_string(totals.solved) + " not_answered=" + std::to_string(totals.not_answered.size()) +
         " crashed=" + std::to_string(totals.crashed.size()) + " figures=" + std::to_string(totals.figures) +
         " (capabilities with figures " + std::to_string(totals.caps_with_figures) +
         ") figures_not_drawn=" + std::to_string(totals.figures_not_drawn.size()) +
         " explained=" + std::to_string(totals.explained) + " slowest=" + fixed(totals.slowest_ms, 0) + "ms (" +
         totals.slowest + ") total=" + fixed(total_seconds, 1) + "s threads=" + std::to_string(threads) + " => " +
         (pass ? "PASS" : "FAIL") + "\n";
}

int run_selftest() {
  const Clock::time_point start = Clock::now();
  print(window_title() + " " + std::string(APP_VERSION) + " self-test: " + std::to_string(models_table().size()) +
        " models\n");
  // Flushed so the header comes before anything the workers print.
  std::fflush(stdout);

  const bool verbose = selftest_verbose(std::getenv("VELTRA_SELFTEST_VERBOSE"));
  const size_t threads = selftest_worker_count(available_processors());
  SelftestShared shared;
  run_workers(shared, verbose, threads);

  sort_selftest_records(shared.records);
  SelftestTotals totals;
  print(capability_report(shared.records, totals));
  std::fflush(stdout);

  print(ask_line(ask_questions()));
  std::fflush(stdout);

  const FormulaCounts formulas = typeset_formulas();
  print(formula_report(formulas));

  const bool pass = selftest_passes(totals, formulas);
  // The total time covers every phase: workers, questions and formulas.
  print(summary_line(totals, ms_since(start) / 1000.0, threads, pass));
  std::fflush(stdout);
  return pass ? 0 : 1;
}

}  // namespace veltra
