// The program's entry as data: what the command line asks for, the version and usage lines, and
// the window's options with its icon, so that the choices can be checked without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/shell.h"
#include "compute/figure_images.h"

namespace veltra {

enum class EntryAction : uint8_t { version, help, selftest, window };

struct EntryDecision {
  EntryAction action = EntryAction::window;
  LaunchOptions launch;  // only for the window
};

// The arguments without the program name. The first rule that matches anywhere in the list
// wins: -V or --version, then -h or --help, then --selftest; otherwise the window, each of
// --open, --theme and --ask taking the argument after its first occurrence (none when it is the
// last). Comparisons are exact; every other argument is ignored.
EntryDecision decide_entry(std::span<const std::string_view> args);

// "VELTRA Electronics Engineering 1.2.0 (model electronics_engineering)".
std::string version_line();

// "usage: veltra-electronics-engineering [--open <model>/<capability>] ...".
std::string usage_line();

// The 256 by 256 PNG stored in the program.
std::span<const unsigned char> icon_png();

// A PNG file as straight-alpha RGBA8; none when it does not decode.
std::optional<RgbaImage> decode_png(std::span<const unsigned char> png);

// Title, application id, inner and minimum size, the fonts and the icon when it decodes.
WindowOptions window_options();

}  // namespace veltra
