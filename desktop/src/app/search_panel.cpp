// The search panel: the search box, and below it either the capabilities that match or, while
// the search text is blank, the model browser with the overview link and the topics.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <imgui_internal.h>

#include "app/pages.h"
#include "app/widgets.h"
#include "py/unicode.h"

namespace veltra {

namespace {

constexpr std::string_view SEARCH_HINT = "Search this model  (Ctrl+K)";
constexpr float BROWSER_TEXT_SIZE = 13.5f;

// What the browser hands back once it is drawn.
struct BrowserContext {
  const IndexModel* model = nullptr;
  std::string_view model_id;  // static
  uint64_t total = 0;
  const std::optional<CapabilityRef>& reveal;
  std::optional<CapabilityRef> open;
  ImU32 muted = 0;
  std::optional<std::string_view> model_page;  // the overview link was clicked
  std::optional<CapabilityRef> capability;     // a capability was clicked
};

// The straight-alpha colour of premultiplied bytes.
ImU32 from_premultiplied(const std::array<uint8_t, 4>& p) {
  if (p[3] == 0) return 0;
  const float alpha = static_cast<float>(p[3]);
  auto channel = [&](uint8_t c) {
    return static_cast<int>(std::lround(std::min(255.0f, static_cast<float>(c) * 255.0f / alpha)));
  };
  return IM_COL32(channel(p[0]), channel(p[1]), channel(p[2]), p[3]);
}

bool topic_lists(const IndexTopic& topic, std::string_view key) {
  return std::ranges::any_of(topic.caps, [&](const IndexCap& cap) { return cap.id == key; });
}

void show_hit_detail(const Hit& hit, ImU32 text, ImU32 muted) {
  label(hit.title, TextStyle::body, text);
  label(hit.model_display + " \u00b7 " + hit.topic, TextStyle::small, muted);
}

// One row per capability, its title wrapping within the panel; the open one drawn selected.
void show_topic_capabilities(const IndexTopic& topic, BrowserContext& browser) {
  const ImU32 selected_fill = ImGui::GetColorU32(ImGuiCol_Header);
  const ImU32 hover_fill = ImGui::GetColorU32(ImGuiCol_HeaderHovered);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 1.0f));
  for (const IndexCap& cap : topic.caps) {
    const bool selected = browser.open && browser.open->model_id == browser.model_id && browser.open->key == cap.id;
    begin_frame(FrameStyle{selected ? selected_fill : 0, 0, 0.0f, 4.0f, 6.0f, 6.0f, 3.0f, 3.0f, 0.0f, hover_fill});
    claim_full_width();
    label(cap.title, FontFamily::proportional, BROWSER_TEXT_SIZE);
    if (end_frame("cap:" + cap.id).clicked) browser.capability = CapabilityRef{browser.model_id, cap.id};
    if (selected && browser.reveal) ImGui::SetScrollHereY(0.5f);
  }
  ImGui::PopStyleVar();
}

void show_overview_header(BrowserContext& browser) {
  const std::string overview = "Overview \u00b7 " + std::to_string(browser.total) + " capabilities";
  if (link("overview", overview, TextStyle::small)) browser.model_page = browser.model_id;
  for (const IndexTopic& topic : browser.model->topics) {
    ImGui::PushID(browser.model_id.data(), browser.model_id.data() + browser.model_id.size());
    ImGui::PushID(topic.name.c_str());
    if (browser.reveal && browser.reveal->model_id == browser.model_id && topic_lists(topic, browser.reveal->key)) {
      ImGui::SetNextItemOpen(true);
    }
    bool open = false;
    {
      FontScope font(FontFamily::proportional, BROWSER_TEXT_SIZE);
      ImGui::PushStyleColor(ImGuiCol_Text, browser.muted);
      open = ImGui::TreeNodeEx("##topic", ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s",
                               topic.name.c_str());
      ImGui::PopStyleColor();
    }
    record_last_item("topic:" + topic.name);
    if (open) {
      ImGui::Indent();
      show_topic_capabilities(topic, browser);
      ImGui::Unindent();
    }
    ImGui::PopID();
    ImGui::PopID();
  }
}

void show_model_browser(BrowserContext& browser) {
  browser.total = capability_count(*browser.model);
  show_overview_header(browser);
}

}  // namespace

std::array<uint8_t, 4> selected_hit_fill(bool dark) {
  const float factor = dark ? 0.22f : 0.10f;
  const ImU32 accent = palette(dark).accent;
  std::array<uint8_t, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float channel = static_cast<float>((accent >> (8 * i)) & 0xffu);
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(channel * factor));
  }
  return out;
}

