/*
 * Carries out the page actions behind the window. open_capability builds a CapabilityPage from a
 * model's worked example. apply_ask_outcome stores a question's reading or failure and passes the
 * reading to apply_reading, which opens the page, fills it through fill_from_reading and then
 * computes or names the input to focus. spawn_compute raises state.generation and hands it to the
 * worker with the request. take_worker_messages drains the channel each frame and drops any
 * message from an older generation, so only the latest job's answer and figures reach the page.
 */
#include "app/state.h"

#include <algorithm>

#include "app/test_events.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// Only this model id opens a page; open_capability returns early for any other id, even one listed
// in models_table.
constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";

const ModelEntry* find_model_entry(std::string_view id) {
  for (const ModelEntry& entry : models_table()) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// The page title when the display model has no entry for the key, e.g. "ohms_law" becomes "ohms
// law".
std::string key_as_title(std::string_view key) {
  std::string title(key);
  std::ranges::replace(title, '_', ' ');
  return title;
}

// A linear search by name that returns the first input with that name, or null when the reading
// does not state it.
const ReadInput* read_input_named(const AskReading& reading, std::string_view name) {
  auto found = std::ranges::find(reading.inputs, name, &ReadInput::name);
  return found == reading.inputs.end() ? nullptr : &*found;
}

// Only runs when test events are on. Images counts the figures whose image is set, e.g. 3 figures
// with 2 images reports "figures 3 images 2"; the after_answer exit closes the window on the first
// current answer.
void report_computed(const CapabilityPage& page, const Computed& message, GuiContext& gui) {
  if (!test_events_on()) return;
  size_t images = 0;
  for (const ShownFigure& f : message.figures) images += f.image ? 1 : 0;
  test_event("computed " + page.key + " " + message.answer.outcome + " figures " +
             std::to_string(message.figures.size()) + " images " + std::to_string(images));
  if (test_exit() == TestExit::after_answer) gui.close = true;
}

}  // namespace

// Both ends of one channel: each job gets a copy of the sender, and take_worker_messages reads the
// receiver.
AppState::AppState(bool dark_theme) : dark(dark_theme) {
  auto [tx, rx] = make_channel<WorkerMessage>();
  sender = std::move(tx);
  receiver = std::move(rx);
}

CapabilityPage* capability_page(AppState& state) { return std::get_if<CapabilityPage>(&state.page); }
const CapabilityPage* capability_page(const AppState& state) { return std::get_if<CapabilityPage>(&state.page); }

void open_capability(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key,
                     bool compute_at_once) {
  const ModelEntry* entry = find_model_entry(model_id);
  if (model_id != SHIPPED_MODEL || !entry) return;
  std::optional<Request> request = default_request(key);
  if (!request) return;

  CapabilityPage page;
  page.key = std::string(key);
  // The entry's offset from the table's start is its index, which selects the matching display
  // model.
  page.cap = find_cap_data(display_model(static_cast<size_t>(entry - models_table().data())), key);
  page.title = page.cap ? page.cap->name : key_as_title(key);
  if (const IndexModel* index = find_index_model(model_id)) {
    if (std::optional<IndexCapFound> listed = find_index_cap(*index, key)) page.topic = *listed->topic;
  }
  page.request = std::move(*request);
  page.model = entry;
  page.figures_dark = state.dark;
  // Replaces the whole page variant, so the previous page's answer, figures and computing flag are
  // gone.
  state.page = std::move(page);

  state.reveal = CapabilityRef{entry->id, std::string(key)};
  // Cleared here; apply_reading sets it again after this call.
  state.asked.reset();
  state.scroll_to_top = true;
  if (compute_at_once) spawn_compute(state, gui);
}

void spawn_compute(AppState& state, GuiContext& gui) {
  CapabilityPage* page = capability_page(state);
  if (!page) return;
  // Raising it first makes every earlier job stale: going from 4 to 5, a late Computed carrying 4
  // is skipped in take_worker_messages.
  ++state.generation;
  page->computing = true;
  // A job that cannot start is dropped: the page stays marked as computing until a later
  // answer or another page clears it.
  (void)state.start_compute(
      ComputeJob{state.sender, page->request, page->model, gui.repaint, state.generation, state.dark});
}

