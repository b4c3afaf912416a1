// The program run as a person runs it, under a virtual X server: its standard error read line by
// line (the test hook's widget rectangles, window place and idle reports), and a person's hands
// on the server's pointer and keyboard through XTest, with the person's eyes on the screen: the
// framed window's place and a picture of the whole screen. The hands count what they send, and
// the program's idle report what it has acted on: a test waits for the report that counts it all.
#pragma once

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image_write.h>

#include "virtual_display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace veltra {

inline const std::string PROGRAM = VELTRA_PROGRAM;
inline const std::filesystem::path SCREENSHOTS = std::filesystem::path(VELTRA_TEST_OUTPUT_DIR) / "screenshots";

// A rectangle of the screen, in whole pixels.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float height() const { return y1 - y0; }
  float width() const { return x1 - x0; }
};

// Environment variables of the program's own: a value to set, or none to unset.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Input sent to the window, or acted on by it: changes of keys and mouse buttons (a press of a
// key held down already is none), and moves of the pointer to another place.
struct InputCount {
  long keys = 0;
  long buttons = 0;
  long moves = 0;
  bool covers(const InputCount& sent) const {
    return keys >= sent.keys && buttons >= sent.buttons && moves >= sent.moves;
  }
};

inline std::ostream& operator<<(std::ostream& out, const InputCount& c) {
  return out << "keys " << c.keys << ", buttons " << c.buttons << ", moves " << c.moves;
}

