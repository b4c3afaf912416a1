// The central panel: a scrolling, centred column holding the card of a question that was not
// read and the page: the model page (its header and its topics in a grid of cards) or a
// capability page.
#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "app/pages.h"
#include "app/widgets.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// Between the lines of a wrapping row of links, so that each stands apart.
constexpr float LINK_ROW_GAP = 4.0f;

// The page column is at most 1180 points wide and always leaves 14 points of the available width
// unused, split between its two sides; least_central_width counts the same 14.
constexpr float MAX_COLUMN_WIDTH = 1180.0f;
constexpr float COLUMN_SIDE_ROOM = 14.0f;
// Inner margins of the central child window; least_central_width counts the x margin once for each
// side.
const ImVec2 CENTRAL_PADDING(20.0f, 14.0f);
constexpr float CARD_GAP = 10.0f;
constexpr float PAGE_END_GAP = 24.0f;

// The floor of the width over the column width, clamped to 1..3. Because the test is negated, NaN
// also gives 1, since every comparison with NaN is false. For example, 800 / 360 = 2.2 gives 2,
// 1200 / 360 = 3.3 is clamped to 3, and 300 / 360 gives 1.
size_t columns_for(float available, float column_width) {
  const float n = std::floor(available / column_width);
  if (!(n >= 1.0f)) return 1;
  return static_cast<size_t>(std::min(n, 3.0f));
}

void show_model_header(const IndexModel& model, ImU32 muted, ImU32 accent) {
  label(text_upper(model.field), FontFamily::bold, 11.5f, muted);
  label(model.display, FontFamily::bold, 26.0f);
  label(model.summary, TextStyle::body, muted);
  label(model_counts_line(model), TextStyle::small, accent);
}

// A click only records the capability's id in clicked; the page changes after the whole grid has
// been drawn.
void show_topic_card(const IndexTopic& topic, std::optional<std::string>& clicked) {
  label(topic.name, FontFamily::bold, 15.0f);
  vertical_gap(2.0f);
  for (const IndexCap& cap : topic.caps) {
    if (link("link:" + cap.id, cap.title)) clicked = cap.id;
  }
}

void show_topic_columns(const IndexModel& model, size_t columns, const Palette& colours,
                        std::optional<std::string>& clicked) {
  const FrameStyle card = card_style(colours);
  // The callback draws topic i in a card and returns that card's content height; row_height is the
  // value equal_columns hands back for the card's row.
  equal_columns("topics", columns, model.topics.size(), 6.0f, [&](size_t i, float row_height) {
    FrameStyle style = card;
    style.min_height = row_height + card.top + card.bottom;  // the cards of a row equally tall
    // Scoping ids by topic index keeps widget ids apart when two topics hold links with the same
    // id.
    ImGui::PushID(static_cast<int>(i));
    begin_frame(style);
    claim_full_width();
    show_topic_card(model.topics[i], clicked);
    const float height = end_frame().content_height;
    ImGui::PopID();
    return height;
  });
}

// Does nothing when the id is not in the index. Records the header card's rectangle as
// "model-header", then sizes the topic grid from the width left in the column.
void show_model_page(AppState& state, GuiContext& gui, const Palette& colours, std::string_view model_id) {
  const IndexModel* model = find_index_model(model_id);
  if (!model) return;
  begin_frame(card_style(colours));
  claim_full_width();
  show_model_header(*model, colours.muted, colours.accent);
  const FrameResult header = end_frame();
  record_widget("model-header", header.min, header.max);
  vertical_gap(CARD_GAP);
  std::optional<std::string> clicked;
  show_topic_columns(*model, model_page_columns(ImGui::GetContentRegionAvail().x), colours, clicked);
  if (clicked) open_capability(state, gui, model_id, *clicked, true);
}

// Run 0 is the label and suggestion i is run i + 1, named "suggestion-i". A positive clicked value
// k is therefore taken as suggestion k - 1; for example, 2 selects suggestion 1.
void show_closest_capabilities(ImU32 muted, const std::vector<Hit>& suggestions, std::optional<size_t>& clicked) {
  std::vector<std::string> texts;
  std::vector<std::string> names;
  for (size_t i = 0; i < suggestions.size(); ++i) {
    texts.push_back(suggestions[i].title + " (" + suggestions[i].model_display + ")");
    names.push_back("suggestion-" + std::to_string(i));
  }
  std::vector<TextRun> runs = {run("Closest capabilities:", TextStyle::small, muted)};
  for (size_t i = 0; i < suggestions.size(); ++i) {
    TextRun r = run(texts[i], TextStyle::small);
    r.link = names[i];
    r.gap_before = ImGui::GetStyle().ItemSpacing.x;
    runs.push_back(r);
  }
  const int hit = rich_text(runs, ImGui::GetContentRegionAvail().x, {}, LINK_ROW_GAP).clicked;
  if (hit > 0) clicked = static_cast<size_t>(hit - 1);
}

