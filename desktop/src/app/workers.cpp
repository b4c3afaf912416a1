/*
 * Runs compute and figure re-render jobs on detached pthreads: each job is moved into a heap-held
 * std::function that the new thread takes over and deletes when its work returns. A worker runs
 * its steps under run_guarded, which turns any exception into a line on standard error. After a
 * failure the compute worker sends the INTERNAL_ERROR answer instead, while the re-render worker
 * sends nothing. A worker that sends stamps its message with the job's generation and theme, sends
 * it on the job's channel and asks for a repaint when it has a handle.
 */
#include "app/workers.h"

#include <pthread.h>
#include <unistd.h>

#include <exception>
#include <memory>

namespace veltra {

namespace {

// Loops because write may take only part of the text; a failed or zero-length write drops the rest
// without a report.
void write_error_text(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void* thread_entry(void* arg) {
  // Owns the std::function that spawn_detached allocated, so it is deleted once the work returns.
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
  (*work)();
  return nullptr;
}

}  // namespace

Answer internal_error_answer() {
  Answer answer;
  answer.outcome = "INTERNAL_ERROR";
  answer.message = std::string(INTERNAL_ERROR_MESSAGE);
  return answer;
}

void report_broken_invariant(std::string_view place, std::string_view what) {
  std::string line = "VELTRA: broken invariant in ";
  line += place;
  line += ": ";
  line += what;
  line += '\n';
  write_error_text(line);
}

bool run_guarded(std::string_view place, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    report_broken_invariant(place, e.what());
  } catch (...) {
    report_broken_invariant(place, "unknown failure");
  }
  return false;
}

const ComputeSteps& real_compute_steps() {
  static const ComputeSteps steps{
      [](const ModelEntry& entry, const Request& request) { return compute_answer(entry, request); },
      [](const Model& (*model)(), std::string_view request, bool dark, float scale) {
        return compute_figures(model, request, dark, scale);
      },
  };
  return steps;
}

void compute_worker(ComputeJob job, const ComputeSteps& steps) {
  Computed message;
  const bool finished = run_guarded("the compute worker", [&] {
    ComputedAnswer computed = steps.answer(*job.model, job.request);
    // Figures are drawn only for a solved answer, from the request text the answer step wrote, so
    // an unsolved answer arrives with none.
    if (computed.answer.solved) {
      message.figures = steps.figures(job.model->model, computed.request_text, job.dark, WINDOW_FIGURE_SCALE);
    }
    message.answer = std::move(computed.answer);
    message.request_json = std::move(computed.request_text);
  });
  // A failure can come after figures were stored but before the answer was moved in, so the
  // message is reset whole; figures and request_json are then empty.
  if (!finished) {
    message = Computed{};
    message.answer = internal_error_answer();
  }
  // Set outside the guard so the INTERNAL_ERROR message carries the job's generation and theme
  // too.
  message.generation = job.generation;
  message.dark = job.dark;
  job.sender.send(std::move(message));
  if (job.repaint) job.repaint->request();
}

void compute_thread_main(ComputeJob job) { compute_worker(std::move(job)); }

void rerender_figures_worker(RerenderJob job) {
  const bool finished = run_guarded("the figure re-render worker", [&] {
    for (ShownFigure& figure : job.figures) figure.image = rasterize_figure(figure.svg, job.dark, WINDOW_FIGURE_SCALE);
  });
  // After a failure no Rerendered message is sent and no repaint is asked for.
  if (!finished) return;
  job.sender.send(Rerendered{std::move(job.figures), job.generation, job.dark});
  if (job.repaint) job.repaint->request();
}

void rerender_thread_main(RerenderJob job) { rerender_figures_worker(std::move(job)); }

bool spawn_detached(std::function<void()> work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool started = false;
  // Both the stack size and the detached state must be set; if either fails, no thread is tried
  // and false is returned.
  if (pthread_attr_setstacksize(&attr, WORKER_STACK_BYTES) == 0 &&
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0) {
    // pthread_create passes one void*, so the work goes to the heap; thread_entry deletes it, or
    // it is deleted here when the thread does not start.
    auto* arg = new std::function<void()>(std::move(work));
    pthread_t thread;
    started = pthread_create(&thread, &attr, thread_entry, arg) == 0;
    if (!started) delete arg;
  }
  pthread_attr_destroy(&attr);
  return started;
}

bool start_compute_worker(ComputeJob job) {
  return spawn_detached([job = std::move(job)]() mutable { compute_thread_main(std::move(job)); });
}

bool start_rerender_worker(RerenderJob job) {
  return spawn_detached([job = std::move(job)]() mutable { rerender_thread_main(std::move(job)); });
}

}  // namespace veltra