// The program with its standard error read line by line.
class Program {
 public:
  Program(const std::string& display, const std::filesystem::path& shot, std::vector<std::string> args,
          const EnvChanges& env = {})
      : shot_(shot) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("WAYLAND_SOCKET");
      setenv("DISPLAY", display.c_str(), 1);
      setenv("VELTRA_TEST_EVENTS", "on", 1);
      setenv("VELTRA_TEST_SHOT", shot.c_str(), 1);
      for (const auto& [name, value] : env) {
        if (value) {
          setenv(name.c_str(), value->c_str(), 1);
        } else {
          unsetenv(name.c_str());
        }
      }
      std::vector<char*> argv = {const_cast<char*>(PROGRAM.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(PROGRAM.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Program() {
    stop();
    if (fd_ >= 0) close(fd_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }

  // Asks the program to end and waits for it: its exit status, or nothing when it was killed.
  // One that has not ended 30 s after the request is killed, and so ended by no request.
  std::optional<int> stop() {
    if (pid_ <= 0) return std::nullopt;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        log_ += "(not ended 30 s after SIGTERM: killed)\n";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

  // Running still, or not: it ended or was killed (a crash, a sanitizer's abort).
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    ended_ = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    return false;
  }

  // A sanitizer's report (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer) or a
  // C library's heap check among the lines read so far.
  bool reported() const {
    for (std::string_view mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                  "double free", "corrupted", "malloc(): ", "free(): "}) {
      if (log_.find(mark) != std::string::npos) return true;
    }
    return false;
  }

  // Asks the program to end, and reads what it writes to the end: success when it ends by
  // itself with status 0 and has reported nothing.
  testing::AssertionResult ends_cleanly() {
    const bool was_running = running();
    const std::optional<int> status = was_running ? stop() : ended_;
    while (line(std::chrono::seconds(10))) {
    }
    log_ += buffer_;
    buffer_.clear();
    if (!was_running) return testing::AssertionFailure() << "the program had ended\n" << log_;
    if (status != 0 || reported()) return testing::AssertionFailure() << "exit status " << status.value_or(-1)
                                                                      << "\n" << log_;
    return testing::AssertionSuccess();
  }

  // The next line, or nothing after `timeout`.
  std::optional<std::string> line(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string l = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        log_ += l + "\n";
        take(l);
        return l;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof(chunk));
      if (n <= 0) {
        ended_output_ = true;
        return std::nullopt;
      }
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Waits for a line that starts with `prefix`.
  bool wait_for(std::string_view prefix, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      const std::optional<std::string> l = line(std::chrono::seconds(1));
      if (l && l->starts_with("veltra-test: " + std::string(prefix))) return true;
      if (!l && ended_output_) return false;
    }
    return false;
  }

  // Waits for the next idle report that counts all of the input `sent`: the window has acted on
  // it. Reports made before it had are passed over.
  bool settle(const InputCount& sent = {}, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      const std::optional<std::string> l = line(std::chrono::seconds(1));
      if (!l) {
        if (ended_output_) break;  // it ended
        continue;
      }
      if (*l == "veltra-test: idle" && acted_on_.covers(sent)) return true;
    }
    log_ += "(sent " + to_string(sent) + "; the last idle report counts " + to_string(acted_on_) + ")\n";
    return false;
  }

  // Settles until the window's idle report holds widget `id`.
  bool settle_showing(const std::string& id, const InputCount& sent = {},
                      std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !settle(sent, left)) return false;
      if (widgets_.contains(id)) return true;
    }
  }

  std::optional<Rect> widget(const std::string& id) const {
    auto found = widgets_.find(id);
    if (found == widgets_.end()) return std::nullopt;
    return found->second;
  }
  int window_x() const { return window_x_; }
  int window_y() const { return window_y_; }
  int window_width() const { return window_width_; }
  int window_height() const { return window_height_; }
  const std::string& log() const { return log_; }
  // The text of a text field of the last idle report.
  std::optional<std::string> field(const std::string& id) const {
    auto found = fields_.find(id);
    if (found == fields_.end()) return std::nullopt;
    return found->second.text;
  }
  // The text fields of the last idle report.
  std::vector<std::string> fields() const {
    std::vector<std::string> ids;
    for (const auto& [id, f] : fields_) ids.push_back(id);
    return ids;
  }
  // The text field that held the keyboard focus at the last idle report; empty when none did.
  std::string focused_field() const {
    for (const auto& [id, f] : fields_) {
      if (f.focused) return id;
    }
    return {};
  }

  // The frame shown when the window fell idle last, kept under `name`.
  bool keep_shot(const std::string& name) const {
    std::error_code error;
    std::filesystem::create_directories(SCREENSHOTS, error);
    return std::filesystem::copy_file(shot_, SCREENSHOTS / name, std::filesystem::copy_options::overwrite_existing,
                                      error) &&
           std::filesystem::file_size(SCREENSHOTS / name, error) > 10000;
  }

 private:
  void take(const std::string& l) {
    std::istringstream in(l);
    std::string tag;
    std::string kind;
    in >> tag >> kind;
    if (kind == "widget") {
      Rect r;
      in >> r.x0 >> r.y0 >> r.x1 >> r.y1;
      std::string id;
      std::getline(in >> std::ws, id);
      fresh_[id] = r;
    } else if (kind == "field") {
      std::string id;
      std::string focused;
      in >> id >> focused;
      Field f{"", focused == "focused"};
      if (in.get() == ' ') std::getline(in, f.text);
      fresh_fields_[id] = f;
    } else if (kind == "window") {
      in >> window_x_ >> window_y_ >> window_width_ >> window_height_;
    } else if (kind == "input") {
      std::string word;
      in >> word >> fresh_acted_on_.keys >> word >> fresh_acted_on_.buttons >> word >> fresh_acted_on_.moves;
    } else if (kind == "idle") {
      widgets_ = std::move(fresh_);
      fresh_.clear();
      fields_ = std::move(fresh_fields_);
      fresh_fields_.clear();
      acted_on_ = fresh_acted_on_;
    }
  }

  static std::string to_string(const InputCount& c) {
    std::ostringstream out;
    out << c;
    return out.str();
  }

  pid_t pid_ = -1;
  std::optional<int> ended_;  // the exit status, once running() found it ended
  bool ended_output_ = false;  // its standard error is closed
  int fd_ = -1;
  std::filesystem::path shot_;
  std::string buffer_;
  std::string log_;
  std::map<std::string, Rect> widgets_;  // of the last idle report
  std::map<std::string, Rect> fresh_;
  struct Field {
    std::string text;
    bool focused = false;
  };
  std::map<std::string, Field> fields_;  // of the last idle report
  std::map<std::string, Field> fresh_fields_;
  InputCount acted_on_;  // of the last idle report
  InputCount fresh_acted_on_;
  int window_x_ = 0;
  int window_y_ = 0;
  int window_width_ = 0;
  int window_height_ = 0;
};

// One keystroke: a key and the modifiers held over it.
struct Stroke {
  KeySym key = NoSymbol;
  std::vector<KeySym> held;
};

