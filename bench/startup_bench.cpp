// Start-up of the program to its first frame under a virtual X server (Xvfb, software GL): from
// starting the process to the moment it reports the first frame shown. Also the rasterizing of
// one figure, the window's main cost per answer after the compute itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <string>

#include "compute/compute_answer.h"
#include "compute/figure_images.h"
#include "data/data.h"
#include "lib/model.h"
#include "virtual_display.h"

namespace {

using veltra::VirtualDisplay;

// Starts the program and waits for its first-frame line: the seconds it took, the milliseconds
// the program counted itself; nothing when it did not report.
struct FirstFrame {
  double seconds = 0;
  double own_ms = 0;
};
std::optional<FirstFrame> run_to_first_frame(const std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_SOCKET");
    setenv("DISPLAY", display.c_str(), 1);
    setenv("VELTRA_TEST_EVENTS", "exit-after-first-frame", 1);
    const std::string program = VELTRA_PROGRAM;
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string err;
  std::optional<FirstFrame> seen;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    err.append(buffer, static_cast<size_t>(n));
    const size_t at = err.find("veltra-test: first-frame ");
    if (!seen && at != std::string::npos && err.find('\n', at) != std::string::npos) {
      seen = FirstFrame{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                        std::strtod(err.c_str() + at + 25, nullptr)};
    }
  }
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return seen;
}

void start_up_to_first_frame(benchmark::State& state) {
  static VirtualDisplay display;
  if (display.name().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  double own_ms = 0;
  for (auto _ : state) {
    const std::optional<FirstFrame> frame = run_to_first_frame(display.name());
    if (!frame) {
      state.SkipWithError("the program reported no first frame");
      return;
    }
    state.SetIterationTime(frame->seconds);
    own_ms += frame->own_ms;
  }
  state.counters["own_ms"] = benchmark::Counter(own_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(start_up_to_first_frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One figure of the astable's answer rasterized at the window's scale.
void rasterize_one_figure(benchmark::State& state) {
  const veltra::Request request = *veltra::default_request("elx_555_astable");
  const veltra::ComputedAnswer computed = veltra::compute_answer(veltra::models_table()[0], request);
  const std::vector<veltra::ShownFigure> figures =
      veltra::compute_figures(veltra::electronics_engineering_model, computed.request_text, false, 1.0f);
  if (figures.empty()) {
    state.SkipWithError("the astable has no figure");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(veltra::rasterize_figure(figures[0].svg, true, 2.0f));
  }
}
BENCHMARK(rasterize_one_figure)->Unit(benchmark::kMillisecond);

}  // namespace
