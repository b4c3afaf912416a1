// Drives the application's frames without a window: a window-less toolkit context with the
// window's fonts and theme, the state whose compute and re-render starts are recorded instead of
// run, and synthetic input (clicks on recorded widgets, typing, key presses taken by the window's
// own key rule as the shell takes them).
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pages.h"
#include "app/shell.h"
#include "app/state.h"
#include "app/theme.h"
#include "app/widgets.h"
#include "fonts/fonts.h"

namespace veltra {

constexpr std::string_view SHIPPED = "electronics_engineering";

class FrameDriver {
  WindowlessGui context_;

 public:
  explicit FrameDriver(bool dark = true, ImVec2 display = {1320.0f, 860.0f})
      : context_([](ImFontAtlas& atlas) { put_window_fonts(atlas); }, display), state(dark) {
    install_fonts();
    apply_theme(dark);
    ImGuiIO& io = ImGui::GetIO();
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    record_widgets(true);
    state.start_compute = [this](ComputeJob job) {
      started.push_back(std::move(job));
      return true;
    };
    state.start_rerender = [this](RerenderJob job) {
      rerenders.push_back(std::move(job));
      return true;
    };
    gui.load_texture = [](const std::string&, const RgbaImage& image) {
      return std::make_shared<const GuiTexture>(GuiTexture{nullptr, image.width, image.height});
    };
    settle();
  }
  ~FrameDriver() { record_widgets(false); }
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // One frame with the input set since the last one, as the window runs it.
  void frame(const std::function<void()>& input = {}) {
    context_.next_frame(input);
    state.update(gui);
    gui.keys = FrameKeys{};
  }
  void settle(int frames = 3) {
    for (int i = 0; i < frames; ++i) frame();
  }

  // The widget's rectangle in the frame drawn last; the test fails without it.
  WidgetRect widget(std::string_view id) {
    const std::optional<WidgetRect> found = find_widget(id);
    if (!found) ADD_FAILURE() << "no widget " << id;
    return found.value_or(WidgetRect{});
  }
  bool shown(std::string_view id) { return find_widget(id).has_value(); }

  void move_to(ImVec2 at) {
    ImGui::GetIO().MousePos = at;
    frame();
  }
  void click(std::string_view id) { click_at(widget(id).centre()); }
  void click_at(ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    move_to(at);
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }
  void type(std::string_view text) {
    frame([&] { ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str()); });
  }

  // A press and a release of a key, the press taken by the window's rule first.
  void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    const bool taken = take_window_key(event, text_field_focused(), gui.keys);
    const int index = toolkit_key(key);
    frame([&] {
      set_modifiers((mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0);
      if (!taken && index >= 0) ImGui::GetIO().KeysDown[index] = true;
    });
    frame([&] {
      if (index >= 0) ImGui::GetIO().KeysDown[index] = false;
      set_modifiers(false, false);
    });
  }

  // A text field holds the keyboard focus.
  static bool text_field_focused() {
    const ImGuiContext& g = *GImGui;
    return g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId;
  }

  CapabilityPage& page() { return std::get<CapabilityPage>(state.page); }

  // The answer of the last compute started, as its worker would send it.
  void answer_last(std::string outcome = "SOLVED", size_t figures = 0) {
    ASSERT_FALSE(started.empty());
    send_computed(started.back().generation, std::move(outcome), figures);
  }
  void send_computed(uint64_t generation, std::string outcome, size_t figures = 0, std::string symbol = "f") {
    Computed message;
    message.answer.outcome = outcome;
    message.answer.solved = outcome == "SOLVED";
    message.answer.message = "message of " + outcome;
    if (message.answer.solved) message.answer.rows.push_back({symbol, "frequency", "68.6", "68.6067", "Hz"});
    message.answer.elapsed_ms = 0.5;
    message.request_json = "{}";
    for (size_t i = 0; i < figures; ++i) message.figures.push_back(figure("figure-" + std::to_string(i)));
    message.generation = generation;
    message.dark = state.dark;
    state.sender.send(std::move(message));
  }
  static ShownFigure figure(std::string title) {
    auto image = std::make_shared<RgbaImage>();
    image->width = 1040;
    image->height = 680;
    image->pixels.assign(static_cast<size_t>(image->width) * image->height * 4, 128);
    return ShownFigure{"slug", std::move(title), "a caption", "<svg/>", image};
  }

  AppState state;
  GuiContext gui;
  std::vector<ComputeJob> started;
  std::vector<RerenderJob> rerenders;

 private:
  // The toolkit checks at the end of a frame that its modifier flags match the keys.
  static void set_modifiers(bool ctrl, bool shift) {
    // Between two frames, as the window sets them.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyMods = (ctrl ? ImGuiKeyModFlags_Ctrl : 0) | (shift ? ImGuiKeyModFlags_Shift : 0);
  }

  static int toolkit_key(SDL_Keycode key) {
    switch (key) {
      case SDLK_RETURN:
        return ImGuiKey_Enter;
      case SDLK_KP_ENTER:
        return ImGuiKey_KeyPadEnter;
      case SDLK_ESCAPE:
        return ImGuiKey_Escape;
      case SDLK_UP:
        return ImGuiKey_UpArrow;
      case SDLK_DOWN:
        return ImGuiKey_DownArrow;
      case SDLK_LEFT:
        return ImGuiKey_LeftArrow;
      case SDLK_RIGHT:
        return ImGuiKey_RightArrow;
      case SDLK_HOME:
        return ImGuiKey_Home;
      case SDLK_END:
        return ImGuiKey_End;
      case SDLK_DELETE:
        return ImGuiKey_Delete;
      case SDLK_TAB:
        return ImGuiKey_Tab;
      case SDLK_BACKSPACE:
        return ImGuiKey_Backspace;
      case SDLK_a:
        return ImGuiKey_A;
      case SDLK_c:
        return ImGuiKey_C;
      case SDLK_v:
        return ImGuiKey_V;
      case SDLK_x:
        return ImGuiKey_X;
      case SDLK_y:
        return ImGuiKey_Y;
      case SDLK_z:
        return ImGuiKey_Z;
      default:
        return -1;
    }
  }
};

}  // namespace veltra
