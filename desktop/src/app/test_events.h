// Lines for the tests that drive the program from outside, written to standard error only when
// VELTRA_TEST_EVENTS is set: "first-frame" after the first frame is shown, "computed" when the
// frame takes a compute worker's answer. Its value may also close the window after either
// ("exit-after-first-frame", "exit-after-answer"). Normal runs never see any of it.
#pragma once

#include <string_view>

namespace veltra {

enum class TestExit { none, after_first_frame, after_answer };

bool test_events_on();
TestExit test_exit();
// "veltra-test: {line}" on standard error when the events are on.
void test_event(std::string_view line);

// Whole milliseconds since the program's static data was set up, just before main.
long long milliseconds_since_launch();

}  // namespace veltra
