// The window shell: one SDL2 window with an OpenGL 3 context, drawn with Dear ImGui. The loop
// sleeps until something happens (input, a worker's repaint request), so an idle window costs
// nothing; the window's own shortcuts are taken out of the input before the toolkit sees it.
// Nothing is written to disk: no toolkit settings or log file, no GL shader cache; and no
// session bus is launched.
#pragma once

#include <cfloat>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "app/gui.h"
#include "app/state.h"
#include "compute/figure_images.h"

namespace veltra {

struct WindowOptions {
  std::string title;
  std::string app_id;
  int width = 1320;  // inner size, logical points
  int height = 860;
  int min_width = 760;
  int min_height = 520;
  std::optional<RgbaImage> icon;
  // Puts the fonts into the toolkit's atlas, which is then built on a helper thread while the
  // display and the GL context start; the toolkit's context is made with that atlas.
  std::function<void(ImFontAtlas& atlas)> prepare_fonts;
};

// Called once the window, its GL context and the toolkit's context exist, before the first frame.
using AppCreator = std::function<std::unique_ptr<WindowApp>(GuiContext& gui)>;

// Opens the window and runs its frames until it is closed: nothing then, or the description of
// why it could not open.
std::optional<std::string> run_window(const WindowOptions& options, const AppCreator& create);

// The window's first place on a display whose usable area (without panels and docks) is
// `usable`: the asked inner size, made no larger than the area less the window's frame
// (`frame`: the decorations' top, left, bottom and right) and no smaller than the minimum size,
// centred in the room the frame leaves; a window larger than that room keeps its top-left
// corner, and so the top bar, on the area.
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};
SDL_Rect first_window_rect(const SDL_Rect& usable, const WindowOptions& options, const FrameBorders& frame);

// The frame the window leaves room for before the window manager has told its own (it frames
// the window only once it is shown): a title bar and edges as large as common themes draw them.
// A window that fills the area with no room for a frame is taken by some window managers for
// one to be maximised (xfwm4), and its normal size would then not fit when unmaximised.
inline constexpr FrameBorders ROOM_FOR_A_FRAME{40, 8, 8, 8};

// The window's place once the window manager has reported its frame (which it does only after
// the window is shown): nothing while the frame and the window (`window`, its inner rectangle)
// lie wholly in the usable area, else the first place that leaves room for that frame.
std::optional<SDL_Rect> refit_window_rect(const SDL_Rect& usable, const SDL_Rect& window, const WindowOptions& options,
                                          const FrameBorders& frame);

// The SDL video driver for the environment: "wayland" when WAYLAND_DISPLAY or WAYLAND_SOCKET is
// set and not empty, else "x11" when DISPLAY is; nothing when neither (arguments may be null).
std::optional<std::string_view> choose_video_driver(const char* wayland_display, const char* wayland_socket,
                                                    const char* display);

// The toolkit reads the keys' and modifiers' state once a frame: a key pressed and released, or
// released and pressed again, within one frame would look to it like no change, and a frame's
// keys are read with the modifiers held at its end. So a frame takes at most one change of each
// key and mouse button; what would be a second change waits for the next frame, in order, with
// every event after it. A modifier's press or release after another key's press waits as well
// (Ctrl released right after the A of Ctrl+A would make it a plain A). A key held down and
// repeating changes nothing and passes. A mouse press, and a key press that moves the keyboard
// focus (Ctrl+K, Tab, Enter, Esc), is the last event of its frame, and the first when the frame
// took a key press, text or a click before it: the field that had the focus takes what came
// before, the one that takes it what comes after. A field that takes the focus in the next frame
// (one asked in code to take it, or the next field after Tab) would drop the text that frame
// brings: that frame takes no event.
// The toolkit repeats a key it sees held across frames for longer than its repeat delay, timed
// by the frames themselves: a release held back past the frame after its key's press (a frame
// that takes nothing, or events waiting before it) would have a slow frame repeat the key, Tab
// moving the focus twice. Such a key is seen up from the frame after its press (`let_go`); its
// release event still comes in order.
class FrameInput {
 public:
  // True when the event is for this frame; otherwise it is held.
  bool admit(const SDL_Event& event);
  // A frame has been drawn (one that asked a field to take the focus, when `focus_asked`): the
  // held events, to be offered to `admit` again in order.
  std::vector<SDL_Event> next_frame(bool focus_asked = false);
  bool holding() const { return !held_.empty(); }
  // The keys pressed in an earlier frame whose release is among the held events.
  std::vector<SDL_Scancode> let_go() const;

