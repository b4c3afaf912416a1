// The panels and pages of the window, drawn every frame into the current toolkit window by the
// per-frame update: the top bar and the About window, the search panel with the model browser,
// and the central page (the model page, the card of a question not read, the capability page
// with its reading, capability, inputs, answer and figure cards). Drawing never changes the
// page: a click fills a slot, and the action runs once the card, list or page is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "app/gui.h"
#include "app/state.h"
#include "app/theme.h"

namespace veltra {

// ---------------------------------------------------------------------------
// Top bar and About window

void show_top_bar(ImU32 accent, AppState& state, GuiContext& gui);
void show_top_bar_buttons(AppState& state, GuiContext& gui);
void show_about(ImU32 muted, ImU32 accent);

// 1234567 -> "1,234,567".
std::string format_thousands(uint64_t count);
// "{} capabilities in {} topics (model version {})." for one model, else "{} models, {} capabilities.".
std::string about_counts_line(std::span<const IndexModel> index);
// The label of the theme toggle: the theme it switches to.
std::string_view theme_toggle_label(bool dark);

// ---------------------------------------------------------------------------
// Search panel and model browser

inline constexpr size_t SEARCH_LIMIT = 60;

void show_search_panel(AppState& state, GuiContext& gui, const Palette& colours);
void show_search_results(AppState& state, GuiContext& gui, const Palette& colours, const std::vector<Hit>& hits);

// The fill of the selected search result: the accent's premultiplied channels scaled by 0.22
// (dark) or 0.10 (light), rounded; {r, g, b, a}.
std::array<uint8_t, 4> selected_hit_fill(bool dark);

// ---------------------------------------------------------------------------
// Central panel and model page

void show_central_panel(AppState& state, GuiContext& gui, const Palette& colours);

// The narrowest page column whose cards lay out whole: the longest word of a capability's title
// at 24 points, the Compute and Reset buttons and the spinner beside them, one input with its
// unit field, all within a card's margins.
inline constexpr float LEAST_PAGE_COLUMN = 400.0f;
// The central panel's width that leaves the page column LEAST_PAGE_COLUMN wide: the column, its
// free sides, the panel's margins and the scroll bar.
float least_central_width();

// The search panel's width: as dragged last (330 at first), between 250 and 560 points, and no
// wider than leaves the central panel `least_central`; never wider than the window.
float search_panel_width(float dragged, float window_width, float least_central);

// Columns of the model page's topics (360 points each) and of the inputs (330 points each):
// floor(width / column), 1 to 3; a width that is negative or not a number gives 1.
size_t model_page_columns(float available);
size_t input_columns(float available);
// Figures per row: 2 from 900 points, else 1.
size_t figure_columns(float available);

// "Your question: {}" with the question box's text trimmed; none while the box is blank, which
// asks nothing.
std::optional<std::string> your_question_line(std::string_view question);

// "{} capabilities in {} topics · version {}".
std::string model_counts_line(const IndexModel& model);

// ---------------------------------------------------------------------------
// Capability page

// The reading, capability, inputs, answer, explanation and figure cards of the shown capability
// page, then what they asked for.
void show_capability_page(AppState& state, GuiContext& gui, const Palette& colours);

// What a card asks of the page for after the page is drawn.
struct PageRequests {
  bool compute = false;
  bool reset = false;
  std::optional<CapabilityRef> chosen_reading;
};

// "Read from the question: {}." with "name = value unit" (or "name = value") joined by ", ".
std::string read_from_question_line(std::span<const ReadInput> inputs);
// The reading's own hit, then its alternatives, without the page's capability.
std::vector<const Hit*> other_readings(const AskReading& reading, std::string_view model_id, std::string_view key);
// The title alone for a hit of the page's model, else "{title} ({model display})".
std::string reading_link_text(const Hit& hit, std::string_view page_model_id);
// The closed text of the Find selector.
std::string find_row_text(const Request& request);
// "Choose the quantity to find, ..." or "Fill in the inputs ...".
std::string_view inputs_instruction(bool choose_target);
// The placeholder of a text editor.
std::string_view input_placeholder(const InputRow& row);

// ---------------------------------------------------------------------------
// Answer panel

// "Answer", "Outside this model", "An input cannot be used", "Not understood", "Not computed".
std::string_view answer_title(std::string_view outcome);
// "0.50 ms", "12.3 ms", "251 ms".
std::string format_elapsed(double ms);
// The first 1500 characters and " …" when it is longer.
std::string shown_for_display(std::string_view shown);
// The exact text, and " {unit}" when the unit is not empty.
std::string copy_text(const ValueRow& row);
// "\tAssumes: " and the assumptions joined by "; ".
std::string assumptions_line(std::span<const std::string> assumptions);
// min(available, 0.8 of the pixel width) wide, the height in proportion.
ImVec2 figure_display_size(float available, uint32_t pixel_width, uint32_t pixel_height);

void show_answer(const Answer& answer, const Palette& colours);
void show_explanation(std::string_view explanation);
void show_figure(const PageFigure& figure, size_t index, const Palette& colours);

}  // namespace veltra
