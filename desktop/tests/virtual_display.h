// An X server of its own (Xvfb) on a free display, for tests that run the program's window, and
// a window manager (openbox) on it, for those that need the windows framed.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace veltra {

// An X server of its own on a free display, for the life of the object; its one screen is
// `screen` (width x height x depth).
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "1400x900x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    std::string number;
    while (poll(&ready, 1, 20000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// openbox managing the windows of `display`, for the life of the object, with nothing of the
// user's: it reads its configuration from, and writes its log to, a scratch folder of its own.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display)
      : scratch_(std::filesystem::temp_directory_path() / ("veltra-openbox-" + std::to_string(getpid()))) {
    std::error_code error;
    std::filesystem::create_directories(scratch_, error);
    const std::string scratch = scratch_.string();
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", scratch.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    ready_ = pid_ > 0 && wait_until_managing(display);
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(scratch_, error);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // It manages the display's windows.
  bool ready() const { return ready_; }

 private:
  // Until the root window names a window manager (EWMH's check window), at most a minute.
  bool wait_until_managing(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    bool managing = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!managing && std::chrono::steady_clock::now() < until) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it stopped
        pid_ = -1;
        break;
      }
      Atom type = 0;
      int format = 0;
      unsigned long items = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                             &data) == Success) {
        managing = items == 1;
      }
      if (data) XFree(data);
      if (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(x);
    return managing;
  }

  std::filesystem::path scratch_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace veltra