// Keystrokes in xdotool's words, one a word: an X key name ("BackSpace", "Left", "x", "5"),
// with "ctrl+", "shift+" or "alt+" before it for a modifier held over it ("shift+x").
inline std::vector<Stroke> strokes(std::string_view words) {
  std::vector<Stroke> out;
  std::istringstream in{std::string(words)};
  std::string word;
  while (in >> word) {
    Stroke s;
    for (size_t plus = word.find('+'); plus != std::string::npos && plus + 1 < word.size(); plus = word.find('+')) {
      const std::string modifier = word.substr(0, plus);
      s.held.push_back(modifier == "ctrl" ? XK_Control_L : modifier == "shift" ? XK_Shift_L : XK_Alt_L);
      word.erase(0, plus + 1);
    }
    s.key = XStringToKeysym(word.c_str());
    out.push_back(s);
  }
  return out;
}

// A person's hands on the X server: the pointer and the keyboard, as quick as the server takes
// them. A keystroke's press and release reach the program together, as a fast typist's do
// within one frame of a busy program: it must lose none of them. They count what they send, for
// the program's report of what it has acted on.
class Hands {
 public:
  explicit Hands(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~Hands() {
    if (x_) XCloseDisplay(x_);
  }
  Hands(const Hands&) = delete;
  Hands& operator=(const Hands&) = delete;
  bool ready() const { return x_ != nullptr; }
  const InputCount& sent() const { return sent_; }

  // Gives the program's window the keyboard, as a window manager would.
  void focus_window(int width) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(x_, DefaultRootWindow(x_), &root_return, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable && a.width == width) {
        XSetInputFocus(x_, children[i], RevertToParent, CurrentTime);
      }
    }
    if (children) XFree(children);
    XSync(x_, False);
  }

  // The pointer to (x, y) of the screen; the window sees a move only when that is another place.
  void move(int x, int y) {
    Window root = 0;
    Window child = 0;
    int at_x = 0;
    int at_y = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, &at_x, &at_y, &window_x, &window_y, &buttons) ||
        at_x != x || at_y != y) {
      ++sent_.moves;
    }
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
    XSync(x_, False);
  }
  void click(int x, int y) {
    move(x, y);
    button(1);
  }
  // The left button pressed or released where the pointer is.
  void press() { left_button(true); }
  void release() { left_button(false); }
  void wheel_down(int notches) {
    for (int i = 0; i < notches; ++i) button(5);
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(x_, sym);
    const bool shift = XkbKeycodeToKeysym(x_, code, 0, 0) != sym;
    const KeyCode shift_code = XKeysymToKeycode(x_, XK_Shift_L);
    if (shift) fake_key_event(shift_code, true);
    fake_key_event(code, true);
    fake_key_event(code, false);
    if (shift) fake_key_event(shift_code, false);
    XSync(x_, False);
  }
  // One key's press or release alone.
  void press_key(KeySym sym) { fake_key(sym, true); }
  void release_key(KeySym sym) { fake_key(sym, false); }
  // Keys pressed in order, then released in the same order, all at once: xdotool's "ctrl+a",
  // which lets Ctrl go before A.
  void chord(std::initializer_list<KeySym> keys) {
    for (KeySym sym : keys) fake_key_event(XKeysymToKeycode(x_, sym), true);
    for (KeySym sym : keys) fake_key_event(XKeysymToKeycode(x_, sym), false);
    XSync(x_, False);
  }
  // A key with Ctrl held, all four events at once.
  void ctrl(KeySym sym) {
    const KeyCode control = XKeysymToKeycode(x_, XK_Control_L);
    fake_key_event(control, true);
    key(sym);
    fake_key_event(control, false);
    XSync(x_, False);
  }
  void type(std::string_view text) {
    for (char c : text) key(static_cast<KeySym>(static_cast<unsigned char>(c)));  // Latin-1 keysyms
  }

  // Keystrokes as xdotool sends them: the modifiers pressed, the key pressed, the modifiers
  // released, the key released. All at once (a burst, as keys queue up on a busy machine), or
  // `gap` apart.
  void send(std::span<const Stroke> strokes, std::chrono::milliseconds gap = std::chrono::milliseconds(0)) {
    for (const Stroke& s : strokes) {
      for (KeySym m : s.held) fake_key_event(XKeysymToKeycode(x_, m), true);
      fake_key_event(XKeysymToKeycode(x_, s.key), true);
      for (KeySym m : s.held) fake_key_event(XKeysymToKeycode(x_, m), false);
      fake_key_event(XKeysymToKeycode(x_, s.key), false);
      if (gap.count() > 0) {
        XSync(x_, False);
        std::this_thread::sleep_for(gap);
      }
    }
    XSync(x_, False);
  }

  // The screen's rectangle of the top-level window (the window manager's frame, where there is
  // one) that holds the window of WM_CLASS `app_id`.
  std::optional<ScreenRect> framed_window(const std::string& app_id) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<ScreenRect> found;
    XQueryTree(x_, DefaultRootWindow(x_), &root_return, &parent, &children, &count);
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(x_, children[i], &a) || a.map_state != IsViewable || !holds(children[i], app_id)) {
        continue;
      }
      found = ScreenRect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    }
    if (children) XFree(children);
    return found;
  }

  // The whole screen as a PNG picture kept under `name`, window manager's frames and all.
  bool keep_screen(const std::string& name) {
    const Window root = DefaultRootWindow(x_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_, root, &a)) return false;
    XImage* image = XGetImage(x_, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 3);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
        rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
      }
    }
    XDestroyImage(image);
    std::error_code error;
    std::filesystem::create_directories(SCREENSHOTS, error);
    return stbi_write_png((SCREENSHOTS / name).c_str(), a.width, a.height, 3, rgb.data(), a.width * 3) != 0;
  }

 private:
  void fake_key(KeySym sym, bool down) {
    fake_key_event(XKeysymToKeycode(x_, sym), down);
    XSync(x_, False);
  }
  // Counted when it changes the key, as the program counts it.
  void fake_key_event(KeyCode code, bool down) {
    const auto held = std::find(down_.begin(), down_.end(), code);
    if (down && held == down_.end()) {
      down_.push_back(code);
      ++sent_.keys;
    } else if (!down && held != down_.end()) {
      down_.erase(held);
      ++sent_.keys;
    }
    XTestFakeKeyEvent(x_, code, down ? True : False, CurrentTime);
  }
  // The window or one below it has WM_CLASS `app_id`.
  bool holds(Window window, const std::string& app_id) {
    XClassHint hint{};
    if (XGetClassHint(x_, window, &hint)) {
      const bool same = hint.res_class && app_id == hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      if (same) return true;
    }
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_, window, &root_return, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) found = holds(children[i], app_id);
    if (children) XFree(children);
    return found;
  }

  void left_button(bool down) {
    XTestFakeButtonEvent(x_, 1, down ? True : False, CurrentTime);
    ++sent_.buttons;
    XSync(x_, False);
  }
  void button(unsigned int number) {
    XTestFakeButtonEvent(x_, number, True, CurrentTime);
    XTestFakeButtonEvent(x_, number, False, CurrentTime);
    sent_.buttons += 2;
    XSync(x_, False);
  }

  Display* x_;
  InputCount sent_;
  std::vector<KeyCode> down_;  // keys held
};

