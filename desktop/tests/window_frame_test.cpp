// The program's window under a window manager (openbox), whose frame (title bar and edges) is
// known only some time after the window is shown: on a screen smaller than the window's asked
// size, frame and window lie wholly on the screen. The whole screen is pictured, frame and all,
// in the build's test-output/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "program_driver.h"
#include "virtual_display.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

const std::string APP_ID = "veltra-electronics-engineering";

bool on_screen(const ScreenRect& r, int width, int height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
}

TEST(ProgramUnderAWindowManager, TheFramedWindowLiesWhollyOnASmallScreen) {
  constexpr int WIDTH = 1024;
  constexpr int HEIGHT = 700;
  VirtualDisplay display("1024x700x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  WindowManager manager(display.name());
  ASSERT_TRUE(manager.ready()) << "openbox did not start (scripts/setup installs it)";
  const std::filesystem::path shot =
      std::filesystem::path(testing::TempDir()) / ("veltra-framed-" + std::to_string(getpid()) + ".png");
  Program program(display.name(), shot, {"--open", "electronics_engineering/elx_555_astable"});
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle_showing("capability-card")) << program.log();
  Hands hands(display.name());
  ASSERT_TRUE(hands.ready());

  // The frame as the window manager draws it, once it has taken the program's last request.
  std::optional<ScreenRect> frame;
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < until) {
    frame = hands.framed_window(APP_ID);
    if (frame && on_screen(*frame, WIDTH, HEIGHT)) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(frame) << "no window of " << APP_ID;
  EXPECT_TRUE(on_screen(*frame, WIDTH, HEIGHT))
      << "frame " << frame->w << "x" << frame->h << " at (" << frame->x << ", " << frame->y << ")";
  // A frame indeed, with the window inside it (as the program reports it once the window is
  // idle again), at least as large as the least size.
  while (program.line(500ms)) {
  }
  const ScreenRect window{program.window_x(), program.window_y(), program.window_width(), program.window_height()};
  EXPECT_GT(frame->h, window.h) << "no title bar";
  EXPECT_GE(window.x, frame->x);
  EXPECT_GE(window.y, frame->y);
  EXPECT_LE(window.x + window.w, frame->x + frame->w);
  EXPECT_LE(window.y + window.h, frame->y + frame->h);
  EXPECT_GE(window.w, 760);
  EXPECT_GE(window.h, 520);
  for (const std::string id : {"home", "question", "about", "search", "capability-card", "inputs-card"}) {
    const std::optional<Rect> r = program.widget(id);
    ASSERT_TRUE(r) << "no widget " << id;
    EXPECT_GE(r->x0, 0.0f) << id;
    EXPECT_GE(r->y0, 0.0f) << id;
    EXPECT_LE(r->x1, static_cast<float>(window.w)) << id;
    EXPECT_LE(r->y1, static_cast<float>(window.h)) << id;
  }
  EXPECT_TRUE(hands.keep_screen("openbox-1024x700.png"));
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace veltra
