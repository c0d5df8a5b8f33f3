// The magazine in a window: `vorna [OPTION]... [FOLDER]` (see --help). The
// program opens its files by bare name in the folder the host chose for it.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <stdexcept>

#include "host/guide/travel.h"
#include "host/window/launch.h"
#include "host/window/quoting.h"
#include "host/window/window_host.h"
#include "host/window/window_state.h"
#include "pc/front_panel.h"
#include "shell/main_program.h"

namespace {

// Read by the signal handler: an atomic pointer, lock-free, is safe there.
std::atomic<pc::FrontPanel*> running{nullptr};
static_assert(std::atomic<pc::FrontPanel*>::is_always_lock_free);

void OnSignal(int signal) {
  // Ends the run at the next service point, through the exit steps.
  if (pc::FrontPanel* panel = running.load(); panel != nullptr) {
    panel->RequestStop(128 + signal);
    return;
  }
  // The run is over and only the teardown is left: nothing would look at a
  // request, so the signal ends the process as it would have without us.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, reported as such
  host::CommandLine commandLine;
  if (const auto status = host::ReadCommandLine(argc, argv, commandLine)) return *status;
  host::QuietenWaylandProbe(commandLine.window.verbose);
  const auto folder = host::ChooseDataFolder(commandLine.dir);
  if (!folder) return 1;
  if (commandLine.window.verbose) {
    std::fprintf(stderr, "vorna: data folder: %s\n", host::ShellQuoteIfNeeded(folder->string()).c_str());
  }
  // The window as the reader left it last time, unless asked otherwise now.
  const std::filesystem::path stateFile = host::WindowStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  std::string problem;
  if (const auto state = host::ReadWindowState(stateFile, problem)) host::ApplyWindowState(commandLine.window, *state);
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  try {
    host::WindowHost host(folder->string(), commandLine.window);
    if (commandLine.open) host.StartAt(*host::ParseOpenPlace(*commandLine.open));
    pc::Computer computer(host);
    running.store(&computer.Panel());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int status = computer.Run(shell::VornaMain);
    running.store(nullptr);
    std::string error;
    if (const auto last = host.LastWindow(); last && !stateFile.empty() && !host::WriteWindowState(stateFile, *last, error)) {
      std::fprintf(stderr, "vorna: the window's size is not remembered: %s\n", error.c_str());
    }
    return status;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "vorna: %s\n", e.what());
    return 1;
  }
}
