// The per-frame update: the workers' messages taken, the colours of the frame chosen, the
// shortcuts handled, then the top bar, the search panel, the central page and the About window.
#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "app/names.h"
#include "app/pages.h"
#include "app/state.h"
#include "app/theme.h"
#include "app/widgets.h"

namespace veltra {

namespace {

constexpr ImGuiWindowFlags PANEL_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

constexpr float TOP_PADDING_X = 14.0f;
constexpr float TOP_PADDING_Y = 9.0f;
constexpr float PANEL_WIDTH = 330.0f;
constexpr float PANEL_LEAST_WIDTH = 250.0f;
constexpr float PANEL_MOST_WIDTH = 560.0f;
constexpr float PANEL_PADDING = 12.0f;
constexpr float DRAG_HANDLE = 6.0f;
constexpr float ABOUT_WIDTH = 420.0f;
const ImVec2 ABOUT_PADDING(16.0f, 14.0f);
constexpr const char* SEARCH_PANEL = "##search-panel";

// A panel window: square, without border or shadow, filled, with its own inner margins.
bool begin_panel(const char* name, ImVec2 pos, ImVec2 size, ImU32 fill, ImVec2 padding, ImGuiWindowFlags extra = 0) {
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  const bool shown = ImGui::Begin(name, nullptr, PANEL_FLAGS | extra);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return shown;
}

// A 1-point line along an edge of the current window, over its content.
void edge_line(ImVec2 a, ImVec2 b, ImU32 colour) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  window.DrawList->PushClipRect(window.Pos, ImVec2(window.Pos.x + window.Size.x, window.Pos.y + window.Size.y));
  window.DrawList->AddLine(a, b, colour, 1.0f);
  window.DrawList->PopClipRect();
}

// The height of the top bar: its margins around a row of text fields and the home button.
float top_bar_height() {
  const float field = font_at(TextStyle::body).size + 2.0f * 5.0f;
  const float home = font_at(FontFamily::bold, 19.0f).size;
  return 2.0f * TOP_PADDING_Y + std::max(field, home);
}

// The width the search panel was dragged to; 330 before the panel exists.
float dragged_panel_width() {
  const ImGuiWindow* panel = ImGui::FindWindowByName(SEARCH_PANEL);
  return panel ? panel->SizeFull.x : PANEL_WIDTH;
}

// The panel's right edge can be dragged to resize it.
void drag_handle(float height) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  const float right = window.Pos.x + window.Size.x;
  const ImRect bb(ImVec2(right - DRAG_HANDLE, window.Pos.y), ImVec2(right, window.Pos.y + height));
  ImGui::PushClipRect(bb.Min, bb.Max, false);
  const ImGuiID id = window.GetID("##resize");
  if (ImGui::ItemAdd(bb, id)) {
    bool hovered = false;
    bool held = false;
    ImGui::ButtonBehavior(bb, id, &hovered, &held);
    if (hovered || held) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (held && ImGui::GetIO().MouseDelta.x != 0.0f) {
      ImGui::SetWindowSize(ImVec2(window.SizeFull.x + ImGui::GetIO().MouseDelta.x, window.SizeFull.y));
    }
    record_widget("panel-edge", bb.Min, bb.Max);
  }
  ImGui::PopClipRect();
}

void show_about_window(AppState& state, const Palette& colours) {
  bool open = state.about_open;
  if (open) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    const std::string shown_title = "About " + window_title();
    const std::string title = shown_title + "###about";
    // The title bar is drawn in the font current at Begin; the body goes back to the body
    // style inside the window, so that each window's font pushes stay balanced.
    FontScope heading(TextStyle::heading);
    // Wide enough for its whole title beside the close button.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float title_width = ImGui::CalcTextSize(shown_title.c_str()).x + ImGui::GetFontSize() +
                              4.0f * style.FramePadding.x + 2.0f * ABOUT_PADDING.x;
    ImGui::SetNextWindowSize(ImVec2(std::max(ABOUT_WIDTH, std::ceil(title_width)), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ABOUT_PADDING);
    const bool shown = ImGui::Begin(title.c_str(), &open,
                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (recording_widgets()) {
      const ImRect bar = ImGui::GetCurrentWindow()->TitleBarRect();
      const float size = ImGui::GetFontSize();
      const ImVec2 at(bar.Max.x - 2.0f * style.FramePadding.x - size, bar.Min.y);
      ImGui::PushClipRect(bar.Min, bar.Max, false);
      record_widget("about-close", at,
                    ImVec2(at.x + size + 2.0f * style.FramePadding.x, at.y + size + 2.0f * style.FramePadding.y));
      ImGui::PopClipRect();
    }
    if (shown) {
      FontScope body(TextStyle::body);
      show_about(colours.muted, colours.accent);
    }
    ImGui::End();
  }
  state.about_open = open;
}

}  // namespace

float search_panel_width(float dragged, float window_width, float least_central) {
  const float most = std::min(PANEL_MOST_WIDTH, window_width - least_central);
  return std::max(std::min(dragged, most), std::min(PANEL_LEAST_WIDTH, window_width));
}

void AppState::update(GuiContext& gui) {
  begin_widget_frame();
  take_worker_messages(*this, gui);
  // A copy: a theme switch in the top bar reaches the colours of the next frame.
  const Palette colours = palette(dark);

  if (gui.keys.ctrl_k) focus_search = true;
  const bool focus_held = ImGui::GetActiveID() != 0;
  if (gui.keys.ctrl_enter) {
    spawn_compute(*this, gui);
  } else if (capability_page(*this) && !focus_held && gui.keys.enter) {
    spawn_compute(*this, gui);
  }

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 origin = viewport->WorkPos;
  const ImVec2 size = viewport->WorkSize;
  const float top_height = std::min(top_bar_height(), size.y);

  if (begin_panel("##top-bar", origin, ImVec2(size.x, top_height), colours.panel,
                  ImVec2(TOP_PADDING_X, TOP_PADDING_Y))) {
    show_top_bar(colours.accent, *this, gui);
    edge_line(ImVec2(origin.x, origin.y + top_height - 0.5f), ImVec2(origin.x + size.x, origin.y + top_height - 0.5f),
              colours.line);
  }
  ImGui::End();

  const float below = std::max(size.y - top_height, 0.0f);
  const float panel_width = search_panel_width(dragged_panel_width(), size.x, least_central_width());
  const ImVec2 panel_pos(origin.x, origin.y + top_height);
  if (begin_panel(SEARCH_PANEL, panel_pos, ImVec2(panel_width, below), colours.panel,
                  ImVec2(PANEL_PADDING, PANEL_PADDING))) {
    show_search_panel(*this, gui, colours);
    edge_line(ImVec2(panel_pos.x + panel_width - 0.5f, panel_pos.y),
              ImVec2(panel_pos.x + panel_width - 0.5f, panel_pos.y + below), colours.line);
    drag_handle(below);
  }
  ImGui::End();

  if (begin_panel("##central", ImVec2(panel_pos.x + panel_width, panel_pos.y),
                  ImVec2(std::max(size.x - panel_width, 0.0f), below), colours.bg, ImVec2(0.0f, 0.0f))) {
    show_central_panel(*this, gui, colours);
  }
  ImGui::End();

  show_about_window(*this, colours);

  // Esc that the search box did not take leaves the text field it was pressed in, the text kept.
  if (gui.keys.escape_in_text && ImGui::GetActiveID() != 0 && GImGui->InputTextState.ID == ImGui::GetActiveID()) {
    ImGui::ClearActiveID();
  }
}

}  // namespace veltra
