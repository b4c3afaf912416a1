// The window's input between frames: a key pressed and released before the next frame keeps its
// release, and everything after it, for the following frame, so the toolkit sees every press and
// the order of keys and text is kept; so does a modifier pressed or released after a key press,
// so the toolkit sees each key with the modifiers it was pressed with; a key that moves the focus
// ends its frame, and the frame in which a field takes the focus (asked for it, or after Tab)
// takes nothing, so the text typed after reaches it.
#include <gtest/gtest.h>

#include <utility>

#include "app/shell.h"

namespace veltra {
namespace {

// The key of a US layout at the scancode (SDL knows its layout only once the video starts).
SDL_Keycode us_key(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return SDLK_a + (code - SDL_SCANCODE_A);
  switch (code) {
    case SDL_SCANCODE_TAB:
      return SDLK_TAB;
    case SDL_SCANCODE_RETURN:
      return SDLK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
      return SDLK_KP_ENTER;
    case SDL_SCANCODE_ESCAPE:
      return SDLK_ESCAPE;
    default:
      return SDL_SCANCODE_TO_KEYCODE(code);
  }
}

SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = us_key(code);
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof(e.text.text), "%s", t);
  return e;
}

// The events each frame sees when all of `events` arrive before the first frame, and the frames
// drawn for `earlier` first when those arrived before; a frame that sees Ctrl+K asks the search
// box to take the focus, as the application does.
std::vector<std::string> frames_of(const std::vector<SDL_Event>& events, const std::vector<SDL_Event>& earlier = {}) {
  FrameInput input;
  bool focus_asked = false;
  std::vector<std::string> frames;
  for (const std::vector<SDL_Event>* burst : {&earlier, &events}) {
    std::vector<SDL_Event> pending = *burst;
    while (!pending.empty()) {
      std::string frame;
      for (const SDL_Event& e : pending) {
        if (!input.admit(e)) continue;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_k && (e.key.keysym.mod & KMOD_CTRL)) focus_asked = true;
        if (e.type == SDL_TEXTINPUT) frame += e.text.text;
        if (e.type == SDL_KEYDOWN) frame += "v" + std::to_string(e.key.keysym.scancode);
        if (e.type == SDL_KEYUP) frame += "^" + std::to_string(e.key.keysym.scancode);
        if (e.type == SDL_MOUSEBUTTONDOWN) frame += "click";
        if (e.type == SDL_MOUSEBUTTONUP) frame += "release";
        frame += ' ';
      }
      frames.push_back(frame);
      pending = input.next_frame(std::exchange(focus_asked, false));
    }
  }
  return frames;
}

TEST(FrameInput, AReleaseBeforeTheNextFrameWaitsForItWithEverythingAfterIt) {
  const SDL_Scancode a = SDL_SCANCODE_A;
  const SDL_Scancode enter = SDL_SCANCODE_RETURN;
  const SDL_Scancode shift = SDL_SCANCODE_LSHIFT;
  // Typing "aa" then Enter within one frame: each press is seen down in a frame of its own.
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYUP, a), key(SDL_KEYDOWN, a), text("a"),
                       key(SDL_KEYUP, a), key(SDL_KEYDOWN, enter), key(SDL_KEYUP, enter)}),
            (std::vector<std::string>{"v4 a ", "^4 v4 a ", "^4 v40 ", "^40 "}));
  // Other keys' presses and text pass while a key is down; a modifier held over a letter is
  // seen with it.
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, shift), key(SDL_KEYDOWN, a), text("A"), key(SDL_KEYUP, a),
                       key(SDL_KEYUP, shift)}),
            (std::vector<std::string>{"v225 v4 A ", "^4 ^225 "}));
  // Text typed right after a click waits for the frame after it, when the clicked field has the focus.
  SDL_Event down{}, up{};
  down.type = SDL_MOUSEBUTTONDOWN;
  up.type = SDL_MOUSEBUTTONUP;
  EXPECT_EQ(frames_of({down, up, key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYUP, a)}),
            (std::vector<std::string>{"click ", "release v4 a ", "^4 "}));
  // The release of a key pressed in an earlier frame passes at once.
  FrameInput input;
  ASSERT_TRUE(input.admit(key(SDL_KEYDOWN, a)));
  EXPECT_TRUE(input.next_frame().empty());
  EXPECT_TRUE(input.admit(key(SDL_KEYUP, a)));
  EXPECT_FALSE(input.holding());
}