ReadingDecision fill_from_reading(Request& request, const AskReading& reading, bool same) {
  // The reading's target is used only when the request lets the user choose one and some row has
  // that name; otherwise the request keeps its own target.
  if (request.choose_target && reading.target &&
      std::ranges::any_of(request.rows, [&](const InputRow& r) { return r.name == *reading.target; })) {
    request.target = reading.target;
  }
  const std::optional<std::string> target = request.target;
  auto is_target = [&](const InputRow& row) { return target && row.name == *target; };

  bool complete = true;
  std::optional<std::string> first_blank;
  if (request.rows.empty()) {
    // With no rows, a reading for another capability computes at once.
    if (!same) return {true, std::nullopt};
  } else {
    const bool any_stated = std::ranges::any_of(
        request.rows, [&](const InputRow& r) { return !is_target(r) && read_input_named(reading, r.name); });
    // A reading that states none of this capability's inputs leaves its worked example.
    if (!any_stated && !same) return {true, std::nullopt};
    for (InputRow& row : request.rows) {
      if (is_target(row)) continue;
      if (const ReadInput* input = read_input_named(reading, row.name)) {
        row.value = input->value;
        // Rows whose si_unit is empty or "1" keep their own unit; only the value is taken.
        if (!row.si_unit.empty() && row.si_unit != "1") row.unit = input->unit;
      } else {
        // An unstated row is emptied rather than keeping the example's value, so a required one
        // can become the first blank.
        row.value.clear();
      }
    }
    for (const InputRow& row : request.rows) {
      // Picks the first required, non-target, blank row in row order.
      if (!row.required || is_target(row) || !trim_white_space(row.value).empty()) continue;
      complete = false;
      first_blank = row.name;
      break;
    }
  }

  if (same) {
    // For the capability the question was read as, compute_now decides. Otherwise the focus goes
    // to the reading's first need, falling back to the first blank row.
    if (reading.compute_now) return {true, std::nullopt};
    return {false, !reading.needs.empty() ? std::optional<std::string>(reading.needs.front()) : first_blank};
  }
  if (complete) return {true, std::nullopt};
  return {false, first_blank};
}

void apply_reading(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key) {
  if (!state.reading) {
    open_capability(state, gui, model_id, key, true);
    return;
  }
  const AskReading reading = clone_reading(*state.reading);
  // True only when the reading's hit is exactly this model and key; opening any other capability
  // from the same reading is not the same.
  const bool same = reading.hit.model_id == model_id && reading.hit.key == key;
  open_capability(state, gui, model_id, key, false);
  const ModelEntry* entry = find_model_entry(model_id);
  // Set even when no page opened, using model_id as given when it is not in the table.
  state.asked = CapabilityRef{entry ? entry->id : model_id, std::string(key)};
  CapabilityPage* page = capability_page(state);
  if (!page) return;
  const ReadingDecision decision = fill_from_reading(page->request, reading, same);
  if (decision.compute) {
    spawn_compute(state, gui);
  } else {
    state.focus_input = decision.focus;
  }
}

void apply_ask_outcome(AppState& state, GuiContext& gui, AskOutcome outcome) {
  if (AskFailure* failure = std::get_if<AskFailure>(&outcome)) {
    state.reading.reset();
    state.failure = std::move(*failure);
    return;
  }
  AskReading& reading = std::get<AskReading>(outcome);
  const std::string_view model_id = reading.hit.model_id;
  // The key is copied before the reading is moved into state.reading.
  const std::string key = reading.hit.key;
  state.failure.reset();
  state.reading = std::move(reading);
  apply_reading(state, gui, model_id, key);
}

void ask_question(AppState& state, GuiContext& gui) {
  const std::string question(trim_white_space(state.question));
  if (question.empty()) return;
  apply_ask_outcome(state, gui, search_and_ask(question));
}

void take_worker_messages(AppState& state, GuiContext& gui) {
  while (std::optional<WorkerMessage> message = state.receiver.try_receive()) {
    CapabilityPage* page = capability_page(state);
    // Messages arriving while no capability page is shown are discarded, not kept.
    if (!page) continue;
    if (Rerendered* rerendered = std::get_if<Rerendered>(&*message)) {
      if (rerendered->generation != state.generation) continue;
      // A rerender replaces only the figures and their theme, leaving the answer and the computing
      // flag as they are.
      page->figures = upload_figures(gui.load_texture, std::move(rerendered->figures));
      page->figures_dark = rerendered->dark;
      if (test_events_on()) test_event(std::string("rerendered ") + (rerendered->dark ? "dark" : "light"));
      continue;
    }
    Computed& computed = std::get<Computed>(*message);
    if (computed.generation != state.generation) continue;
    report_computed(*page, computed, gui);
    page->computing = false;
    page->answer = std::move(computed.answer);
    page->request_json = std::move(computed.request_json);
    page->figures = upload_figures(gui.load_texture, std::move(computed.figures));
    page->figures_dark = computed.dark;
  }
}

}  // namespace veltra
