// The program under a virtual X server, where only a real display and keyboard show the fault:
// the window on a small screen, the home page after a scrolled page, text typed at once after a
// shortcut, and the narrowest page beside a search panel dragged wide. The pictures are kept in
// the build's test-output/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell.h"
#include "program_driver.h"
#include "virtual_display.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> OPEN_ASTABLE = {"--open", "electronics_engineering/elx_555_astable"};

std::filesystem::path shot_file(std::string_view name) {
  return std::filesystem::path(testing::TempDir()) /
         ("veltra-" + std::string(name) + "-" + std::to_string(getpid()) + ".png");
}

// The program's window on the screen and the widget inside the window.
void expect_inside(const Program& program, const std::string& id) {
  const std::optional<Rect> r = program.widget(id);
  ASSERT_TRUE(r) << "no widget " << id << "\n" << program.log();
  EXPECT_GE(r->x0, 0.0f) << id;
  EXPECT_GE(r->y0, 0.0f) << id;
  EXPECT_LE(r->x1, static_cast<float>(program.window_width())) << id;
  EXPECT_LE(r->y1, static_cast<float>(program.window_height())) << id;
}

TEST(ProgramOnScreen, ASmallScreenShowsTheWholeWindowAndHomeShowsTheModelPageFromItsTop) {
  VirtualDisplay display("1024x700x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::filesystem::path shot = shot_file("small-screen");
  Program program(display.name(), shot, OPEN_ASTABLE);
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle_showing("capability-card")) << program.log();
  // With room around it for a window manager's frame (none here): a window that filled the
  // screen would be maximised by some (xfwm4), and its normal size would not fit unmaximised.
  EXPECT_GE(program.window_x(), ROOM_FOR_A_FRAME.left);
  EXPECT_GE(program.window_y(), ROOM_FOR_A_FRAME.top);
  EXPECT_LE(program.window_x() + program.window_width(), 1024 - ROOM_FOR_A_FRAME.right);
  EXPECT_LE(program.window_y() + program.window_height(), 700 - ROOM_FOR_A_FRAME.bottom);
  for (const std::string id : {"home", "question", "ask", "theme", "about", "search", "capability-card"}) {
    expect_inside(program, id);
  }
  EXPECT_TRUE(program.keep_shot("small-screen.png"));

  Hands hands(display.name());
  ASSERT_TRUE(hands.ready());
  hands.focus_window(program.window_width());
  const float page_top = program.widget("capability-card")->y0;
  const std::optional<Rect> inputs = program.widget("inputs-card");
  ASSERT_TRUE(inputs);
  hands.move(program.window_x() + static_cast<int>(inputs->x0) + 20,
             program.window_y() + static_cast<int>(inputs->y0) + 20);
  hands.wheel_down(20);
  ASSERT_TRUE(program.settle(hands.sent()));
  const std::optional<Rect> scrolled = program.widget("capability-card");
  ASSERT_TRUE(!scrolled || scrolled->y0 < page_top) << "the page did not scroll";
  click(hands, program, "home");
  ASSERT_TRUE(program.settle_showing("model-header", hands.sent())) << program.log();
  EXPECT_FLOAT_EQ(program.widget("model-header")->y0, page_top);  // its header stands at the top
  std::filesystem::remove(shot);
}

