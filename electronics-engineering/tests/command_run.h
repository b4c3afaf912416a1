// Runs a shell command for a test and keeps what it printed, for the tests that drive the
// command-line tools, xmllint and rsvg-convert.
#pragma once

#include <cstdio>
#include <string>

namespace veltra {

struct CommandRun {
  std::string out;  // standard output
  int status = -1;  // pclose's status; -1 when the command could not be started
};

inline CommandRun run_command(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.out.append(buf, n);
  run.status = pclose(pipe);
  return run;
}

// What the command printed, followed by its exit status when that is not 0: empty exactly when a
// quiet command succeeded.
inline std::string command_output(const std::string& command) {
  CommandRun run = run_command(command);
  if (run.status != 0) run.out += "\n(exit status " + std::to_string(run.status) + ")";
  return run.out;
}

}  // namespace veltra
