// The window's input between frames: a key pressed and released before the next frame keeps its
// release, and everything after it, for the following frame, so the toolkit sees every press and
// the order of keys and text is kept.
#include <gtest/gtest.h>

#include "app/shell.h"

namespace veltra {
namespace {

SDL_Event key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event text(const char* t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof(e.text.text), "%s", t);
  return e;
}

// The events each frame sees when all of `events` arrive before the first frame.
std::vector<std::string> frames_of(const std::vector<SDL_Event>& events) {
  FrameInput input;
  std::vector<std::string> frames;
  std::vector<SDL_Event> pending = events;
  while (!pending.empty()) {
    std::string frame;
    for (const SDL_Event& e : pending) {
      if (!input.admit(e)) continue;
      if (e.type == SDL_TEXTINPUT) frame += e.text.text;
      if (e.type == SDL_KEYDOWN) frame += "v" + std::to_string(e.key.keysym.scancode);
      if (e.type == SDL_KEYUP) frame += "^" + std::to_string(e.key.keysym.scancode);
      if (e.type == SDL_MOUSEBUTTONDOWN) frame += "click";
      if (e.type == SDL_MOUSEBUTTONUP) frame += "release";
      frame += ' ';
    }
    frames.push_back(frame);
    pending = input.next_frame();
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

}  // namespace
}  // namespace veltra
