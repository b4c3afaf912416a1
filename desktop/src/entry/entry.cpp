/*
 * Turns the command-line arguments into an action and launch options, builds the version and usage
 * lines, and prepares the window's options with its decoded icon. decide_entry tests its rules in
 * a fixed order, so -V wins over --help whenever both appear anywhere in the list. decode_png asks
 * stb_image for four channels and copies the pixels into an owned buffer before stb's buffer is
 * released.
 */
#include "entry/entry.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

#include "app/names.h"
#include "app/theme.h"
#include "data/data.h"

namespace veltra {

namespace {

bool any_equals(std::span<const std::string_view> args, std::string_view a, std::string_view b = {}) {
  for (std::string_view arg : args) {
    // With b empty only a is compared, as for --selftest, which has no short form.
    if (arg == a || (!b.empty() && arg == b)) return true;
  }
  return false;
}

// The argument after the first occurrence of the option; none when it is absent or last.
std::optional<std::string> option_value(std::span<const std::string_view> args, std::string_view option) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != option) continue;
    // "--theme" given last yields none; "--open --theme" yields "--theme" as the value of --open.
    if (i + 1 < args.size()) return std::string(args[i + 1]);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

EntryDecision decide_entry(std::span<const std::string_view> args) {
  if (any_equals(args, "-V", "--version")) return {EntryAction::version, {}};
  if (any_equals(args, "-h", "--help")) return {EntryAction::help, {}};
  if (any_equals(args, "--selftest")) return {EntryAction::selftest, {}};
  return {EntryAction::window,
          {option_value(args, "--open"), option_value(args, "--theme"), option_value(args, "--ask")}};
}

std::string version_line() {
  std::string line = window_title();
  line += ' ';
  line += APP_VERSION;
  line += " (model ";
  line += models_table()[0].id;
  line += ')';
  return line;
}

std::string usage_line() {
  return "usage: " + app_id() +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

std::optional<RgbaImage> decode_png(std::span<const unsigned char> png) {
  // stb_image takes the length as an int, so longer input is refused, as is empty input.
  if (png.empty() || png.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  int width = 0;
  int height = 0;
  int channels = 0;
  // The deleter stbi_image_free releases stb's buffer on every return path.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  RgbaImage image;
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  // Four channels were asked for, so the byte count is width times height times 4 whatever the
  // file holds; the product is computed in size_t.
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  std::memcpy(image.pixels.data(), pixels.get(), image.pixels.size());
  return image;
}

WindowOptions window_options() {
  WindowOptions window;
  window.title = window_title();
  window.app_id = app_id();
  window.width = 1320;
  window.height = 860;
  window.min_width = 760;
  window.min_height = 520;
  window.icon = decode_png(icon_png());
  window.prepare_fonts = [](ImFontAtlas& atlas) { put_window_fonts(atlas); };
  return window;
}

}  // namespace veltra
