// The program's entry: which of the version line, the usage line, the self-test and the window
// a command line asks for, with the window's start-up options; the lines themselves; the stored
// icon; and the program run for real without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "entry/entry.h"

namespace veltra {
namespace {

using Action = EntryAction;
using Opt = std::optional<std::string>;

// One command line with the action it should lead to and the three launch options it should yield;
// an empty optional means the option was absent or had no argument after it.
struct EntryCase {
  std::vector<std::string_view> args;
  Action action;
  Opt open;
  Opt theme;
  Opt ask;
};

// The order of the cases shows the precedence: a version flag beats a help flag, help beats the
// self-test, and all of them beat the window, wherever they stand. Only a window decision carries
// launch options, so "--open x --help" leaves open unset. Each option finds its own first
// occurrence and takes the next argument verbatim, even one that looks like an option. That is why
// ["--theme","--ask","q"] gives theme "--ask" and also ask "q". Stray arguments are ignored, and
// empty or space-padded values are kept as written.
TEST(ProgramEntry, TheFirstMatchingRuleWinsAndOptionsTakeTheArgumentAfterTheirFirstOccurrence) {
  const std::vector<EntryCase> cases = {
      {{}, Action::window, {}, {}, {}},
      {{"--version"}, Action::version, {}, {}, {}},
      {{"-V"}, Action::version, {}, {}, {}},
      {{"--help", "--version"}, Action::version, {}, {}, {}},
      {{"-V", "-h"}, Action::version, {}, {}, {}},
      {{"--selftest", "--version"}, Action::version, {}, {}, {}},
      {{"-h"}, Action::help, {}, {}, {}},
      {{"--selftest", "-h"}, Action::help, {}, {}, {}},
      {{"--open", "x", "--help"}, Action::help, {}, {}, {}},
      {{"--selftest"}, Action::selftest, {}, {}, {}},
      {{"--open", "electronics_engineering/elx_555_astable", "--selftest"}, Action::selftest, {}, {}, {}},
      // Case-sensitive: these are arguments like any other.
      {{"-v", "-H", "--Version", "--SELFTEST"}, Action::window, {}, {}, {}},
      // A value joined to the option is not the option.
      {{"--open=electronics_engineering/elx_555_astable", "--version=1"}, Action::window, {}, {}, {}},
      {{"--open", "electronics_engineering/elx_555_astable"},
       Action::window, "electronics_engineering/elx_555_astable", {}, {}},
      {{"--open"}, Action::window, {}, {}, {}},
      {{"--open", "a", "--open", "b"}, Action::window, "a", {}, {}},
      {{"--open", "a", "--open"}, Action::window, "a", {}, {}},
      {{"--theme", "--ask"}, Action::window, {}, "--ask", {}},
      {{"--theme", "--ask", "q"}, Action::window, {}, "--ask", "q"},
      {{"--theme", "light", "--ask", "555 astable: RA = 1 kohm", "--open", "m/c", "stray"},
       Action::window, "m/c", "light", "555 astable: RA = 1 kohm"},
      {{"--ask", ""}, Action::window, {}, {}, ""},
      {{"--theme", "Dark "}, Action::window, {}, "Dark ", {}},
  };
  for (const EntryCase& c : cases) {
    std::string shown;
    // Renders the arguments as "[--open] [a] " so a failing expectation names the command line
    // that broke it.
    for (std::string_view a : c.args) shown += "[" + std::string(a) + "] ";
    const EntryDecision d = decide_entry(c.args);
    EXPECT_EQ(d.action, c.action) << shown;
    EXPECT_EQ(d.launch.open_arg, c.open) << shown;
    EXPECT_EQ(d.launch.theme_arg, c.theme) << shown;
    EXPECT_EQ(d.launch.ask_arg, c.ask) << shown;
  }
}

// The run test below expects these same two texts, each followed by a newline, on standard output.
TEST(ProgramEntry, VersionAndUsageLines) {
  EXPECT_EQ(version_line(), "VELTRA Electronics Engineering 1.2.0 (model electronics_engineering)");
  EXPECT_EQ(usage_line(),
            "usage: veltra-electronics-engineering [--open <model>/<capability>] [--theme dark|light] "
            "[--ask \"question\"] | --selftest | --version");
}

TEST(ProgramEntry, TheWindowIsSizedAndCarriesTheStoredIcon) {
  const WindowOptions window = window_options();
  EXPECT_EQ(window.title, "VELTRA Electronics Engineering");
  EXPECT_EQ(window.app_id, "veltra-electronics-engineering");
  EXPECT_EQ(std::make_pair(window.width, window.height), std::make_pair(1320, 860));
  EXPECT_EQ(std::make_pair(window.min_width, window.min_height), std::make_pair(760, 520));
  // The icon is decoded from the stored PNG into 256 by 256 pixels of four bytes each, so a failed
  // decode stops the test before any pixel is indexed.
  ASSERT_TRUE(window.icon);
  const RgbaImage& icon = *window.icon;
  ASSERT_EQ(icon.width, 256u);
  ASSERT_EQ(icon.height, 256u);
  ASSERT_EQ(icon.pixels.size(), size_t{256} * 256 * 4);
  // Pixels are stored row by row, and byte 3 of each four-byte pixel is its alpha.
  auto alpha = [&](size_t x, size_t y) { return icon.pixels[(y * 256 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0) << "rounded corners are transparent";
  EXPECT_EQ(alpha(128, 20), 255) << "the card is opaque";
  // Not one flat colour: the drawing is there.
  size_t bright = 0;
  // Counts the opaque pixels whose first byte exceeds 200; over a thousand of them means the icon
  // is not a single fill.
  for (size_t i = 0; i < icon.pixels.size(); i += 4) bright += icon.pixels[i] > 200 && icon.pixels[i + 3] == 255;
  EXPECT_GT(bright, 1000u);
}

TEST(ProgramEntry, AFileThatIsNotAPngGivesNoIcon) {
  // The text begins with the PNG signature but has nothing valid after it. Together with the empty
  // span and the stored icon cut in half, this shows a good header alone never yields an image.
  const std::string junk = "\x89PNG\r\n\x1a\n but not really";
  EXPECT_FALSE(decode_png({reinterpret_cast<const unsigned char*>(junk.data()), junk.size()}));
  EXPECT_FALSE(decode_png({}));
  const std::span<const unsigned char> png = icon_png();
  EXPECT_FALSE(decode_png(png.first(png.size() / 2)));
}

// ---------------------------------------------------------------------------
// The program itself, without a display

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One invocation: the arguments are pasted unquoted into a shell command, so the shell splits them
// at blanks. The out and err fields are the complete expected contents of the two streams.
struct RunCase {
  std::string args;
  int status;
  std::string out;
  std::string err;
};

// "env -i" starts the program with an empty environment, so neither display variable is set. A
// request for the window then fails with status 1 and a message on standard error. Version and
// usage requests still exit 0 and print on standard output.
TEST(ProgramEntry, RunWithoutADisplayItAnswersOnItsStreamsAndExitStatus) {
  const std::string no_window =
      "VELTRA could not open its window: no display to connect to (neither WAYLAND_DISPLAY nor DISPLAY is set)\n";
  const std::string version = "VELTRA Electronics Engineering 1.2.0 (model electronics_engineering)\n";
  const std::string usage =
      "usage: veltra-electronics-engineering [--open <model>/<capability>] [--theme dark|light] "
      "[--ask \"question\"] | --selftest | --version\n";
  const std::vector<RunCase> cases = {
      {"--version", 0, version, ""},
      {"-V --help", 0, version, ""},
      {"--help --selftest", 0, usage, ""},
      {"-h", 0, usage, ""},
      {"-v -H --theme dark", 1, "", no_window},
      {"--open electronics_engineering/elx_555_astable", 1, "", no_window},
  };
  // The directory name carries the process id, so two test processes running at once do not write
  // to the same out and err files.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("veltra-entry-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const RunCase& c : cases) {
    const std::string command = "env -i " + std::string(VELTRA_PROGRAM) + " " + c.args + " > " +
                                (dir / "out").string() + " 2> " + (dir / "err").string();
    const int status = std::system(command.c_str());
    // WIFEXITED is false when the program was killed by a signal; WEXITSTATUS would then be
    // meaningless, so the test stops there.
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    EXPECT_EQ(read_file(dir / "out"), c.out) << c.args;
    EXPECT_EQ(read_file(dir / "err"), c.err) << c.args;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veltra
