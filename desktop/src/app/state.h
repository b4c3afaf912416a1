// The application state behind the window and the actions that change the page shown: opening a
// capability, applying a reading of a typed question, starting a compute, asking a question,
// and taking the workers' messages at the start of a frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/gui.h"
#include "app/workers.h"
#include "compute/compute_answer.h"
#include "compute/figure_images.h"
#include "data/data.h"
#include "search/search.h"

namespace veltra {

struct HomePage {};

struct ModelPage {
  std::string_view model_id;  // static
};

struct CapabilityPage {
  std::string key;
  std::string title;  // the display model's name, else the key with spaces for "_"
  std::string topic;  // the index topic that lists the key; may be empty
  Request request;
  std::vector<PageFigure> figures;
  std::optional<Answer> answer;
  std::optional<std::string> request_json;  // the compute request that produced `answer`
  const ModelEntry* model = nullptr;
  const CapData* cap = nullptr;  // none when the display model lacks the key
  bool figures_dark = false;
  bool computing = false;
};

using Page = std::variant<HomePage, ModelPage, CapabilityPage>;

// A capability of a model: which one a reading opened, or which to reveal in the browser.
struct CapabilityRef {
  std::string_view model_id;  // static
  std::string key;
  bool operator==(const CapabilityRef&) const = default;
};

// The per-frame operation of the application, which the window drives.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  virtual void update(GuiContext& gui) = 0;
};

struct AppState : WindowApp {
  Page page;
  WorkerSender sender;
  WorkerReceiver receiver;
  std::string search_query;
  std::string question;
  std::optional<AskReading> reading;
  std::optional<AskFailure> failure;
  std::optional<std::string> focus_input;  // one-shot: the input row to take the keyboard focus
  std::optional<CapabilityRef> asked;      // what the last apply_reading opened
  std::optional<CapabilityRef> reveal;     // one-shot: for the model browser
  size_t selected_hit = 0;
  uint64_t generation = 0;  // of the last compute started
  bool dark = false;
  bool focus_search = false;   // one-shot
  bool about_open = false;
  bool scroll_to_top = false;  // one-shot

  // How a compute worker is started (tests stand in a recorder); false when it cannot be.
  std::function<bool(ComputeJob)> start_compute = start_compute_worker;
  // How a figure re-render worker is started, alike.
  std::function<bool(RerenderJob)> start_rerender = start_rerender_worker;

  // The home page with a new result channel, generation 0, the theme given.
  explicit AppState(bool dark_theme = false);

  void update(GuiContext& gui) override;
};

CapabilityPage* capability_page(AppState& state);
const CapabilityPage* capability_page(const AppState& state);

// Opens the capability's page from its worked example; with `compute_at_once` also computes it.
// A model other than the shipped one, or a key it does not have, changes nothing.
void open_capability(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key,
                     bool compute_at_once);

// Opens a capability's page filled with the stored reading's values, then computes it or asks
// for the missing input.
void apply_reading(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key);

// What a reading does to a freshly opened page's request: its target (when the user chooses the
// quantity to find), the stated values in their rows and the rows it does not state emptied;
// then whether the page computes now or which input row takes the keyboard focus (none clears an
// earlier request). `same`: the page is the capability the question was read as.
struct ReadingDecision {
  bool compute = false;
  std::optional<std::string> focus;
  bool operator==(const ReadingDecision&) const = default;
};
ReadingDecision fill_from_reading(Request& request, const AskReading& reading, bool same);

// Starts a compute worker for the shown capability page under a new generation.
void spawn_compute(AppState& state, GuiContext& gui);

// Reads the question box's text; a blank question changes nothing.
void ask_question(AppState& state, GuiContext& gui);
// The rest of ask_question, once the question is read.
void apply_ask_outcome(AppState& state, GuiContext& gui, AskOutcome outcome);

// Takes every waiting worker message: only while a capability page is shown and only those of
// the current generation; figures become textures.
void take_worker_messages(AppState& state, GuiContext& gui);

}  // namespace veltra
