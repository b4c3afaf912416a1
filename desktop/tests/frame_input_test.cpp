// The window's input between frames: a frame takes at most one change of each key and mouse
// button, and a second change waits for the following frame with everything after it, so the
// toolkit sees every press and the order of keys and text is kept; so does a modifier pressed or
// released after a key press, so the toolkit sees each key with the modifiers it was pressed
// with; a key that moves the focus, or a click, ends its frame and waits for the next one when
// the frame took input before it, and the frame in which a field takes the focus (asked for it,
// or after Tab) takes nothing, so the text typed after reaches it. Before that, the releases
// that SDL's X11 driver drops from a burst of keys are put back where the server sent them, and
// the pointer's place and buttons follow its events.
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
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

SDL_Event key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = us_key(code);
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event button(Uint32 type, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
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
        if (e.type == SDL_KEYDOWN) frame += (e.key.repeat ? "r" : "v") + std::to_string(e.key.keysym.scancode);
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

TEST(FrameInput, ASecondChangeOfAKeyOrButtonWaitsForTheNextFrameWithEverythingAfterIt) {
  const SDL_Scancode a = SDL_SCANCODE_A;
  const SDL_Scancode b = SDL_SCANCODE_B;
  const SDL_Scancode enter = SDL_SCANCODE_RETURN;
  const SDL_Scancode shift = SDL_SCANCODE_LSHIFT;
  const SDL_Scancode backspace = SDL_SCANCODE_BACKSPACE;
  const SDL_Event down = button(SDL_MOUSEBUTTONDOWN);
  const SDL_Event up = button(SDL_MOUSEBUTTONUP);
  struct Case {
    std::string_view name;
    std::vector<SDL_Event> events;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      // Each press is seen down in a frame of its own, and up in the frame between.
      {"\"aa\" then Enter",
       {key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYUP, a), key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYUP, a),
        key(SDL_KEYDOWN, enter), key(SDL_KEYUP, enter)},
       {"v4 a ", "^4 ", "v4 a ", "^4 v40 ", "^40 "}},
      {"three BackSpaces",
       {key(SDL_KEYDOWN, backspace), key(SDL_KEYUP, backspace), key(SDL_KEYDOWN, backspace),
        key(SDL_KEYUP, backspace), key(SDL_KEYDOWN, backspace), key(SDL_KEYUP, backspace)},
       {"v42 ", "^42 ", "v42 ", "^42 ", "v42 ", "^42 "}},
      // Other keys' presses and text pass while a key is down.
      {"overlapping keys", {key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYDOWN, b), text("b"), key(SDL_KEYUP, a),
                            key(SDL_KEYUP, b)},
       {"v4 a v5 b ", "^4 ^5 "}},
      // A modifier held over a letter is seen with it.
      {"Shift+A", {key(SDL_KEYDOWN, shift), key(SDL_KEYDOWN, a), text("A"), key(SDL_KEYUP, a), key(SDL_KEYUP, shift)},
       {"v225 v4 A ", "^4 ^225 "}},
      // A key the keyboard repeats while it is held changes nothing: its repeats pass.
      {"a held key", {key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYDOWN, a, KMOD_NONE, 1), text("a"),
                      key(SDL_KEYDOWN, a, KMOD_NONE, 1), text("a"), key(SDL_KEYUP, a)},
       {"v4 a r4 a r4 a ", "^4 "}},
      // Text typed right after a click waits for the frame after it, when the clicked field has the focus.
      {"a click, then a key", {down, up, key(SDL_KEYDOWN, a), text("a"), key(SDL_KEYUP, a)},
       {"click ", "release v4 a ", "^4 "}},
      // A click after typing waits for the next frame: the field typed in takes the text first.
      {"a key, then a click", {key(SDL_KEYDOWN, a), text("a"), down, up, key(SDL_KEYUP, a)},
       {"v4 a ", "click ", "release ^4 "}},
      {"a double click", {down, up, down, up}, {"click ", "release ", "click ", "release "}},
  };
  for (const Case& c : cases) EXPECT_EQ(frames_of(c.events), c.frames) << c.name;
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
  // Tab right after text waits for the next frame: the field typed in takes the text first.
  EXPECT_EQ(frames_of({key(SDL_KEYDOWN, z), text("z"), key(SDL_KEYDOWN, tab), key(SDL_KEYUP, tab), key(SDL_KEYUP, z)}),
            (std::vector<std::string>{"v29 z ", "v43 ", "", "^43 ^29 "}));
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