void show_ask_failure(std::string_view question, ImU32 muted, ImU32 bad, const AskFailure& failure,
                      std::optional<size_t>& clicked) {
  // The heading uses the bold family at the body style's size. The question line appears only when
  // the trimmed question is not blank.
  label("Not read", FontFamily::bold, text_style_font(TextStyle::body).size);
  if (const std::optional<std::string> line = your_question_line(question)) {
    label(*line, FontFamily::math_it, text_style_font(TextStyle::body).size, muted);
  }
  label(failure.message, TextStyle::body, bad);
  if (!failure.suggestions.empty()) show_closest_capabilities(muted, failure.suggestions, clicked);
}

// The column's width limit is set by the caller: the page claims all of it.
void show_page(AppState& state, GuiContext& gui, const Palette& colours) {
  claim_full_width();
  // A question that could not be read puts its card above whichever page is current.
  if (state.failure) {
    std::optional<size_t> clicked;
    begin_frame(card_style(colours));
    claim_full_width();
    show_ask_failure(state.question, colours.muted, colours.bad, *state.failure, clicked);
    end_frame();
    vertical_gap(CARD_GAP);
    if (clicked) {
      // The hit is copied before the reset, because failure.reset() destroys the suggestions
      // vector it is read from.
      const Hit hit = clone_hit(state.failure->suggestions[*clicked]);
      state.failure.reset();
      open_capability(state, gui, hit.model_id, hit.key, true);
    }
  }
  // The home page is drawn as the model page of the first entry of models_table.
  if (std::holds_alternative<HomePage>(state.page)) {
    show_model_page(state, gui, colours, models_table()[0].id);
  } else if (const ModelPage* model = std::get_if<ModelPage>(&state.page)) {
    show_model_page(state, gui, colours, model->model_id);
  } else {
    show_capability_page(state, gui, colours);
  }
  vertical_gap(PAGE_END_GAP);
}

void show_page_column(AppState& state, GuiContext& gui, const Palette& colours) {
  const float available = ImGui::GetContentRegionAvail().x;
  // With 1000 points available, the width is min(986, 1180) = 986 and the gap on each side is 7.
  // With 1500 points, the width is 1180 and each gap is 160. WidthLimit holds the right edge at
  // start.x + gap + width until the function returns.
  const float width = std::min(available - COLUMN_SIDE_ROOM, MAX_COLUMN_WIDTH);
  const float gap = std::max((available - width) * 0.5f, 0.0f);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(start.x + gap, start.y));
  WidthLimit limit(start.x + gap + width);
  ImGui::BeginGroup();
  show_page(state, gui, colours);
  ImGui::EndGroup();
}

}  // namespace

float least_central_width() {
  // The page column of 400, plus 14 of side room, plus 2 × 20 of margins, plus the style's scroll
  // bar width. With a 14-point scroll bar this comes to 468.
  return LEAST_PAGE_COLUMN + COLUMN_SIDE_ROOM + 2.0f * CENTRAL_PADDING.x + ImGui::GetStyle().ScrollbarSize;
}

size_t model_page_columns(float available) { return columns_for(available, 360.0f); }
size_t input_columns(float available) { return columns_for(available, 330.0f); }
size_t figure_columns(float available) { return available >= 900.0f ? 2 : 1; }

std::optional<std::string> your_question_line(std::string_view question) {
  const std::string_view trimmed = trim_white_space(question);
  if (trimmed.empty()) return std::nullopt;
  return "Your question: " + std::string(trimmed);
}

std::string model_counts_line(const IndexModel& model) {
  return std::to_string(capability_count(model)) + " capabilities in " + std::to_string(model.topics.size()) +
         " topics \u00b7 version " + model.version;
}

void show_central_panel(AppState& state, GuiContext& gui, const Palette& colours) {
  // The flag fires once. SetNextWindowScroll applies to the child begun below, and clearing the
  // flag lets later frames keep the user's scroll position.
  if (state.scroll_to_top) {
    ImGui::SetNextWindowScroll(ImVec2(0.0f, 0.0f));
    state.scroll_to_top = false;
  }
  // The padding is pushed only around BeginChild. AlwaysUseWindowPadding makes this borderless
  // child apply it.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, CENTRAL_PADDING);
  ImGui::BeginChild("##page", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar();
  show_page_column(state, gui, colours);
  ImGui::EndChild();
}

}  // namespace veltra
