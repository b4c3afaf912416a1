// The per-frame update: the workers' messages taken, the shortcuts handled, and the state shown
// in one plain page (the panels and pages are drawn over it by their own code).
#include <string>

#include "app/state.h"
#include "app/theme.h"
#include "app/names.h"

namespace veltra {

namespace {

void show_capability(CapabilityPage& page, const Palette& colours, bool& compute) {
  {
    FontScope heading(TextStyle::heading);
    ImGui::TextUnformatted(page.title.c_str());
  }
  ImGui::PushStyleColor(ImGuiCol_Text, colours.muted);
  ImGui::TextUnformatted(page.topic.c_str());
  ImGui::PopStyleColor();
  for (const InputRow& row : page.request.rows) {
    std::string line = row.name + " = " + row.value;
    if (!row.unit.empty()) line += " " + row.unit;
    ImGui::TextUnformatted(line.c_str());
  }
  ImGui::BeginDisabled(page.computing);
  compute = ImGui::Button("Compute");
  ImGui::EndDisabled();
  if (page.computing) {
    ImGui::SameLine();
    ImGui::TextUnformatted("Computing...");
  }
  if (!page.answer) return;
  const Answer& answer = *page.answer;
  ImGui::Separator();
  ImGui::PushStyleColor(ImGuiCol_Text, answer.solved ? colours.good : colours.bad);
  ImGui::TextUnformatted(answer.outcome.c_str());
  ImGui::PopStyleColor();
  if (!answer.message.empty()) ImGui::TextWrapped("%s", answer.message.c_str());
  for (const ValueRow& row : answer.rows) {
    std::string line = row.symbol + " = " + row.shown;
    if (!row.unit.empty()) line += " " + row.unit;
    if (!row.label.empty()) line += "   (" + row.label + ")";
    ImGui::TextUnformatted(line.c_str());
  }
  for (const PageFigure& figure : page.figures) {
    ImGui::TextUnformatted(figure.figure.title.c_str());
    if (!figure.texture) {
      ImGui::TextUnformatted("This figure could not be drawn.");
      continue;
    }
    const float width = std::min(ImGui::GetContentRegionAvail().x, figure.texture->width * 0.5f);
    ImGui::Image(figure.texture->id, ImVec2(width, width * figure.texture->height / figure.texture->width));
  }
}

}  // namespace

void AppState::update(GuiContext& gui) {
  take_worker_messages(*this, gui);
  const Palette& colours = palette(dark);
  if (gui.keys.ctrl_k) focus_search = true;
  if (gui.keys.ctrl_enter) spawn_compute(*this, gui);

  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, colours.bg);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin("##page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings);
  {
    FontScope brand(FontFamily::bold, 19.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colours.accent);
    ImGui::TextUnformatted(window_title().c_str());
    ImGui::PopStyleColor();
  }
  bool compute = false;
  if (CapabilityPage* shown = capability_page(*this)) {
    show_capability(*shown, colours, compute);
    if (shown->computing) gui.animate = true;
  } else if (std::holds_alternative<ModelPage>(page)) {
    ImGui::TextUnformatted("Model page");
  } else {
    ImGui::TextUnformatted("Home");
  }
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  if (compute) spawn_compute(*this, gui);
}

}  // namespace veltra