// One event of a stream as SDL and the X server give it: SDL's event, or the server's raw key
// event (keycode, press or release) that SDL sends just before its own reading of it.
struct Delivered {
  std::optional<SDL_Event> sdl;
  std::optional<RawKey> raw;
};
Delivered sdl(SDL_Event e) { return {e, std::nullopt}; }
Delivered pressed(unsigned keycode) { return {std::nullopt, RawKey{true, keycode}}; }
Delivered released(unsigned keycode) { return {std::nullopt, RawKey{false, keycode}}; }

// The stream after KeyStream, one word an event: "v" a press, "r" a repeat, "^" a release, then
// the scancode, and "+S" or "+C" while Shift or Ctrl is held; text as it is.
std::string repaired(const std::vector<Delivered>& stream) {
  KeyStream keys;
  std::vector<SDL_Event> out;
  for (const Delivered& d : stream) {
    if (d.raw) keys.raw(*d.raw, out);
    if (d.sdl) keys.event(*d.sdl, out);
  }
  std::string words;
  for (const SDL_Event& e : out) {
    if (!words.empty()) words += ' ';
    if (e.type == SDL_TEXTINPUT) {
      words += e.text.text;
      continue;
    }
    words += e.type == SDL_KEYUP ? "^" : e.key.repeat ? "r" : "v";
    words += std::to_string(e.key.keysym.scancode);
    if (e.key.keysym.mod & KMOD_SHIFT) words += "+S";
    if (e.key.keysym.mod & KMOD_CTRL) words += "+C";
  }
  return words;
}

TEST(KeyStream, AReleaseSdlDroppedFromABurstIsPutBackWhereTheServerSentIt) {
  const SDL_Scancode backspace = SDL_SCANCODE_BACKSPACE;
  const SDL_Scancode shift = SDL_SCANCODE_LSHIFT;
  const SDL_Scancode s = SDL_SCANCODE_S;
  const SDL_Scancode end = SDL_SCANCODE_END;
  const SDL_Scancode x = SDL_SCANCODE_X;
  const SDL_Scancode ctrl = SDL_SCANCODE_LCTRL;
  // X keycodes of a US keyboard.
  constexpr unsigned BACKSPACE = 22, SHIFT = 50, S = 39, END = 115, X = 53, CTRL = 37;
  struct Case {
    std::string_view name;
    std::vector<Delivered> stream;  // as SDL 2.26 delivers it, recorded from xdotool's bursts
    std::string keys;
  };
  const Case cases[] = {
      {"three BackSpaces: one key held, to SDL",
       {pressed(BACKSPACE), sdl(key(SDL_KEYDOWN, backspace)), released(BACKSPACE), pressed(BACKSPACE),
        sdl(key(SDL_KEYDOWN, backspace, KMOD_NONE, 1)), released(BACKSPACE), pressed(BACKSPACE),
        sdl(key(SDL_KEYDOWN, backspace, KMOD_NONE, 1)), released(BACKSPACE), sdl(key(SDL_KEYUP, backspace))},
       "v42 ^42 v42 ^42 v42 ^42"},
      // Shift+S, End, Shift+X: SDL holds Shift over End, which would select to the end.
      {"Shift let go and pressed again",
       {pressed(SHIFT), sdl(key(SDL_KEYDOWN, shift, KMOD_LSHIFT)), pressed(S), sdl(key(SDL_KEYDOWN, s, KMOD_LSHIFT)),
        sdl(text("S")), released(SHIFT), released(S), sdl(key(SDL_KEYUP, s, KMOD_LSHIFT)), pressed(END),
        sdl(key(SDL_KEYDOWN, end, KMOD_LSHIFT)), released(END), sdl(key(SDL_KEYUP, end, KMOD_LSHIFT)), pressed(SHIFT),
        sdl(key(SDL_KEYDOWN, shift, KMOD_LSHIFT, 1)), pressed(X), sdl(key(SDL_KEYDOWN, x, KMOD_LSHIFT)),
        sdl(text("X")), released(SHIFT), sdl(key(SDL_KEYUP, shift)), released(X), sdl(key(SDL_KEYUP, x))},
       "v225+S v22+S S ^225 ^22 v77 ^77 v225+S v27+S X ^225 ^27"},
      {"Ctrl+X twice", {pressed(CTRL), sdl(key(SDL_KEYDOWN, ctrl, KMOD_LCTRL)), pressed(X),
                        sdl(key(SDL_KEYDOWN, x, KMOD_LCTRL)), released(CTRL), released(X),
                        sdl(key(SDL_KEYUP, x, KMOD_LCTRL)), pressed(CTRL), sdl(key(SDL_KEYDOWN, ctrl, KMOD_LCTRL, 1)),
                        pressed(X), sdl(key(SDL_KEYDOWN, x, KMOD_LCTRL)), released(CTRL), sdl(key(SDL_KEYUP, ctrl)),
                        released(X), sdl(key(SDL_KEYUP, x))},
       "v224+C v27+C ^224 ^27 v224+C v27+C ^224 ^27"},
      // A key held down: the server sends its repeats without releases between, and so do they stay.
      {"a held key", {pressed(X), sdl(key(SDL_KEYDOWN, x)), sdl(text("x")), pressed(X),
                      sdl(key(SDL_KEYDOWN, x, KMOD_NONE, 1)), sdl(text("x")), released(X), sdl(key(SDL_KEYUP, x))},
       "v27 x r27 x ^27"},
      // Without the server's events (another video driver), the stream passes as it is.
      {"no raw events", {sdl(key(SDL_KEYDOWN, x)), sdl(key(SDL_KEYDOWN, x, KMOD_NONE, 1)), sdl(key(SDL_KEYUP, x))},
       "v27 r27 ^27"},
  };
  for (const Case& c : cases) EXPECT_EQ(repaired(c.stream), c.keys) << c.name;
}

