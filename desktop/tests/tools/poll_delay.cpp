// poll-delay: preloaded into the program by a window test. After the program gets SIGUSR1, its next
// wait (a poll with a timeout other than none) starts VELTRA_TEST_POLL_DELAY_MS late, as a wait may
// by chance on a busy machine, and says so on standard error as a line of the test hook
// ("veltra-test: late-wait"): a signal sent meanwhile lands after the program last looked for one
// and before its wait blocks.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> armed{false};

void arm(int) { armed = true; }

// Without SA_RESTART: the signal ends the wait under way, as a signal the program handles does.
__attribute__((constructor)) void install() {
  struct sigaction action = {};
  action.sa_handler = arm;
  sigaction(SIGUSR1, &action, nullptr);
}

int delay_ms() {
  const char* text = std::getenv("VELTRA_TEST_POLL_DELAY_MS");
  int ms = 0;
  if (text) std::from_chars(text, text + std::strlen(text), ms);
  return ms;
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  using Poll = int (*)(pollfd*, nfds_t, int);
  static const Poll real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
  if (timeout != 0 && armed.exchange(false)) {
    static constexpr char SAID[] = "veltra-test: late-wait\n";
    (void)!write(STDERR_FILENO, SAID, sizeof(SAID) - 1);
    usleep(static_cast<useconds_t>(delay_ms()) * 1000);
  }
  return real(fds, count, timeout);
}
