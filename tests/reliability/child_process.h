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

// The runner: vorna-replay, and the prefix that runs a program as an
// unprivileged user when the tests run as root (empty when they do not).
std::string ReplayPath();
// Whether a root run can drop to the user nobody, and the words for it; for a
// non-root run the prefix is empty and dropping is not needed.
struct Unprivileged {
  bool available = false;
  std::vector<std::string> prefix;
  std::string why;  // when not available
};
Unprivileged FindUnprivileged();

// Words a sanitizer prints in its report.
bool HasSanitizerReport(const std::string& err);

}  // namespace reliability