void show_search_panel(AppState& state, GuiContext& gui, const Palette& colours) {
  const ImGuiID box = ImGui::GetID("##search");
  const bool had_focus = ImGui::GetActiveID() == box;
  const std::string before = state.search_query;
  // The window keeps Esc in a text field from the toolkit (which would revert the edit and drop
  // the focus): here it empties the box, which keeps the focus (and starts its editing afresh).
  if (had_focus && gui.keys.escape_in_text) {
    state.search_query.clear();
    gui.keys.escape_in_text = false;  // taken: the other fields' rule is not for it
  }
  // Ctrl+K selects the box's whole text once the box holds the focus (the toolkit gives it in
  // the next frame, or has given it already), so that what is typed next replaces the last
  // search, as every search shortcut does. The request lapses if the box does not take the focus.
  ImGuiStorage& memory = *ImGui::GetStateStorage();
  const ImGuiID select_all = ImGui::GetID("##search-select-all");
  if (state.focus_search) {
    ImGui::SetKeyboardFocusHere();
    gui.focus_asked = true;
    state.focus_search = false;
    memory.SetInt(select_all, 2);  // frames left: this one and the next
  }
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(-FLT_MIN);
  text_field("##search", state.search_query, SEARCH_HINT.data());
  const bool focused = had_focus || ImGui::IsItemActive();
  if (const int frames = memory.GetInt(select_all); frames > 0) {
    ImGuiInputTextState* edit = ImGui::IsItemActive() ? ImGui::GetInputTextState(box) : nullptr;
    if (edit) edit->SelectAll();
    memory.SetInt(select_all, edit ? 0 : frames - 1);
  }
  const bool left_with_enter = ImGui::IsItemDeactivated() && gui.keys.enter;
  record_text_field("search", state.search_query);
  ImGui::PopStyleVar();
  if (state.search_query != before) state.selected_hit = 0;

  const std::vector<Hit> hits = search_hits(state.search_query, SEARCH_LIMIT);
  if (focused) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)) && state.selected_hit + 1 < hits.size()) {
      ++state.selected_hit;
    }
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)) && state.selected_hit > 0) --state.selected_hit;
  }
  if (left_with_enter && state.selected_hit < hits.size()) {
    const Hit& hit = hits[state.selected_hit];
    open_capability(state, gui, hit.model_id, hit.key, true);
  }

  vertical_gap(6.0f);
  ImGui::BeginChild("##results", ImVec2(0.0f, 0.0f), false);
  if (recording_widgets()) {
    const ImGuiWindow& area = *ImGui::GetCurrentWindow();
    record_widget("results", area.Pos, ImVec2(area.Pos.x + area.Size.x, area.Pos.y + area.Size.y));
  }
  show_search_results(state, gui, colours, hits);
  ImGui::EndChild();
}

void show_search_results(AppState& state, GuiContext& gui, const Palette& colours, const std::vector<Hit>& hits) {
  if (!trim_white_space(state.search_query).empty()) {
    if (hits.empty()) {
      label("Nothing matches. Try fewer or shorter words.", TextStyle::body, colours.muted);
      return;
    }
    const ImU32 selected_fill = from_premultiplied(selected_hit_fill(state.dark));
    std::optional<size_t> clicked;
    for (size_t i = 0; i < hits.size(); ++i) {
      const bool selected = i == state.selected_hit;
      begin_frame(FrameStyle{selected ? selected_fill : 0, 0, 0.0f, 6.0f, 8.0f, 8.0f, 5.0f, 5.0f, 0.0f, 0});
      claim_full_width();
      show_hit_detail(hits[i], colours.text, colours.muted);
      const FrameResult row = end_frame("hit-" + std::to_string(i));
      if (row.clicked) clicked = i;
      if (selected && hits.size() > 1) {
        ImGui::ScrollToRect(ImGui::GetCurrentWindow(), ImRect(row.min, row.max), ImGuiScrollFlags_KeepVisibleEdgeY);
      }
    }
    if (clicked) open_capability(state, gui, hits[*clicked].model_id, hits[*clicked].key, true);
    return;
  }

  const std::optional<CapabilityRef> reveal = std::exchange(state.reveal, std::nullopt);
  std::optional<CapabilityRef> open;
  if (const CapabilityPage* page = capability_page(state)) open = CapabilityRef{page->model->id, page->key};
  const std::string_view shipped = models_table()[0].id;

  std::optional<std::string_view> model_page;
  std::optional<CapabilityRef> capability;
  const std::vector<IndexModel>& index = index_models();
  std::vector<std::string_view> fields;
  for (const IndexModel& model : index) {
    if (std::ranges::find(fields, model.field) == fields.end()) fields.push_back(model.field);
  }
  for (std::string_view field : fields) {
    for (const IndexModel& model : index) {
      if (model.field != field || model.id != shipped) continue;
      BrowserContext browser{&model, shipped, 0, reveal, open, colours.muted, std::nullopt, std::nullopt};
      show_model_browser(browser);
      if (browser.model_page) model_page = browser.model_page;
      if (browser.capability) capability = browser.capability;
    }
  }
  if (capability) {
    open_capability(state, gui, capability->model_id, capability->key, true);
    state.reveal.reset();
  } else if (model_page) {
    state.page = ModelPage{*model_page};
    state.scroll_to_top = true;
  }
}

}  // namespace veltra
