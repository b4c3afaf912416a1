// Lines for the tests that drive the program from outside, written to standard error only when
// VELTRA_TEST_EVENTS is set: "first-frame" after the first frame is shown, "computed" when the
// frame takes a compute worker's answer, "rerendered" when it takes figures drawn again, and,
// each time the window falls idle, the rectangles of the named widgets ("widget x0 y0 x1 y1
// id"), each text field's text after its rectangle ("field id focused text", with "-" for
// "focused" when it does not hold the keyboard focus), the window's place on the screen
// ("window x y w h"), the input from the X server it has acted on so far ("input keys k buttons
// b moves m": changes of keys and mouse buttons, and pointer moves) and "idle". Its value may
// also close the window after the first frame or the first answer ("exit-after-first-frame",
// "exit-after-answer"). With VELTRA_TEST_SHOT naming a file as well, the frame shown when the
// window falls idle is written there as a PNG picture; with VELTRA_TEST_FRAME_MS a number, each
// frame lasts at least that many milliseconds, as on a slow or busy machine. Normal runs never
// see any of it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

enum class TestExit { none, after_first_frame, after_answer };

bool test_events_on();
TestExit test_exit();
// The file of VELTRA_TEST_SHOT, only while the events are on.
const std::optional<std::string>& test_shot_path();
// The least time of a frame from VELTRA_TEST_FRAME_MS, only while the events are on; else 0.
std::chrono::milliseconds test_frame_time();
// "veltra-test: {line}" on standard error when the events are on.
void test_event(std::string_view line);

// Whole milliseconds since the program's static data was set up, just before main.
long long milliseconds_since_launch();

}  // namespace veltra
