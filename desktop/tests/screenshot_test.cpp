// The program used as a person uses it, under a virtual X server: typed into, clicked through
// its own widget rectangles (which it reports only under the test hook), computed, switched to
// the light theme, asked a question in words, and pictured at each step. The pictures are kept
// in the build's test-output/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_driver.h"
#include "virtual_display.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

// Moves the pointer where it hovers nothing (low in the search panel), so that no hover text
// stands in a picture.
void rest_pointer(Hands& hands, Program& program) {
  hands.move(program.window_x() + 150, program.window_y() + 840);
  ASSERT_TRUE(program.settle(hands.sent()));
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
    ASSERT_TRUE(program.settle(hands.sent()));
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
  ASSERT_TRUE(program.settle_showing("hit-0", hands.sent())) << program.log();
  click(hands, program, "hit-0");
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle(hands.sent()));
  click(hands, program, "compute");
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED figures 2 images 2")) << program.log();
  ASSERT_TRUE(program.settle(hands.sent()));
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-dark-top.png"));
  scroll_to_figures(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-dark-figures.png"));

  click(hands, program, "theme");
  ASSERT_TRUE(program.wait_for("rerendered light")) << program.log();
  ASSERT_TRUE(program.settle(hands.sent()));
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("astable-light-figures.png"));

  click(hands, program, "question");
  hands.type("What is the frequency of a 555 astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 uF?");
  hands.key(XK_Return);
  ASSERT_TRUE(program.wait_for("computed elx_555_astable SOLVED")) << program.log();
  ASSERT_TRUE(program.settle_showing("reading-card", hands.sent())) << program.log();
  rest_pointer(hands, program);
  EXPECT_TRUE(program.keep_shot("question-light.png"));

  click(hands, program, "about");
  ASSERT_TRUE(program.settle_showing("about-close", hands.sent())) << program.log();
  EXPECT_TRUE(program.keep_shot("about-light.png"));
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace veltra
