/*
 * Reads the test environment variables once, on first use, into one cached record that all the
 * accessors share, and writes prefixed event lines to standard error only while that record is on.
 * LAUNCH is set during static initialisation, so milliseconds_since_launch counts from then on the
 * steady clock, which never runs backwards.
 */
#include "app/test_events.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>

namespace veltra {

namespace {

const std::chrono::steady_clock::time_point LAUNCH = std::chrono::steady_clock::now();

struct TestEvents {
  bool on = false;
  TestExit exit = TestExit::none;
  std::optional<std::string> shot;
  std::chrono::milliseconds frame_time{0};
};

const TestEvents& events() {
  // Built on the first call through a static initialiser, which the language runs once even across
  // threads; later changes to the environment are never seen.
  static const TestEvents read = [] {
    TestEvents e;
    const char* value = std::getenv("VELTRA_TEST_EVENTS");
    if (!value) return e;
    e.on = true;
    const std::string_view v(value);
    // Any other value still turns the events on, with no exit: for example "1" gives on = true and
    // exit none.
    if (v == "exit-after-first-frame") e.exit = TestExit::after_first_frame;
    if (v == "exit-after-answer") e.exit = TestExit::after_answer;
    // An empty VELTRA_TEST_SHOT leaves shot unset, and neither this nor the frame time is read
    // unless VELTRA_TEST_EVENTS is set.
    if (const char* shot = std::getenv("VELTRA_TEST_SHOT"); shot && *shot) e.shot = shot;
    if (const char* frame = std::getenv("VELTRA_TEST_FRAME_MS")) {
      const std::string_view text(frame);
      unsigned ms = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
      // Only a whole unsigned decimal is taken: "40" gives 40 ms, while "40ms", "-5" or "" leave
      // 0, since from_chars must use up every character without error.
      if (error == std::errc() && end == text.data() + text.size()) e.frame_time = std::chrono::milliseconds(ms);
    }
    return e;
  }();
  return read;
}

}  // namespace

long long milliseconds_since_launch() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - LAUNCH).count();
}

bool test_events_on() { return events().on; }
TestExit test_exit() { return events().exit; }
const std::optional<std::string>& test_shot_path() { return events().shot; }
std::chrono::milliseconds test_frame_time() { return events().frame_time; }

void test_event(std::string_view line) {
  if (!events().on) return;
  std::string text = "veltra-test: ";
  text += line;
  text += '\n';
  std::string_view rest = text;
  // Loops over partial writes until the whole line is out; a failed or zero-byte write drops the
  // rest of the line.
  while (!rest.empty()) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace veltra
