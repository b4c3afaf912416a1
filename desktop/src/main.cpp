// The program's entry: the version and usage lines, the self-test, or the window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/workers.h"
#include "entry/entry.h"
#include "selftest/selftest.h"

namespace {

void print_line(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

int open_window(veltra::LaunchOptions launch) {
  using namespace veltra;
  const std::optional<std::string> error = run_window(window_options(), [&](GuiContext& gui) -> std::unique_ptr<WindowApp> {
    return app_creator(std::move(launch), gui);
  });
  if (!error) return 0;
  print_line(stderr, "VELTRA could not open its window: " + *error);
  return 1;
}

int run(std::vector<std::string_view> args) {
  using namespace veltra;
  EntryDecision decision = decide_entry(args);
  switch (decision.action) {
    case EntryAction::version:
      print_line(stdout, version_line());
      return 0;
    case EntryAction::help:
      print_line(stdout, usage_line());
      return 0;
    case EntryAction::selftest:
      return run_selftest();
    case EntryAction::window:
      return open_window(std::move(decision.launch));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int status = 0;
  try {
    status = run(std::move(args));
  } catch (const std::exception& e) {
    // A broken invariant outside every worker's guard (the stored index, a self-test phase).
    veltra::report_broken_invariant("the program", e.what());
    std::fflush(stdout);
    std::abort();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Detached workers may still be running: leave without tearing down the data they share.
  std::_Exit(status);
}
