// Work that never runs in the frame: a compute worker per compute of a capability page and a
// figure re-render worker per theme switch, each on a detached thread of its own, sending one
// message back over the result channel and asking the window for a repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/channel.h"
#include "app/gui.h"
#include "compute/compute_answer.h"
#include "compute/figure_images.h"
#include "data/data.h"

namespace veltra {

struct Computed {
  Answer answer;
  std::string request_json;  // empty after an internal failure
  std::vector<ShownFigure> figures;  // empty unless solved
  uint64_t generation = 0;
  bool dark = false;  // the theme the figures were drawn for
};

struct Rerendered {
  std::vector<ShownFigure> figures;
  uint64_t generation = 0;
  bool dark = false;
};

using WorkerMessage = std::variant<Computed, Rerendered>;
using WorkerSender = Sender<WorkerMessage>;
using WorkerReceiver = Receiver<WorkerMessage>;

struct ComputeJob {
  WorkerSender sender;
  Request request;
  const ModelEntry* model = nullptr;
  RepaintHandle repaint;
  uint64_t generation = 0;
  bool dark = false;
};

struct RerenderJob {
  WorkerSender sender;
  std::vector<ShownFigure> figures;  // texts copied, images shared
  RepaintHandle repaint;
  uint64_t generation = 0;
  bool dark = false;
};

inline constexpr float WINDOW_FIGURE_SCALE = 2.0f;
inline constexpr std::string_view INTERNAL_ERROR_MESSAGE = "This computation stopped unexpectedly. Try other inputs.";

// The answer that stands for a compute stopped by a broken invariant.
Answer internal_error_answer();

// The two steps of a compute worker (tests stand in their own).
struct ComputeSteps {
  std::function<ComputedAnswer(const ModelEntry&, const Request&)> answer;
  std::function<std::vector<ShownFigure>(const Model& (*)(), std::string_view request, bool dark, float scale)> figures;
};
const ComputeSteps& real_compute_steps();

// Computes the job's request and, for a solved answer, draws its figures; a broken invariant in
// either step becomes the INTERNAL_ERROR answer with no figures and no request text. Sends one
// Computed message and asks for a repaint.
void compute_worker(ComputeJob job, const ComputeSteps& steps = real_compute_steps());
void compute_thread_main(ComputeJob job);

// Draws the figures again in the job's theme, sends one Rerendered message and asks for a
// repaint. A broken invariant ends the worker without a message.
void rerender_figures_worker(RerenderJob job);
void rerender_thread_main(RerenderJob job);

// Starts a detached, unnamed thread with a 64 MiB stack; false when it cannot be started (the
// work is then dropped).
bool spawn_detached(std::function<void()> work);
inline constexpr size_t WORKER_STACK_BYTES = size_t{64} << 20;

bool start_compute_worker(ComputeJob job);
bool start_rerender_worker(RerenderJob job);

// Runs `work`, catching a broken invariant (or any other failure), which is reported on
// standard error with the place; false when one was caught.
bool run_guarded(std::string_view place, const std::function<void()>& work);

// "VELTRA: broken invariant in {place}: {what}" on standard error.
void report_broken_invariant(std::string_view place, std::string_view what);

}  // namespace veltra
