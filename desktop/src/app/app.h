// The application made when the window exists: fonts and theme installed, the state built, the
// warm-up worker started, and the start-up question or capability acted on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/gui.h"
#include "app/state.h"

namespace veltra {

// The three start-up options of the command line.
struct LaunchOptions {
  std::optional<std::string> open_arg;   // "<model>/<capability>"
  std::optional<std::string> theme_arg;  // "dark" or "light"
  std::optional<std::string> ask_arg;    // a question in words
};

// Called once by the window with its toolkit context current; never fails.
std::unique_ptr<AppState> app_creator(LaunchOptions options, GuiContext& gui);

// The theme the options choose: exactly "dark" or "light", else the toolkit's current one.
bool choose_dark(const std::optional<std::string>& theme_arg, bool toolkit_dark);

// "--ask" wins; else "--open" opens a capability of the shipped model (computing it) or, with
// an empty capability part, shows its model page; anything else leaves the home page.
void act_on_launch(AppState& state, GuiContext& gui, const LaunchOptions& options);

// Builds the shipped model and the question reader's search index before they are needed.
void warm_up();
void warm_up_thread_main();

}  // namespace veltra
