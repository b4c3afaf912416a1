// The program itself: under a virtual X server it opens a capability given on its command line,
// its compute worker answers with figures, and it opens no file for writing and starts no other
// program all along (no session bus either, where none runs); without a display it says so and
// stops.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "virtual_display.h"

namespace veltra {
namespace {

const std::string PROGRAM = VELTRA_PROGRAM;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch folder of the test's own.
std::filesystem::path scratch(std::string_view name) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / (std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The lines of an strace log that create, rename or open for writing anything but a device.
std::vector<std::string> writes_in(const std::string& trace) {
  std::vector<std::string> found;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const bool open_call = line.find("open(") != std::string::npos || line.find("openat(") != std::string::npos;
    const bool writing = line.find("O_WRONLY") != std::string::npos || line.find("O_RDWR") != std::string::npos ||
                         line.find("O_CREAT") != std::string::npos || line.find("O_TRUNC") != std::string::npos;
    const bool device = line.find("\"/dev/") != std::string::npos;
    const bool changes_names = line.find("creat(") != std::string::npos || line.find("mkdir") != std::string::npos ||
                               line.find("rename") != std::string::npos;
    if ((open_call && writing && !device) || changes_names) found.push_back(line);
  }
  return found;
}

// The programs the traced process and its children started, but for the first (the program).
std::vector<std::string> programs_started(const std::string& trace) {
  std::vector<std::string> found;
  std::istringstream lines(trace);
  bool first = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("execve(") == std::string::npos) continue;
    if (!first) found.push_back(line);
    first = false;
  }
  return found;
}

TEST(Program, OpensACapabilityUnderXComputesItAndWritesNothing) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::filesystem::path dir = scratch("veltra-window");
  // A home of its own and no session bus: the D-Bus library would launch one (where dbus-launch
  // is installed) that outlives the program and writes under the home.
  std::filesystem::create_directories(dir / "home");
  const std::string command =
      "env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME=" +
      (dir / "home").string() + " DISPLAY=" + display.name() +
      " VELTRA_TEST_EVENTS=exit-after-answer timeout 120 strace -f -qq -o " + (dir / "trace").string() +
      " -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,execve " + PROGRAM +
      " --open electronics_engineering/elx_555_astable 2> " + (dir / "err").string();
  const int status = std::system(command.c_str());
  const std::string err = read_file(dir / "err");
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;

  EXPECT_NE(err.find("veltra-test: first-frame "), std::string::npos) << err;
  const std::string answered = "veltra-test: computed elx_555_astable SOLVED figures ";
  const size_t at = err.find(answered);
  ASSERT_NE(at, std::string::npos) << err;
  int figures = -1;
  int images = -2;
  std::istringstream(err.substr(at + answered.size())) >> figures;
  const size_t images_at = err.find(" images ", at);
  ASSERT_NE(images_at, std::string::npos);
  std::istringstream(err.substr(images_at + 8)) >> images;
  EXPECT_GT(figures, 0);
  EXPECT_EQ(images, figures);

  const std::string trace = read_file(dir / "trace");
  EXPECT_NE(trace.find("openat("), std::string::npos);  // the trace did record
  const std::vector<std::string> writes = writes_in(trace);
  EXPECT_TRUE(writes.empty()) << writes.size() << " writes, the first: " << writes.front();
  const std::vector<std::string> started = programs_started(trace);
  EXPECT_TRUE(started.empty()) << started.size() << " programs started, the first: " << started.front();
  EXPECT_TRUE(std::filesystem::is_empty(dir / "home"));
  std::filesystem::remove_all(dir);
}

TEST(Program, WithoutADisplayItSaysSoAndStops) {
  const std::filesystem::path dir = scratch("veltra-no-display");
  const std::string command = "env -i " + PROGRAM + " 2> " + (dir / "err").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(dir / "err"),
            "VELTRA could not open its window: no display to connect to (neither WAYLAND_DISPLAY nor DISPLAY is "
            "set)\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veltra
