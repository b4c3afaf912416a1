// The top bar (home button, question box and "Ask", the theme toggle and "About") and the body
// of the About window.
#include <algorithm>

#include <imgui_internal.h>

#include "app/names.h"
#include "app/pages.h"
#include "app/widgets.h"
#include "py/unicode.h"

namespace veltra {

namespace {

constexpr float HOME_SIZE = 19.0f;
constexpr float GAP_AFTER_HOME = 10.0f;
// Width kept free on the right for the theme toggle and About; the question field and Ask share
// what is left.
constexpr float RIGHT_GROUP_BUDGET = 190.0f;
constexpr float LEAST_BUDGET = 160.0f;
constexpr float ASK_ROOM = 70.0f;
constexpr std::string_view QUESTION_HINT =
    "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";

// Places the next widget of the row so that a widget `height` tall is centred on the row.
void centre_in_row(float row_top, float row_height, float height) {
  // Only y changes; a widget taller than the row is put at the row top rather than above it.
  ImGui::SetCursorScreenPos(
      ImVec2(ImGui::GetCursorScreenPos().x, row_top + std::max(0.0f, (row_height - height) * 0.5f)));
}

float button_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// Flips the theme at once; when the current page shows figures drawn for the other theme, it asks
// for all of them to be drawn again in the new one, tagged with the current generation.
void switch_theme(AppState& state, GuiContext& gui) {
  state.dark = !state.dark;
  apply_theme(state.dark);
  CapabilityPage* page = capability_page(state);
  // No capability page, no figures, or figures already in this theme: nothing to draw again.
  if (!page || page->figures.empty() || page->figures_dark == state.dark) return;
  RerenderJob job;
  job.sender = state.sender;
  for (const PageFigure& shown : page->figures) job.figures.push_back(shown.figure);
  job.repaint = gui.repaint;
  job.generation = state.generation;
  job.dark = state.dark;
  // Not started is not reported: the page keeps its figures in the old theme.
  (void)state.start_rerender(std::move(job));
}

}  // namespace

// Puts a comma before each group of three digits counted from the right: 1234567 gives 1,234,567,
// and 0 gives 0.
std::string format_thousands(uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// One model reports its topic count and version; any other number of models, none included, gives
// the count of models and the total, as in "0 models, 0 capabilities."
std::string about_counts_line(std::span<const IndexModel> index) {
  uint64_t total = 0;
  for (const IndexModel& model : index) total += capability_count(model);
  if (index.size() == 1) {
    return format_thousands(total) + " capabilities in " + std::to_string(index[0].topics.size()) +
           " topics (model version " + index[0].version + ").";
  }
  return std::to_string(index.size()) + " models, " + format_thousands(total) + " capabilities.";
}

std::string_view theme_toggle_label(bool dark) { return dark ? "\u2600 Light" : "\u263E Dark"; }

void show_top_bar(ImU32 accent, AppState& state, GuiContext& gui) {
  const float row_top = ImGui::GetCursorScreenPos().y;
  // The row height is that of a frame with 8 by 5 padding, the same padding the question field is
  // drawn with below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  const float row_height = ImGui::GetFrameHeight();
  ImGui::PopStyleVar();

  {
    // The home button has no frame or padding, so its height is its font's line height at 19,
    // centred on the row of standard frames.
    const float home_height = font_at(FontFamily::bold, HOME_SIZE).size;
    centre_in_row(row_top, row_height, home_height);
    if (frameless_button("home", PRODUCT_NAME, FontFamily::bold, HOME_SIZE, accent)) {
      state.page = HomePage{};
      state.reading.reset();
      state.scroll_to_top = true;
    }
    hover_text("Home");
  }

  ImGui::SameLine(0.0f, ImGui::GetStyle().ItemSpacing.x + GAP_AFTER_HOME);
  // 900 pixels free give 710 for the field and Ask, the field 640 wide; 300 free give the least,
  // 160, and a field of 90.
  const float budget = std::max(ImGui::GetContentRegionAvail().x - RIGHT_GROUP_BUDGET, LEAST_BUDGET);
  centre_in_row(row_top, row_height, row_height);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(budget - ASK_ROOM);
  text_field("##question", state.question, QUESTION_HINT.data());
  // The single-line field gives up the focus on Enter.
  const bool left_with_enter = ImGui::IsItemDeactivated() && gui.keys.enter;
  // Recorded while the field is still the last item, the same item whose deactivation was read
  // above.
  record_text_field("question", state.question);
  ImGui::PopStyleVar();

  ImGui::SameLine();
  centre_in_row(row_top, row_height, ImGui::GetFrameHeight());
  // Ask is disabled while the question holds only white space.
  ImGui::BeginDisabled(trim_white_space(state.question).empty());
  const bool ask = ImGui::Button("Ask");
  ImGui::EndDisabled();
  record_last_item("ask");
  // Enter in the field asks just as the button does.
  if (ask || left_with_enter) ask_question(state, gui);

  ImGui::SameLine();
  centre_in_row(row_top, row_height, ImGui::GetFrameHeight());
  show_top_bar_buttons(state, gui);
}

void show_top_bar_buttons(AppState& state, GuiContext& gui) {
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetContentRegionMaxAbs().x;
  const float about_width = button_width("About");
  const std::string_view toggle = theme_toggle_label(state.dark);
  const float toggle_width = button_width(toggle);
  const float y = ImGui::GetCursorScreenPos().y;
  // The toggle and About sit against the right edge, About last; on a narrow row they start at the
  // cursor instead of moving left over the question field.
  const float toggle_x = std::max(right - about_width - spacing - toggle_width, ImGui::GetCursorScreenPos().x);

  ImGui::SetCursorScreenPos(ImVec2(toggle_x, y));
  const std::string toggle_label = std::string(toggle) + "##theme";
  const bool flip = ImGui::Button(toggle_label.c_str());
  hover_text("Switch theme");
  record_last_item("theme");

  ImGui::SameLine();
  ImGui::SetCursorScreenPos(ImVec2(std::max(right - about_width, ImGui::GetCursorScreenPos().x), y));
  // About only sets a flag; the window is drawn elsewhere from state.about_open.
  if (ImGui::Button("About")) state.about_open = true;
  record_last_item("about");

  // The theme is switched only after both buttons are drawn, so this frame's buttons keep one
  // theme and one label width throughout.
  if (flip) switch_theme(state, gui);
}

// Each line goes through label, so it wraps to the width of the About window.
void show_about(ImU32 muted, ImU32 accent) {
  label(window_title(), FontFamily::bold, 24.0f, accent);
  label("Version " + std::string(APP_VERSION));
  label(about_counts_line(index_models()));
  vertical_gap(6.0f);
  label("Everything is computed on this computer. The app makes no network connection.");
  vertical_gap(6.0f);
  label("Keyboard: Ctrl+K search \u00b7 Enter compute \u00b7 \u2191 \u2193 choose a search result \u00b7 Esc clear the search",
        TextStyle::small);
  vertical_gap(6.0f);
  label("Fonts: DejaVu (Bitstream Vera licence).", TextStyle::small, muted);
}

}  // namespace veltra