TEST(FrameInput, TextTypedRightAfterAShortcutWaitsForTheFieldItFocuses) {
  const SDL_Scancode ctrl = SDL_SCANCODE_LCTRL;
  const SDL_Scancode k = SDL_SCANCODE_K;
  const SDL_Scancode z = SDL_SCANCODE_Z;
  // Ctrl+K, then "z" at once: the frame after the shortcut, in which the search box takes the
  // focus, takes nothing; the "z" comes in the frame after it.
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, ctrl, KMOD_LCTRL), key(SDL_KEYDOWN, k, KMOD_LCTRL),
                       key(SDL_KEYUP, k, KMOD_LCTRL), key(SDL_KEYUP, ctrl), key(SDL_KEYDOWN, z), text("z"),
                       key(SDL_KEYUP, z)}),
            (std::vector<std::string>{"v224 v14 ", "", "^14 ^224 v29 z ", "^29 "}));
  // Tab is the last event of its frame, also while it is held down, and the next field takes the
  // focus in the frame after it, which takes nothing; Shift+Tab alike.
  const SDL_Scancode tab = SDL_SCANCODE_TAB;
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, tab), key(SDL_KEYDOWN, z), text("z"), key(SDL_KEYUP, z), key(SDL_KEYUP, tab)}),
            (std::vector<std::string>{"v43 ", "", "v29 z ", "^29 ^43 "}));
  const SDL_Scancode shift = SDL_SCANCODE_LSHIFT;
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, shift, KMOD_LSHIFT), key(SDL_KEYDOWN, tab, KMOD_LSHIFT),
                       key(SDL_KEYUP, tab, KMOD_LSHIFT), key(SDL_KEYUP, shift), key(SDL_KEYDOWN, z), text("z")}),
            (std::vector<std::string>{"v225 v43 ", "", "^43 ^225 v29 z "}));
  // Ctrl+A pressed and released within one frame is seen down, Ctrl with it.
  const SDL_Scancode a = SDL_SCANCODE_A;
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, ctrl, KMOD_LCTRL), key(SDL_KEYDOWN, a, KMOD_LCTRL),
                       key(SDL_KEYUP, a, KMOD_LCTRL), key(SDL_KEYUP, ctrl)}),
            (std::vector<std::string>{"v224 v4 ", "^4 ^224 "}));
}

TEST(FrameInput, AModifierChangedAfterAKeyPressWaitsForTheNextFrame) {
  const SDL_Scancode ctrl = SDL_SCANCODE_LCTRL;
  const SDL_Scancode shift = SDL_SCANCODE_RSHIFT;
  const SDL_Scancode a = SDL_SCANCODE_A;
  const SDL_Scancode x = SDL_SCANCODE_X;
  const SDL_Scancode five = SDL_SCANCODE_5;
  struct Case {
    std::string_view name;
    std::vector<SDL_Event> earlier;  // taken in frames of their own before the rest arrives
    std::vector<SDL_Event> events;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      // xdotool's "key ctrl+a type 5" lets Ctrl go before A; 5 follows at once.
      {"Ctrl held from an earlier frame, let go right after A",
       {key(SDL_KEYDOWN, ctrl, KMOD_LCTRL)},
       {key(SDL_KEYDOWN, a, KMOD_LCTRL), key(SDL_KEYUP, ctrl), key(SDL_KEYUP, a), key(SDL_KEYDOWN, five), text("5"),
        key(SDL_KEYUP, five)},
       {"v224 ", "v4 ", "^224 ^4 v34 5 ", "^34 "}},
      {"all of Ctrl+A and 5 at once",
       {},
       {key(SDL_KEYDOWN, ctrl, KMOD_LCTRL), key(SDL_KEYDOWN, a, KMOD_LCTRL), key(SDL_KEYUP, ctrl), key(SDL_KEYUP, a),
        key(SDL_KEYDOWN, five), text("5"), key(SDL_KEYUP, five)},
       {"v224 v4 ", "^224 ^4 v34 5 ", "^34 "}},
      {"Ctrl pressed after a letter",
       {},
       {key(SDL_KEYDOWN, five), text("5"), key(SDL_KEYDOWN, ctrl, KMOD_LCTRL), key(SDL_KEYDOWN, x, KMOD_LCTRL)},
       {"v34 5 ", "v224 v27 "}},
      {"Shift held from an earlier frame, let go after a capital",
       {key(SDL_KEYDOWN, shift, KMOD_RSHIFT)},
       {key(SDL_KEYDOWN, a, KMOD_RSHIFT), text("A"), key(SDL_KEYUP, shift), key(SDL_KEYDOWN, five), text("5")},
       {"v229 ", "v4 A ", "^229 v34 5 "}},
      // Modifiers alone change nothing that a key is read with: they pass together.
      {"modifiers before any key",
       {},
       {key(SDL_KEYDOWN, shift, KMOD_RSHIFT), key(SDL_KEYDOWN, ctrl, KMOD_RSHIFT | KMOD_LCTRL),
        key(SDL_KEYDOWN, a, KMOD_RSHIFT | KMOD_LCTRL)},
       {"v229 v224 v4 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(frames_of(c.events, c.earlier), c.frames) << c.name;
}

TEST(FrameInput, KeysThatMoveTheFocus) {
  EXPECT_TRUE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_K, KMOD_RCTRL)));
  EXPECT_TRUE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LSHIFT)));
  EXPECT_TRUE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)));
  EXPECT_TRUE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER)));
  EXPECT_TRUE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)));
  EXPECT_FALSE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_K)));
  EXPECT_FALSE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_K, KMOD_LCTRL | KMOD_LALT)));
  EXPECT_FALSE(moves_focus(key(SDL_KEYUP, SDL_SCANCODE_RETURN)));
  EXPECT_FALSE(moves_focus(key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL)));
}

}  // namespace
}  // namespace veltra
