// Keys sent to the program under a virtual X server in one burst, as they queue up on a busy or
// slow machine (xdotool at no delay gives the same): each press acts once and in order, whatever
// falls into one frame and however long a frame takes, so the field holds exactly the text a
// person typing slowly would leave. And the steps that once corrupted the heap (Esc in the
// search box, then Ctrl+Z). The program ends cleanly after each test: in the sanitized build
// (scripts/build-fuzz) a sanitizer's report fails it.
#include <gtest/gtest.h>

#include "program_driver.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::vector<std::string> OPEN_ASTABLE = {"--open", "electronics_engineering/elx_555_astable"};

// The program on a display of its own with its 555 page open.
struct Opened : Session {
  explicit Opened(std::string_view name, const EnvChanges& env = {}) : Session(name, OPEN_ASTABLE, env) {}
  testing::AssertionResult ready() { return Session::ready("computed elx_555_astable SOLVED"); }
};

// Text of letters and digits as keystrokes, one a character.
std::string letters(std::string_view text) {
  std::string words;
  for (char c : text) (words += c) += ' ';
  return words;
}

TEST(Bursts, EditsSentInOneBurstLeaveExactlyTheirResult) {
  struct Case {
    std::string_view start;  // typed into the emptied field first, at a person's pace
    std::string_view burst;  // then these keys at once
    std::string_view field;
    std::string_view unit = "ohm";  // the unit field beside it
  };
  const Case cases[] = {
      {"abcdefgh", "BackSpace BackSpace BackSpace BackSpace BackSpace", "abc"},
      {"abcd", "Left Left shift+x", "abXcd"},
      {"mid", "Home shift+s End shift+e", "SmidE"},
      {"", "a a a b b 1 1", "aaabb11"},
      {"1000", "ctrl+a 5", "5"},
      {"abc", "Home Delete Delete End x", "cx"},
      {"abcd", "End shift+Left shift+Left BackSpace", "ab"},
      {"hello", "Home Right Right x x Left Left Delete", "hexllo"},
      {"ab", "ctrl+a ctrl+c End ctrl+v ctrl+v", "ababab"},
      {"ab", "ctrl+a ctrl+x ctrl+v ctrl+v", "abab"},
      {"xyz", "q ctrl+z ctrl+z", "xy"},
      {"xyz", "q ctrl+z ctrl+z ctrl+y", "xyz"},
      {"12", "shift+Home Delete 3", "3"},
      // Tab moves to the unit, whose text it selects; Shift+Tab back, whose text it selects.
      {"1000", "ctrl+a 1 2 Tab k o h m", "12", "kohm"},
      {"1000", "Tab m o h m shift+Tab 7", "7", "mohm"},
  };
  Opened s("bursts");
  ASSERT_TRUE(s.ready());
  for (const Case& c : cases) {
    click(s.hands, s.program, "unit:RA");
    s.hands.send(strokes("ctrl+a o h m"), 30ms);
    click(s.hands, s.program, "value:RA");
    s.hands.send(strokes("ctrl+a BackSpace " + letters(c.start)), 30ms);
    ASSERT_TRUE(s.settled());
    ASSERT_EQ(s.program.field("value:RA"), c.start);
    s.hands.send(strokes(c.burst));
    ASSERT_TRUE(s.settled());
    EXPECT_EQ(s.program.field("value:RA"), c.field) << c.start << ", then " << c.burst;
    EXPECT_EQ(s.program.field("unit:RA"), c.unit) << c.start << ", then " << c.burst;
  }
  EXPECT_TRUE(s.program.ends_cleanly());
}

// Frames slower than the toolkit's key-repeat delay (0.275 s), as on a busy machine: the toolkit
// repeats a key that it sees held from one frame to the next for longer than that. Tab's release
// waits over the frame in which the next field takes the focus, so Tab moved the focus again, to
// the first field of the page, which then dropped the "m" that reached it first: "ohm" in the
// value, the unit as it was. Shift+Tab alike, which sent the "7" to another field.
TEST(Bursts, TabAndShiftTabInABurstMoveTheFocusOnceEachWhenEachFrameIsSlow) {
  Opened s("slow-frames", {{"VELTRA_TEST_FRAME_MS", "400"}});
  ASSERT_TRUE(s.ready());
  ASSERT_EQ(s.program.field("value:RA"), "1000"s);
  ASSERT_EQ(s.program.field("unit:RA"), "ohm"s);
  click(s.hands, s.program, "value:RA");
  s.hands.send(strokes("Tab m o h m shift+Tab 7"));
  ASSERT_TRUE(s.settled());
  EXPECT_EQ(s.program.field("value:RA"), "7"s);
  EXPECT_EQ(s.program.field("unit:RA"), "mohm"s);
  EXPECT_EQ(s.program.focused_field(), "value:RA");
  EXPECT_TRUE(s.program.ends_cleanly());
}

// Esc emptied the search box's text but left the toolkit's undo history of it: Ctrl+Z then
// wrote before the text, "imer" was left of the next "timer", and the program aborted later with
// "double free or corruption".
TEST(Bursts, EscThenUndoInTheSearchBoxLeavesTheNextSearchAndTheQuestionWhole) {
  Opened s("esc-undo");
  ASSERT_TRUE(s.ready());
  const std::string question = "RA Is 1000 Ohm AND RB=10K";
  for (int round = 0; round < 2; ++round) {
    // At a person's pace: each step once the window is idle again.
    for (std::string_view step : {"ctrl+k", "t i m e r", "Escape", "ctrl+z", "ctrl+k", "t i m e r"}) {
      s.hands.send(strokes(step), 20ms);
      ASSERT_TRUE(s.settled()) << step;
    }
    EXPECT_EQ(s.program.field("search"), "timer") << "round " << round;
    for (std::string_view step : {"Escape", "Escape"}) {
      s.hands.send(strokes(step));
      ASSERT_TRUE(s.settled()) << step;
    }
    click(s.hands, s.program, "question");
    ASSERT_TRUE(s.settled());
    s.hands.send(strokes("ctrl+a BackSpace"), 20ms);
    s.hands.type(question);
    ASSERT_TRUE(s.settled());
    EXPECT_EQ(s.program.field("question"), question) << "round " << round;
    click(s.hands, s.program, "home");
    ASSERT_TRUE(s.settled());
  }
  EXPECT_TRUE(s.program.ends_cleanly());
}

}  // namespace
}  // namespace veltra