TEST(PointerInput, AClickQueuedBehindOtherInputLandsWhereItWasMade) {
  ImGuiIO io;
  PointerInput pointer;
  io.MousePos = ImVec2(7.0f, 7.0f);
  pointer.apply(io);  // nothing seen yet: the backend's own reading stays
  EXPECT_EQ(io.MousePos.x, 7.0f);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  motion.motion.y = 20;
  pointer.take(motion);
  pointer.take(button(SDL_MOUSEBUTTONDOWN, 30, 40));
  io.MousePos = ImVec2(500.0f, 500.0f);  // where the backend finds the pointer by the time of the frame
  pointer.apply(io);
  EXPECT_EQ(io.MousePos.x, 30.0f);
  EXPECT_EQ(io.MousePos.y, 40.0f);
  EXPECT_TRUE(io.MouseDown[0]);

  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  pointer.take(leave);
  pointer.apply(io);
  EXPECT_EQ(io.MousePos.x, 30.0f);  // a drag goes on outside
  pointer.take(button(SDL_MOUSEBUTTONUP, 35, 45));
  pointer.take(leave);
  pointer.apply(io);
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, -FLT_MAX);  // outside, nothing hovered
}

// The keys each frame lets go of when all of `events` arrive before the first frame: the toolkit
// times a key it sees held from frame to frame for its own repeat, so a key whose release has
// come is up for it from the frame after its press, however long its release waits.
std::vector<std::string> let_go_of(const std::vector<SDL_Event>& events) {
  FrameInput input;
  std::vector<std::string> frames;
  std::vector<SDL_Event> pending = events;
  while (!pending.empty()) {
    for (const SDL_Event& e : pending) input.admit(e);
    std::string frame;
    for (SDL_Scancode code : input.let_go()) frame += std::to_string(code) + " ";
    frames.push_back(frame);
    pending = input.next_frame();
  }
  return frames;
}

TEST(FrameInput, AKeyWhoseReleaseWaitsIsLetGoFromTheFrameAfterItsPress) {
  const SDL_Scancode tab = SDL_SCANCODE_TAB;
  const SDL_Scancode shift = SDL_SCANCODE_LSHIFT;
  const SDL_Scancode m = SDL_SCANCODE_M;
  struct Case {
    std::string_view name;
    std::vector<SDL_Event> events;
    std::vector<std::string> frames;  // the keys each lets go of
  };
  const Case cases[] = {
      // Tab's release waits over the frame that takes nothing.
      {"Tab, then a letter",
       {key(SDL_KEYDOWN, tab), key(SDL_KEYUP, tab), key(SDL_KEYDOWN, m), text("m"), key(SDL_KEYUP, m)},
       {"", "43 ", "", ""}},
      // Shift as well, although the toolkit reads the modifiers from the events.
      {"Shift+Tab",
       {key(SDL_KEYDOWN, shift, KMOD_LSHIFT), key(SDL_KEYDOWN, tab, KMOD_LSHIFT), key(SDL_KEYUP, shift),
        key(SDL_KEYUP, tab)},
       {"", "225 43 ", ""}},
      // The second press's release is the one after it; a key pressed in the frame is seen down in it.
      {"Tab twice",
       {key(SDL_KEYDOWN, tab), key(SDL_KEYUP, tab), key(SDL_KEYDOWN, tab), key(SDL_KEYUP, tab)},
       {"", "43 ", "", "", "43 ", ""}},
      {"a letter twice", {key(SDL_KEYDOWN, m), text("m"), key(SDL_KEYUP, m), key(SDL_KEYDOWN, m), key(SDL_KEYUP, m)},
       {"", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(let_go_of(c.events), c.frames) << c.name;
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
