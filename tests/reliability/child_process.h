// Runs a program as a child process with a wall-clock limit, so that a run
// that hangs is killed and reported instead of holding up the suite.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reliability {

struct ChildResult {
  int status = -1;        // the exit status, or 128 + the signal that ended it
  bool timedOut = false;  // killed at the wall-clock limit
  double seconds = 0;     // wall-clock time taken
  std::string out, err;
};

// Runs argv[0] with its arguments; standard output and error go to files in
// `scratch` and come back in the result.
ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                     double limitSeconds);

// The runner: vorna-replay.
std::string ReplayPath();

// Whether a root run can drop to the user nobody, and how; for a non-root run
// dropping is not needed (such a user cannot read a file of mode 000 either).
struct Unprivileged {
  bool available = false;
  std::vector<std::string> prefix;  // runs the rest of the command as nobody
  std::string why;                  // when not available

  // The command that runs vorna-replay with `args` as that user: a copy of the
  // runner in `scratch`, which must be open to every user (the build folder
  // may not be), and no leak suppressions (the headless runner needs none,
  // and their file may lie in a closed folder too).
  std::vector<std::string> Replay(const std::filesystem::path& scratch,
                                  const std::vector<std::string>& args) const;
};
Unprivileged FindUnprivileged();

// Words a sanitizer prints in its report.
bool HasSanitizerReport(const std::string& err);

}  // namespace reliability
