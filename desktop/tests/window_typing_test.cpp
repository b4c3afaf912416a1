// A fast typist at the program under a virtual X server, ten tries each, where keys and their
// modifiers reach the program faster than it draws frames: Ctrl+A and the clipboard keys with
// Ctrl let go right after the key, the text typed right after Tab, and a second search after
// Ctrl+K. Half of the tries press Ctrl in a frame of its own, so that the key and Ctrl's release
// meet in the next one, as they do when the program wakes between two of xdotool's events.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_driver.h"
#include "virtual_display.h"

namespace veltra {
namespace {

constexpr int TRIES = 10;

// The program on a display of its own, its window holding the keyboard.
struct Typist : Session {
  using Session::Session;

  // Ctrl with `key`, Ctrl let go first; when `ctrl_first`, Ctrl is pressed in a frame of its own.
  void ctrl_chord(KeySym key, bool ctrl_first) {
    if (!ctrl_first) {
      hands.chord({XK_Control_L, key});
      return;
    }
    hands.press_key(XK_Control_L);
    ASSERT_TRUE(program.settle(hands.sent())) << program.log();
    hands.press_key(key);
    hands.release_key(XK_Control_L);
    hands.release_key(key);
  }
};

const std::vector<std::string> OPEN_ASTABLE = {"--open", "electronics_engineering/elx_555_astable"};

TEST(FastTyping, CtrlAThenADigitReplacesTheFieldAndTheClipboardKeysTakeTheSamePath) {
  Typist t("ctrl-a", OPEN_ASTABLE);
  ASSERT_TRUE(t.ready("computed elx_555_astable SOLVED"));
  ASSERT_EQ(t.program.field("value:RA"), "1000");
  for (int i = 0; i < TRIES; ++i) {
    // The field holds "1000", then "5": a digit appended would read "10005" or "55".
    const bool ctrl_first = i % 2 == 1;
    click(t.hands, t.program, "value:RA");
    if (ctrl_first) {
      ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    }
    t.ctrl_chord(XK_a, ctrl_first);
    t.hands.type("5");
    ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    EXPECT_EQ(t.program.field("value:RA"), "5") << "try " << i;
  }
  // Cut, paste twice, undo the second paste; copy, type over the selection and paste.
  struct Step {
    std::vector<KeySym> ctrl_keys;
    std::string_view typed;
    std::string_view field;
  };
  const Step steps[] = {
      {{XK_a, XK_x}, "", ""},
      {{XK_v, XK_v}, "", "55"},
      {{XK_z}, "", "5"},
      {{XK_a, XK_c}, "7", "7"},
      {{XK_v}, "", "75"},
  };
  for (const Step& step : steps) {
    for (KeySym key : step.ctrl_keys) t.ctrl_chord(key, true);
    t.hands.type(step.typed);
    ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    EXPECT_EQ(t.program.field("value:RA"), step.field);
  }
  EXPECT_EQ(t.program.focused_field(), "value:RA");
}

TEST(FastTyping, NoKeyTypedRightAfterTabIsLost) {
  Typist t("tab", OPEN_ASTABLE);
  ASSERT_TRUE(t.ready("computed elx_555_astable SOLVED"));
  for (int i = 0; i < TRIES; ++i) {
    // Tab from the RA value to its unit selects the unit's text; "abcd" replaces it whole.
    click(t.hands, t.program, "value:RA");
    if (i % 2 == 1) {
      ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    }
    t.hands.key(XK_Tab);
    t.hands.type("abcd");
    ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    EXPECT_EQ(t.program.field("unit:RA"), "abcd") << "try " << i;
    EXPECT_EQ(t.program.field("value:RA"), "1000") << "try " << i;
    EXPECT_EQ(t.program.focused_field(), "unit:RA") << "try " << i;
  }
  // Shift+Tab goes back to the value, whose text the digits typed at once replace.
  t.hands.press_key(XK_Shift_L);
  t.hands.key(XK_Tab);
  t.hands.release_key(XK_Shift_L);
  t.hands.type("2000");
  ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
  EXPECT_EQ(t.program.field("value:RA"), "2000");
  EXPECT_EQ(t.program.focused_field(), "value:RA");
}

TEST(FastTyping, EachCtrlKSearchReplacesTheLastOne) {
  Typist t("search", {});
  ASSERT_TRUE(t.ready("first-frame"));
  const std::string_view words[TRIES + 1] = {"zener",  "timer",     "diode",   "mosfet",    "filter",    "rectifier",
                                             "crystal", "amplifier", "current", "converter", "oscillator"};
  t.hands.chord({XK_Control_L, XK_k});
  t.hands.type(words[0]);
  ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
  ASSERT_EQ(t.program.field("search"), words[0]);
  for (int i = 1; i <= TRIES; ++i) {
    // Enter opens the selected result and leaves the box; Ctrl+K and the next word follow at once.
    t.hands.key(XK_Return);
    t.hands.chord({XK_Control_L, XK_k});
    t.hands.type(words[i]);
    ASSERT_TRUE(t.program.settle(t.hands.sent())) << t.program.log();
    EXPECT_EQ(t.program.field("search"), words[i]) << "try " << i;
    EXPECT_EQ(t.program.focused_field(), "search") << "try " << i;
    EXPECT_TRUE(t.program.widget("hit-0")) << "nothing matches " << words[i];
  }
}

}  // namespace
}  // namespace veltra
