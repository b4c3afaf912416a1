// The program used as a person uses it, under a virtual X server: typed into, clicked through
// its own widget rectangles (which it reports only under the test hook), computed, switched to
// the light theme, asked a question in words, and pictured at each step. The pictures are kept
// in the build's test-output/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "virtual_display.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

const std::string PROGRAM = VELTRA_PROGRAM;
const std::filesystem::path OUTPUT = std::filesystem::path(VELTRA_TEST_OUTPUT_DIR) / "screenshots";

struct Rect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float height() const { return y1 - y0; }
};

// The program with its standard error read line by line.
class Program {
 public:
  Program(const std::string& display, const std::filesystem::path& shot, std::vector<std::string> args) : shot_(shot) {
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
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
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
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Waits for a line that starts with `prefix`.
  bool wait_for(std::string_view prefix, std::chrono::seconds timeout = 60s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      const std::optional<std::string> l = line(1s);
      if (l && l->starts_with("veltra-test: " + std::string(prefix))) return true;
    }
    return false;
  }

  // Waits until the window is idle and has said nothing more for a while.
  bool settle(std::chrono::seconds timeout = 60s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    bool idle = false;
    while (std::chrono::steady_clock::now() < until) {
      const std::optional<std::string> l = line(500ms);
      if (!l) {
        if (idle) return true;
        continue;
      }
      idle = *l == "veltra-test: idle";
    }
    return false;
  }

  // Settles until the window's idle report holds widget `id`.
  bool settle_showing(const std::string& id, std::chrono::seconds timeout = 60s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !settle(left)) return false;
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
  const std::string& log() const { return log_; }

  // The frame shown when the window fell idle last, kept under `name`.
  bool keep_shot(const std::string& name) const {
    std::error_code error;
    std::filesystem::create_directories(OUTPUT, error);
    return std::filesystem::copy_file(shot_, OUTPUT / name, std::filesystem::copy_options::overwrite_existing,
                                      error) &&
           std::filesystem::file_size(OUTPUT / name, error) > 10000;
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
    } else if (kind == "window") {
      in >> window_x_ >> window_y_;
    } else if (kind == "idle") {
      widgets_ = std::move(fresh_);
      fresh_.clear();
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::filesystem::path shot_;
  std::string buffer_;
  std::string log_;
  std::map<std::string, Rect> widgets_;  // of the last idle report
  std::map<std::string, Rect> fresh_;
  int window_x_ = 0;
  int window_y_ = 0;
};

// A person's hands on the X server: the pointer and the keyboard, as quick as the server takes
// them. A keystroke's press and release reach the program together, as a fast typist's do
// within one frame of a busy program: it must lose none of them.
class Hands {
 public:
  explicit Hands(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~Hands() {
    if (x_) XCloseDisplay(x_);
  }
  bool ready() const { return x_ != nullptr; }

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

  void move(int x, int y) {
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
    XSync(x_, False);
  }
  void click(int x, int y) {
    move(x, y);
    button(1);
  }
  void wheel_down(int notches) {
    for (int i = 0; i < notches; ++i) button(5);
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(x_, sym);
    const bool shift = XkbKeycodeToKeysym(x_, code, 0, 0) != sym;
    const KeyCode shift_code = XKeysymToKeycode(x_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(x_, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x_, shift_code, False, CurrentTime);
    XSync(x_, False);
  }
  void type(std::string_view text) {
    for (char c : text) key(static_cast<KeySym>(static_cast<unsigned char>(c)));  // Latin-1 keysyms
  }

 private:
  void button(unsigned int number) {
    XTestFakeButtonEvent(x_, number, True, CurrentTime);
    XTestFakeButtonEvent(x_, number, False, CurrentTime);
    XSync(x_, False);
  }

  Display* x_;
};

// Clicks the centre of a widget of the last idle report.
void click(Hands& hands, const Program& program, const std::string& id) {
  const std::optional<Rect> r = program.widget(id);
  ASSERT_TRUE(r) << "no widget " << id << "\n" << program.log();
  hands.click(program.window_x() + static_cast<int>((r->x0 + r->x1) * 0.5f),
              program.window_y() + static_cast<int>((r->y0 + r->y1) * 0.5f));
}

// Moves the pointer where it hovers nothing (low in the search panel), so that no hover text
// stands in a picture.
void rest_pointer(Hands& hands, Program& program) {
  hands.move(program.window_x() + 150, program.window_y() + 840);
  ASSERT_TRUE(program.settle());
}

// Scrolls the page down until both figures are in view whole.
void scroll_to_figures(Hands& hands, Program& program) {
  for (int i = 0; i < 30; ++i) {
    const std::optional<Rect> first = program.widget("figure-0");
    const std::optional<Rect> second = program.widget("figure-1");
    const std::optional<Rect> answer = program.widget("answer-card");
    if (first && second && first->height() > 200.0f && first->y1 < 830.0f && second->y1 < 830.0f) break;
    const std::optional<Rect> around = answer ? answer : first;
    ASSERT_TRUE(around) << "the answer is not on the page";
    hands.move(program.window_x() + static_cast<int>(around->x0) + 20,
               program.window_y() + static_cast<int>(around->y0) + 20);
    hands.wheel_down(1);
    ASSERT_TRUE(program.settle());
  }
  rest_pointer(hands, program);
  EXPECT_TRUE(program.widget("figure-1")) << "the figures never came into view";
}

TEST(ProgramInUse, SearchOpenComputeSwitchThemeAndAskPictured) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::filesystem::path shot =
      std::filesystem::path(testing::TempDir()) / ("veltra-shot-" + std::to_string(getpid()) + ".png");
  Program program(display.name(), shot, {"--theme", "dark"});
  ASSERT_TRUE(program.wait_for("first-frame")) << program.log();
  ASSERT_TRUE(program.settle()) << program.log();
  Hands hands(display.name());
  ASSERT_TRUE(hands.ready());
  hands.focus_window(1320);
  EXPECT_TRUE(program.keep_shot("home-dark.png"));

  click(hands, program, "search");
  hands.type("555 astable");
  ASSERT_TRUE(program.settle_showing("hit-0")) << program.log();
  click(hands, program, "hit-0");
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle());
  click(hands, program, "compute");
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED figures 2 images 2")) << program.log();
  ASSERT_TRUE(program.settle());
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-dark-top.png"));
  scroll_to_figures(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-dark-figures.png"));

  click(hands, program, "theme");
  ASSERT_TRUE(program.wait_for("rerendered light")) << program.log();
  ASSERT_TRUE(program.settle());
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-light-figures.png"));

  click(hands, program, "question");
  hands.type("What is the frequency of a 555 astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 uF?");
  hands.key(XK_Return);
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle_showing("reading-card")) << program.log();
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("question-light.png"));

  click(hands, program, "about");
  ASSERT_TRUE(program.settle_showing("about-close")) << program.log();
  EXPECT_TRUE(program.keep_shot("about-light.png"));
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace veltra