TEST(ProgramOnScreen, NoCharacterTypedRightAfterAShortcutIsLost) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::filesystem::path shot = shot_file("typing");
  Program program(display.name(), shot, {});
  ASSERT_TRUE(program.wait_for("first-frame")) << program.log();
  ASSERT_TRUE(program.settle()) << program.log();
  Hands hands(display.name());
  ASSERT_TRUE(hands.ready());
  hands.focus_window(program.window_width());

  // Ctrl+K and the word at once, from a window where no field has the focus.
  for (const std::string word : {"zener", "timer", "diode"}) {
    hands.ctrl(XK_k);
    hands.type(word);
    ASSERT_TRUE(program.settle(hands.sent())) << program.log();
    EXPECT_EQ(program.field("search"), word);
    EXPECT_EQ(program.focused_field(), "search");
    hands.key(XK_Escape);  // empties the box
    click(hands, program, "home");
    ASSERT_TRUE(program.settle(hands.sent())) << program.log();
    EXPECT_EQ(program.field("search"), "");
    EXPECT_EQ(program.focused_field(), "");
  }

  // Ctrl+A pressed and released at once selects all, and the text typed next replaces it. (No
  // other A in the burst: SDL takes a release followed by a press of the same key in the same
  // millisecond, which only synthetic typing gives, for the key held down.)
  click(hands, program, "question");
  hands.type("555 timer");
  hands.ctrl(XK_a);
  hands.type("zener");
  ASSERT_TRUE(program.settle(hands.sent())) << program.log();
  EXPECT_EQ(program.field("question"), "zener");
  // Esc leaves the question box with its text.
  hands.key(XK_Escape);
  ASSERT_TRUE(program.settle(hands.sent())) << program.log();
  EXPECT_EQ(program.focused_field(), "");
  EXPECT_EQ(program.field("question"), "zener");
  std::filesystem::remove(shot);
}

TEST(ProgramOnScreen, TheNarrowestWindowKeepsThePageItsCardsWithThePanelDraggedWide) {
  VirtualDisplay display("760x780x24");  // the window opens at its least width
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::filesystem::path shot = shot_file("narrowest");
  Program program(display.name(), shot, OPEN_ASTABLE);
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle_showing("panel-edge")) << program.log();
  EXPECT_EQ(program.window_width(), 760);
  Hands hands(display.name());
  ASSERT_TRUE(hands.ready());

  const Rect edge = *program.widget("panel-edge");
  const int y = program.window_y() + static_cast<int>((edge.y0 + edge.y1) * 0.5f);
  hands.move(program.window_x() + static_cast<int>((edge.x0 + edge.x1) * 0.5f), y);
  hands.press();
  ASSERT_TRUE(program.settle(hands.sent()));
  hands.move(program.window_x() + 740, y);
  ASSERT_TRUE(program.settle(hands.sent()));
  hands.release();
  hands.move(program.window_x() + 100, program.window_y() + 700);  // no hover text in the picture
  ASSERT_TRUE(program.settle(hands.sent())) << program.log();
  EXPECT_TRUE(program.keep_shot("narrowest-page.png"));

  const Rect card = *program.widget("capability-card");
  EXPECT_GE(card.width(), 400.0f);
  const std::optional<Rect> inputs = program.widget("inputs-card");
  const std::optional<Rect> reset = program.widget("reset");
  ASSERT_TRUE(inputs && reset) << program.log();
  EXPECT_LE(reset->x1, inputs->x1 - 16.0f);  // Reset whole, within the card's margin
  EXPECT_LE(program.widget("panel-edge")->x1, 760.0f - 400.0f);
  std::filesystem::remove(shot);
}

// A SIGTERM that lands while the window is idle, after the toolkit last looked for a signal and
// before its wait blocks, ends the program all the same: the wait is made to start late, as it may
// by chance on a busy machine.
TEST(ProgramOnScreen, EndsOnASigtermThatLandsBeforeItsIdleWaitBlocks) {
  Session s("late-wait", {"--open", "electronics_engineering/elx_555_astable"},
            {{"LD_PRELOAD", VELTRA_POLL_DELAY}, {"VELTRA_TEST_POLL_DELAY_MS", "3000"}});
  ASSERT_TRUE(s.ready("computed elx_555_astable SOLVED"));
  kill(s.program.pid(), SIGUSR1);
  ASSERT_TRUE(s.program.wait_for("late-wait", std::chrono::seconds(30))) << s.program.log();
  EXPECT_TRUE(s.program.ends_cleanly());
}

}  // namespace
}  // namespace veltra
