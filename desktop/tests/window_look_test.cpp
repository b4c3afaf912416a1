// The window's look and input without a screen: the palette and the theme applied to the
// toolkit's style, the text styles drawn from the fonts baked for them, the video driver for the
// environment, the window's first place on its display, the session bus it leaves alone, and
// the key presses the window takes before the toolkit with the modifiers they came with.
#include <gtest/gtest.h>

#include "app/shell.h"
#include "app/theme.h"

namespace veltra {
namespace {

// Checks the shell and theme functions one by one, with no window and no display: each test feeds
// fixed inputs and compares the result field by field. The theme tests need a toolkit context of
// their own, made and destroyed inside the test, because apply_theme writes to the current
// context's style and the font scopes read the current frame. The shell tests give the
// environment's strings, screen rectangles and frame borders as plain arguments, so each case is
// decided without SDL running. Key events are built by a helper that zero-initialises everything
// but the key, modifiers, type and repeat flag.
ImU32 u32(const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); }

TEST(Theme, PaletteAndSelectionFill) {
  EXPECT_EQ(palette(true).bg, IM_COL32(0x12, 0x11, 0x17, 255));
  EXPECT_EQ(palette(false).bg, IM_COL32(0xf5, 0xf4, 0xf8, 255));
  EXPECT_EQ(palette(true).accent, IM_COL32(0xff, 0x5c, 0x93, 255));
  EXPECT_EQ(palette(false).on_accent, IM_COL32(0xfa, 0xf9, 0xfc, 255));
  EXPECT_EQ(selection_fill(true), (std::array<uint8_t, 4>{115, 41, 66, 115}));
  EXPECT_EQ(selection_fill(false), (std::array<uint8_t, 4>{56, 12, 28, 64}));
}

TEST(Theme, AppliedToTheToolkitsStyle) {
  ImGuiContext* context = ImGui::CreateContext();
  // Both themes run through one context, so the second apply_theme must overwrite every colour and
  // size the first one set.
  for (bool dark : {true, false}) {
    apply_theme(dark);
    const ImGuiStyle& style = ImGui::GetStyle();
    const Palette& p = palette(dark);
    EXPECT_EQ(u32(style.Colors[ImGuiCol_Text]), p.text);
    EXPECT_EQ(u32(style.Colors[ImGuiCol_Border]), p.line);
    EXPECT_EQ(u32(style.Colors[ImGuiCol_WindowBg]), p.card);
    EXPECT_EQ(u32(style.Colors[ImGuiCol_FrameBg]), p.on_accent);
    EXPECT_EQ(u32(style.Colors[ImGuiCol_NavHighlight]), p.accent);
    // The straight-alpha form of the premultiplied selection fill.
    const ImVec4 selection = style.Colors[ImGuiCol_TextSelectedBg];
    const std::array<uint8_t, 4> fill = selection_fill(dark);
    // A premultiplied fill holds the colour times alpha, so the style's straight colour times its
    // alpha, scaled to 0..255, has to give back the fill's bytes.
    EXPECT_NEAR(selection.w * 255.0f, fill[3], 0.01f);
    EXPECT_NEAR(selection.x * selection.w * 255.0f, fill[0], 0.01f);
    EXPECT_NEAR(selection.z * selection.w * 255.0f, fill[2], 0.01f);
    EXPECT_EQ(style.FrameRounding, 6.0f);
    EXPECT_EQ(style.WindowRounding, 10.0f);
    EXPECT_EQ(style.FrameBorderSize, 1.0f);
    EXPECT_EQ(style.ItemSpacing.x, 8.0f);
    EXPECT_EQ(style.ItemSpacing.y, 7.0f);
    EXPECT_EQ(style.FramePadding.x, 10.0f);
    EXPECT_EQ(style.FramePadding.y, 5.0f);
  }
  ImGui::DestroyContext(context);
}

TEST(Theme, TextStylesDrawFromTheNearestBakeAtTheirSize) {
  ImFontAtlas atlas;
  const WindowFonts& fonts = put_window_fonts(atlas);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  // The context is made over the atlas already filled by put_window_fonts and read once for its
  // texture, so install_fonts finds the fonts in place.
  ImGuiContext* context = ImGui::CreateContext(&atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(800, 600);
  install_fonts();  // the atlas holds them already: nothing is baked again
  EXPECT_EQ(io.FontDefault, fonts.body);
  EXPECT_EQ(fonts.atlas, &atlas);
  ImGui::NewFrame();

  // The body size is kept so that, after both nested scopes close, the size can be checked as
  // restored exactly rather than nearly.
  const float body_line = ImGui::GetFontSize();
  EXPECT_NEAR(body_line, 14.5f * 1.1641f, 0.01f);
  {
    // FontScope changes the size for as long as it lives; the nested heading scope must, on
    // closing, bring back the small size and not the body size.
    FontScope small(TextStyle::small);
    EXPECT_NEAR(ImGui::GetFontSize(), 12.0f * 1.1641f, 0.01f);
    EXPECT_EQ(ImGui::GetFont(), fonts.body);
    {
      FontScope heading(TextStyle::heading);
      EXPECT_NEAR(ImGui::GetFontSize(), 22.0f * 1.1641f, 0.01f);
      EXPECT_EQ(ImGui::GetFont(), fonts.families.font(FontFamily::bold));  // baked at 21, nearer than 14.5
    }
    EXPECT_NEAR(ImGui::GetFontSize(), 12.0f * 1.1641f, 0.01f);
  }
  EXPECT_EQ(ImGui::GetFontSize(), body_line);
  // The style sizes must not be reached by rescaling the body font itself, which would leak into
  // every later frame.
  EXPECT_EQ(fonts.body->Scale, 1.0f);

  // The sun and moon of the theme toggle are in the running text; a Greek letter missing from
  // none of the bakes; the formula families are what the typesetting finds.
  for (ImWchar c : {ImWchar(0x2600), ImWchar(0x263E), ImWchar(0x03A9), ImWchar(0x2264)}) {
    EXPECT_TRUE(fonts.body->FindGlyphNoFallback(c)) << c;
  }
  const FontSet set = font_set(atlas);
  EXPECT_EQ(set.font(FontFamily::math), fonts.families.font(FontFamily::math));
  ImGui::EndFrame();
  ImGui::DestroyContext(context);
}

TEST(Shell, TheVideoDriverFollowsTheEnvironment) {
  struct Case {
    const char* wayland_display;
    const char* wayland_socket;
    const char* display;
    std::optional<std::string_view> driver;
  };
  // Wayland wins when either of its variables is set and not empty; an empty string counts as
  // unset, so {"", "", ":0"} falls to x11, and with no non-empty variable at all there is no
  // driver.
  const Case cases[] = {
      {"wayland-0", nullptr, ":0", "wayland"}, {nullptr, "5", ":0", "wayland"}, {"", "", ":0", "x11"},
      {nullptr, nullptr, ":1", "x11"},         {"", nullptr, "", std::nullopt}, {nullptr, nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_video_driver(c.wayland_display, c.wayland_socket, c.display), c.driver);
  }
}

TEST(Shell, TheFirstSizeFitsTheUsableAreaWithRoomForAFrameAndKeepsTheMinimum) {
  struct Case {
    std::string_view name;
    SDL_Rect usable;
    FrameBorders frame;
    SDL_Rect place;
  };
  // With no frame, the asked 1320 by 860 is centred: on 1920 by 1080, x = (1920 - 1320) / 2 = 300
  // and y = (1080 - 860) / 2 = 110. On the laptop area starting at row 27, x = (1366 - 1320) / 2 =
  // 23 and the height is cut to the area's 741; borders {30, 2, 2, 2} then move it 30 down to 57
  // and take 32 rows off, leaving 709.
  const Case cases[] = {
      {"a large screen: the asked size, centred", {0, 0, 1920, 1080}, {}, {300, 110, 1320, 860}},
      {"a small screen: all of it", {0, 0, 1024, 700}, {}, {0, 0, 1024, 700}},
      // Before the window manager tells its frame: not all of a small screen, which xfwm4 would
      // take for a window to maximise, and whose normal size would not fit once unmaximised.
      {"a small screen, room for a frame", {0, 0, 1024, 700}, ROOM_FOR_A_FRAME, {8, 40, 1008, 652}},
      {"a screen as wide as the least width, room for a frame", {0, 0, 760, 720}, ROOM_FOR_A_FRAME,
       {0, 40, 760, 672}},
      {"a large screen, room for a frame: the asked size, centred", {0, 0, 1920, 1080}, ROOM_FOR_A_FRAME,
       {300, 126, 1320, 860}},
      {"a laptop with a panel on top", {0, 27, 1366, 741}, {}, {23, 27, 1320, 741}},
      {"the frame's title bar and edges left room", {0, 27, 1366, 741}, {30, 2, 2, 2}, {23, 57, 1320, 709}},
      {"never below the minimum, its top-left on the area", {0, 0, 640, 480}, {}, {0, 0, 760, 520}},
      {"a second display to the right", {1920, 0, 1280, 800}, {}, {1920, 0, 1280, 800}},
      {"a display above and left of the first", {-1024, -700, 1024, 700}, {}, {-1024, -700, 1024, 700}},
  };
  WindowOptions options;  // 1320 by 860, at least 760 by 520
  for (const Case& c : cases) {
    const SDL_Rect place = first_window_rect(c.usable, options, c.frame);
    EXPECT_EQ(place.x, c.place.x) << c.name;
    EXPECT_EQ(place.y, c.place.y) << c.name;
    EXPECT_EQ(place.w, c.place.w) << c.name;
    EXPECT_EQ(place.h, c.place.h) << c.name;
  }
}

TEST(Shell, AFrameReportedLaterRefitsTheWindowOnlyWhereItLeavesTheUsableArea) {
  struct Case {
    std::string_view name;
    SDL_Rect usable;
    SDL_Rect window;
    FrameBorders frame;
    std::optional<SDL_Rect> place;
  };
  const FrameBorders openbox{20, 1, 5, 1};
  // With openbox's borders of 20 above, 5 below and 1 at each side, a window filling 1024 by 700
  // refits to 1024 - 2 = 1022 by 700 - 25 = 675. A frame whose top is off the area is centred
  // whole: its height 860 + 25 = 885 gives (1080 - 885) / 2 = 97, and the window inside sits 20
  // lower, at 117.
  const Case cases[] = {
      {"a small screen filled before the frame was known", {0, 0, 1024, 700}, {1, 20, 1024, 700}, openbox,
       SDL_Rect{1, 20, 1022, 675}},
      {"800 by 600", {0, 0, 800, 600}, {1, 20, 800, 600}, openbox, SDL_Rect{1, 20, 798, 575}},
      {"1366 by 768", {0, 0, 1366, 768}, {24, 20, 1320, 768}, openbox, SDL_Rect{23, 20, 1320, 743}},
      {"the frame's top off the area", {0, 0, 1920, 1080}, {300, 10, 1320, 860}, openbox,
       SDL_Rect{300, 117, 1320, 860}},
      {"framed and wholly on a large screen: left where it is", {0, 0, 1920, 1080}, {10, 200, 1320, 860}, openbox,
       std::nullopt},
      {"touching every edge of the area", {0, 27, 1024, 700}, {1, 47, 1022, 675}, openbox, std::nullopt},
      {"a panel on top", {0, 27, 1366, 741}, {0, 27, 1320, 741}, openbox, SDL_Rect{23, 47, 1320, 716}},
  };
  WindowOptions options;  // 1320 by 860, at least 760 by 520
  for (const Case& c : cases) {
    // No value means the framed window already lies on the area and is to be left where it is.
    const std::optional<SDL_Rect> place = refit_window_rect(c.usable, c.window, options, c.frame);
    ASSERT_EQ(place.has_value(), c.place.has_value()) << c.name;
    if (!place) continue;
    EXPECT_EQ(place->x, c.place->x) << c.name;
    EXPECT_EQ(place->y, c.place->y) << c.name;
    EXPECT_EQ(place->w, c.place->w) << c.name;
    EXPECT_EQ(place->h, c.place->h) << c.name;
  }
}

TEST(Shell, NoSessionBusIsLaunchedAndAGivenOneIsKept) {
  // Without an address and without a runtime bus, the override turns the bus off; a runtime bus or
  // a given address leaves the environment as it is.
  EXPECT_EQ(session_bus_override(nullptr, false), "disabled:");
  EXPECT_EQ(session_bus_override("", false), "disabled:");
  EXPECT_EQ(session_bus_override(nullptr, true), std::nullopt);  // the user's runtime bus is used
  EXPECT_EQ(session_bus_override("unix:path=/run/user/1000/bus", false), std::nullopt);
}

// Defaults describe a fresh press with no modifiers; tests pass a type or repeat flag only for
// releases and held keys.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(Shell, TheWindowTakesItsShortcutsBeforeTheToolkit) {
  struct Case {
    std::string_view name;
    SDL_Event event;
    bool text_field;
    bool taken;
    FrameKeys keys;
  };
  // Ctrl+K and Ctrl+Enter are taken in or out of a text field, but only without Alt. Esc is taken
  // only inside a text field. Plain Enter, held or not, is passed on to the toolkit as well and
  // only flagged in keys. A release is never taken and flags nothing.
  const Case cases[] = {
      {"Ctrl+K", key(SDLK_k, KMOD_LCTRL), false, true, {true, false, false, false}},
      {"Ctrl+Shift+K", key(SDLK_k, KMOD_RCTRL | KMOD_LSHIFT), true, true, {true, false, false, false}},
      {"Ctrl+Alt+K is not the shortcut", key(SDLK_k, KMOD_LCTRL | KMOD_LALT), false, false, {}},
      {"K alone", key(SDLK_k), true, false, {}},
      {"Ctrl+Enter in a field", key(SDLK_RETURN, KMOD_LCTRL), true, true, {false, true, false, false}},
      {"Ctrl+keypad Enter", key(SDLK_KP_ENTER, KMOD_RCTRL), false, true, {false, true, false, false}},
      {"Enter is seen by both", key(SDLK_RETURN), true, false, {false, false, false, true}},
      {"a held Enter", key(SDLK_KP_ENTER, KMOD_LSHIFT, SDL_KEYDOWN, 1), false, false, {false, false, false, true}},
      {"Esc in a text field", key(SDLK_ESCAPE), true, true, {false, false, true, false}},
      {"Esc elsewhere", key(SDLK_ESCAPE), false, false, {}},
      {"a release", key(SDLK_k, KMOD_LCTRL, SDL_KEYUP), false, false, {}},
  };
  for (const Case& c : cases) {
    // A fresh FrameKeys each case, so a flag set by one case cannot satisfy the next.
    FrameKeys keys;
    EXPECT_EQ(take_window_key(c.event, c.text_field, keys), c.taken) << c.name;
    EXPECT_EQ(keys.ctrl_k, c.keys.ctrl_k) << c.name;
    EXPECT_EQ(keys.ctrl_enter, c.keys.ctrl_enter) << c.name;
    EXPECT_EQ(keys.escape_in_text, c.keys.escape_in_text) << c.name;
    EXPECT_EQ(keys.enter, c.keys.enter) << c.name;
  }
}

TEST(Shell, TheToolkitSeesAKeyWithTheModifiersItWasPressedWith) {
  struct Case {
    std::string_view name;
    SDL_Event event;
    bool ctrl, shift, alt, super;
  };
  const Case cases[] = {
      {"Ctrl+A", key(SDLK_a, KMOD_LCTRL), true, false, false, false},
      {"the release of Ctrl", key(SDLK_LCTRL, KMOD_NONE, SDL_KEYUP), false, false, false, false},
      {"Shift+Tab", key(SDLK_TAB, KMOD_RSHIFT), false, true, false, false},
      {"AltGr with Ctrl", key(SDLK_q, KMOD_RALT | KMOD_LCTRL), true, false, true, false},
      {"the logo key", key(SDLK_l, KMOD_LGUI), false, false, false, true},
  };
  ImGuiIO io;
  for (const Case& c : cases) {
    // Whatever the keyboard holds by the time the event is handled.
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = !c.ctrl;
    take_modifiers(c.event, io);
    EXPECT_EQ(io.KeyCtrl, c.ctrl) << c.name;
    EXPECT_EQ(io.KeyShift, c.shift) << c.name;
    EXPECT_EQ(io.KeyAlt, c.alt) << c.name;
    EXPECT_EQ(io.KeySuper, c.super) << c.name;
  }
  // Ctrl is set beforehand so a text event that wrongly cleared the modifiers would show up.
  io.KeyCtrl = true;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  take_modifiers(text, io);  // not a key: nothing changes
  EXPECT_TRUE(io.KeyCtrl);
}

}  // namespace
}  // namespace veltra
