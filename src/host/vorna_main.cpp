// The magazine in a window: `vorna`, started from the folder that holds its
// picture files. It takes no arguments.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "host/window_host.h"
#include "pc/dos_file.h"
#include "pc/machine.h"
#include "shell/main_program.h"

namespace {

pc::Machine* running = nullptr;

void OnSignal(int signal) {
  // Ends the run at the next service point, through the exit steps.
  if (running != nullptr) running->RequestStop(128 + signal);
}

const char* Reason(int code) {
  switch (code) {
    case pc::kDosFileNotFound: return "no such file";
    case pc::kDosPathNotFound: return "no such folder";
    case pc::kDosAccessDenied: return "not a readable file";
    default: return "cannot be opened";
  }
}

// A reader who started the magazine in the wrong folder sees a black screen;
// one line per missing file says why. The program itself goes on as it would.
void ReportOpenFailure(std::string_view name, int code) {
  static std::set<std::string, std::less<>> reported;
  if (!reported.insert(std::string(name)).second) return;
  std::error_code ec;
  const std::string folder = std::filesystem::current_path(ec).string();
  std::fprintf(stderr, "vorna: %.*s in %s: %s\n", static_cast<int>(name.size()), name.data(),
               folder.c_str(), Reason(code));
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, reported as such
  pc::DosFiles.onOpenFailed = ReportOpenFailure;
  try {
    host::WindowHost host;
    pc::Machine machine(host);
    running = &machine;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int status = machine.Run(shell::VornaMain);
    running = nullptr;
    return status;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "vorna: %s\n", e.what());
    return 1;
  }
}
