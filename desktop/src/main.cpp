// The program's entry: the start-up options and the window.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "app/app.h"
#include "app/names.h"
#include "app/shell.h"
#include "app/theme.h"

namespace {

// The argument after the first occurrence of the option; none when it is absent or last.
std::optional<std::string> option_value(std::span<char*> args, std::string_view option) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == option) return i + 1 < args.size() ? std::optional<std::string>(args[i + 1]) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veltra;
  const std::span<char*> args(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
  LaunchOptions launch{option_value(args, "--open"), option_value(args, "--theme"), option_value(args, "--ask")};

  WindowOptions window;
  window.title = window_title();
  window.app_id = app_id();
  window.prepare_fonts = [](ImFontAtlas& atlas) { put_window_fonts(atlas); };
  const std::optional<std::string> error = run_window(window, [&](GuiContext& gui) -> std::unique_ptr<WindowApp> {
    return app_creator(std::move(launch), gui);
  });
  int status = 0;
  if (error) {
    std::fprintf(stderr, "VELTRA could not open its window: %s\n", error->c_str());
    status = 1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // Detached workers may still be running: leave without tearing down the data they share.
  std::_Exit(status);
}
