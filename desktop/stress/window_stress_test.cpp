// The program built with AddressSanitizer and UndefinedBehaviorSanitizer (the fuzzing build),
// under a virtual X server, given random sequences of keys and clicks: letters, digits, Shift,
// Ctrl+A, C, V, X, Y, Z and K, Tab, Esc, Enter, BackSpace, Delete, the arrows, Home and End,
// and clicks on its text fields (the question box, the search box, the inputs). A sequence goes
// in one burst, as keys queue up on a busy machine, or at a person's pace. After each the window
// must fall idle (no hang) with the program running and no report; at the end it must end
// cleanly. VELTRA_STRESS_SECONDS bounds the run (60 by default), VELTRA_STRESS_SEED repeats one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "program_driver.h"

namespace veltra {
namespace {

using namespace std::chrono_literals;

unsigned long long env_number(const char* name, unsigned long long fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  return std::strtoull(value, nullptr, 10);
}

// The keystrokes a sequence draws from, as xdotool names them: text, and as often the keys that
// edit it, move in it or move the focus, those that change what the toolkit's edit state refers
// to (undo, redo, the search box's Esc, Ctrl+K) drawn more often.
const std::vector<std::string> TEXT_KEYS = [] {
  std::vector<std::string> keys;
  for (char c = 'a'; c <= 'z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (const char* k : {"shift+a", "shift+e", "shift+r", "shift+k", "space", "period", "minus"}) keys.emplace_back(k);
  return keys;
}();
const std::vector<std::string> EDIT_KEYS = {
    "ctrl+z",    "ctrl+z",    "ctrl+z",     "ctrl+z",      "ctrl+y",     "ctrl+y",    "Escape",    "Escape",
    "Escape",    "ctrl+k",    "ctrl+k",     "ctrl+k",      "ctrl+a",     "ctrl+c",    "ctrl+v",    "ctrl+x",
    "Tab",       "shift+Tab", "Return",     "BackSpace",   "Delete",     "Left",      "Right",     "Up",
    "Down",      "Home",      "End",        "shift+Left",  "shift+Right", "shift+Home", "shift+End", "Shift_L"};

TEST(WindowStress, RandomKeysAndClicksInBurstsAndAtAPersonsPaceLeaveNoReportCrashOrHang) {
  const auto budget = std::chrono::seconds(env_number("VELTRA_STRESS_SECONDS", 60));
  const unsigned long long seed = env_number("VELTRA_STRESS_SEED", std::random_device{}());
  std::mt19937_64 random(seed);
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

  Session s("stress", {"--open", "electronics_engineering/elx_555_astable"});
  ASSERT_TRUE(s.ready("computed elx_555_astable SOLVED"));
  const auto until = std::chrono::steady_clock::now() + budget;
  int sequences = 0;
  while (std::chrono::steady_clock::now() < until) {
    const bool burst = below(3) != 0;
    const size_t length = 3 + below(38);
    std::string done;  // what was sent, for the failure message
    for (size_t i = 0; i < length; ++i) {
      const std::vector<std::string> fields = s.program.fields();
      if (below(12) == 0 && !fields.empty()) {
        const std::string& field = fields[below(fields.size())];
        click(s.hands, s.program, field);
        done += "[click " + field + "] ";
      } else {
        const std::vector<std::string>& keys = below(2) == 0 ? TEXT_KEYS : EDIT_KEYS;
        const std::string& key = keys[below(keys.size())];
        s.hands.send(strokes(key));
        done += key + " ";
      }
      if (!burst) std::this_thread::sleep_for(std::chrono::milliseconds(20 + below(180)));
    }
    ASSERT_TRUE(s.settled()) << "seed " << seed << ", sequence " << sequences << (burst ? " in a burst: " : ": ")
                             << done;
    ++sequences;
  }
  RecordProperty("sequences", sequences);
  EXPECT_TRUE(s.program.ends_cleanly()) << "seed " << seed;
}

}  // namespace
}  // namespace veltra