// The program on a virtual display of its own, with a person's hands on it.
struct Session {
  Session(std::string_view name, std::vector<std::string> args, const EnvChanges& env = {})
      : shot(std::filesystem::path(testing::TempDir()) /
             ("veltra-" + std::string(name) + "-" + std::to_string(getpid()) + ".png")),
        program(display.name(), shot, std::move(args), env),
        hands(display.name()) {}
  ~Session() { std::filesystem::remove(shot); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opened (its first line said `first_line`) and idle, its window holding the keyboard; or why not.
  testing::AssertionResult ready(std::string_view first_line) {
    if (display.name().empty()) return testing::AssertionFailure() << "Xvfb did not start";
    if (!hands.ready()) return testing::AssertionFailure() << "no connection to the display";
    if (!program.wait_for(first_line) || !program.settle()) return testing::AssertionFailure() << program.log();
    hands.focus_window(program.window_width());
    return testing::AssertionSuccess();
  }

  // Idle again having acted on all that the hands sent, and the program neither ended nor
  // reported anything; or why not.
  testing::AssertionResult settled() {
    if (!program.settle(hands.sent())) return testing::AssertionFailure() << "not idle\n" << program.log();
    if (!program.running() || program.reported()) return testing::AssertionFailure() << program.log();
    return testing::AssertionSuccess();
  }

  VirtualDisplay display;
  std::filesystem::path shot;
  Program program;
  Hands hands;
};

// Clicks the centre of a widget of the last idle report.
inline void click(Hands& hands, const Program& program, const std::string& id) {
  const std::optional<Rect> r = program.widget(id);
  ASSERT_TRUE(r) << "no widget " << id << "\n" << program.log();
  hands.click(program.window_x() + static_cast<int>((r->x0 + r->x1) * 0.5f),
              program.window_y() + static_cast<int>((r->y0 + r->y1) * 0.5f));
}

}  // namespace veltra
