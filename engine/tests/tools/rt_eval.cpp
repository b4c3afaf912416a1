// rt-eval: evaluates each line of standard input and prints one line for it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rt_eval/rt_eval.h"

int main() {
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
    std::string_view line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string out = veltra::rt_eval_line(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
  std::free(buffer);
  return 0;
}
