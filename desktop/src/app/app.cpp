/*
 * Builds the application state once the window exists: it installs the fonts, picks and applies
 * the theme, starts a detached warm-up worker, and then acts on the start-up options. "--ask"
 * takes precedence; "--open" is acted on only when its model part names the shipped model.
 */
#include "app/app.h"

#include "app/theme.h"
#include "app/workers.h"
#include "ask/ask.h"
#include "lib/model.h"

namespace veltra {

namespace {

constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";

// The toolkit's theme before the program chose one: dark when its window fill is dark.
bool toolkit_is_dark() {
  const ImVec4 fill = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  // A window fill whose RGB components sum to less than 1.5 counts as dark; for example, (0.1,
  // 0.1, 0.1) sums to 0.3.
  return fill.x + fill.y + fill.z < 1.5f;
}

}  // namespace

bool choose_dark(const std::optional<std::string>& theme_arg, bool toolkit_dark) {
  // An empty optional compares unequal to both literals, so an absent or unknown theme falls
  // through to the toolkit's choice.
  if (theme_arg == "dark") return true;
  if (theme_arg == "light") return false;
  return toolkit_dark;
}

void act_on_launch(AppState& state, GuiContext& gui, const LaunchOptions& options) {
  if (options.ask_arg) {
    state.question = *options.ask_arg;
    ask_question(state, gui);
    return;
  }
  if (!options.open_arg) return;
  const std::string_view open = *options.open_arg;
  const size_t slash = open.find('/');
  const std::string_view model = open.substr(0, slash);
  // "electronics_engineering/elx_555_astable" splits into the model and the capability; with no
  // slash, or with nothing after it, the capability is empty and the model page is opened.
  const std::string_view capability = slash == std::string_view::npos ? std::string_view() : open.substr(slash + 1);
  if (model != SHIPPED_MODEL) return;
  if (capability.empty()) {
    // The entry for the shipped model is taken to be models_table()[0].
    state.page = ModelPage{models_table()[0].id};
  } else {
    open_capability(state, gui, models_table()[0].id, capability, true);
  }
}

void warm_up() {
  const Model& model = electronics_engineering_model();
  (void)search_capabilities(model, "energy", 1);
}

void warm_up_thread_main() { (void)run_guarded("the warm-up worker", warm_up); }

std::unique_ptr<AppState> app_creator(LaunchOptions options, GuiContext& gui) {
  install_fonts();
  const bool dark = choose_dark(options.theme_arg, toolkit_is_dark());
  apply_theme(dark);
  auto state = std::make_unique<AppState>(dark);
  // Not started is not reported: the shared data are then built by their first user.
  (void)spawn_detached(warm_up_thread_main);
  act_on_launch(*state, gui, options);
  return state;
}

}  // namespace veltra