 private:
  std::vector<SDL_Scancode> changed_;  // keys pressed or released in this frame
  Uint32 buttons_changed_ = 0;         // mouse buttons pressed or released in this frame, by bit
  std::vector<SDL_Event> held_;
  bool key_pressed_ = false;  // a key other than a modifier was pressed in this frame
  bool took_input_ = false;   // a key other than a modifier, text or a click was taken
  bool tabbed_ = false;       // Tab was pressed in this frame
  bool closed_ = false;       // the frame has taken its last event
  bool quiet_ = false;        // the frame takes no event
};

// A key's press or release as the X server sent it, before SDL read it.
struct RawKey {
  bool press = false;
  unsigned keycode = 0;
};

// The changes of keys and mouse buttons that the X server sent the window, and the pointer's
// moves (SDL's, which passes over a move to the same place), for the test hook's report: a test
// that sent them knows the window has acted on them all once an idle report counts them. A key's
// press while it is down already (the keyboard's own repeat) is no change.
class InputTally {
 public:
  void key(const RawKey& key);
  void button() { ++buttons_; }
  void move() { ++moves_; }
  long keys() const { return keys_; }
  long buttons() const { return buttons_; }
  long moves() const { return moves_; }

 private:
  std::vector<unsigned> down_;  // keycodes
  long keys_ = 0;
  long buttons_ = 0;
  long moves_ = 0;
};

// SDL's X11 driver takes a key's release that the same key's press follows within 2 ms for the
// keyboard's own repeat, and drops it: keys sent in a burst (a busy machine's queue, a tool that
// types) reach the program as one key held, the press after it marked as a repeat, and a
// modifier let go and pressed again stays held for every key between. The server's own events,
// seen just before SDL's reading of each (`raw`), show where a release went missing: it is put
// back there, the press after it is a new press, and the events between lose the modifier. A
// key that the keyboard repeats while it is held has no release between its presses and keeps
// them as repeats.
class KeyStream {
 public:
  // A raw key event; `out` receives a release found missing before it.
  void raw(const RawKey& key, std::vector<SDL_Event>& out);
  // SDL's next event: `out` receives it, after a release found missing before it.
  void event(const SDL_Event& event, std::vector<SDL_Event>& out);

 private:
  void put_back_release(Uint32 timestamp, std::vector<SDL_Event>& out);

  struct Key {
    unsigned keycode;
    SDL_KeyboardEvent press;  // as SDL read its last press
  };
  std::vector<Key> keys_;                // the keys pressed so far, by keycode
  std::optional<unsigned> pressed_;      // a raw press whose SDL event comes next
  std::optional<unsigned> released_;     // a raw release whose SDL event would come next
  std::vector<unsigned> dropped_;        // keys whose release was put back, until pressed again
  Uint16 stale_modifiers_ = 0;           // modifiers SDL holds although they were let go
  Uint16 modifiers_ = 0;                 // as of the last key event passed on
};

// The pointer as its events left it: the toolkit's backend would read the pointer's place and
// buttons at the time of the frame, so that a click queued behind other input (a burst, a busy
// frame) would land wherever the pointer is by then.
class PointerInput {
 public:
  void take(const SDL_Event& event);
  // Into the toolkit's input for this frame, after the backend set its own.
  void apply(ImGuiIO& io) const;

 private:
  float x_ = -FLT_MAX;
  float y_ = -FLT_MAX;
  bool known_ = false;    // a pointer event has been seen
  bool outside_ = false;  // the pointer left the window
  bool down_[3] = {false, false, false};  // left, right, middle: the toolkit's order
};

// A key press after which the keyboard focus may be elsewhere.
bool moves_focus(const SDL_Event& event);

// The modifier keys of a key event, as it was pressed: the toolkit's own reading takes the
// keyboard's state at the time the event is handled, after the releases that follow it.
void take_modifiers(const SDL_Event& event, ImGuiIO& io);

// The session bus address to set before the display library starts, which would otherwise
// launch a bus of its own (a daemon that outlives the program and writes under the home folder)
// when none is given: nothing when an address is set or the user's runtime bus exists (the
// D-Bus library finds it there itself), else an address that fails at once.
std::optional<std::string> session_bus_override(const char* address, bool runtime_bus);

// Takes a key press the window handles itself into `keys`: true when the toolkit must not see
// the event (Ctrl+K, Ctrl+Enter, Esc while a text field has the keyboard focus: the toolkit
// would revert the field's text).
bool take_window_key(const SDL_Event& event, bool text_field_active, FrameKeys& keys);

}  // namespace veltra
