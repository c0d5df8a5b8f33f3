// The magazine in a window: `vorna [OPTION]... [FOLDER]` (see --help). The
// program opens its files by bare name in the folder the host chose for it.
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "host/window/launch.h"
#include "host/window/window_host.h"
#include "pc/front_panel.h"
#include "shell/main_program.h"

namespace {

pc::FrontPanel* running = nullptr;

void OnSignal(int signal) {
  // Ends the run at the next service point, through the exit steps.
  if (running != nullptr) {
    running->RequestStop(128 + signal);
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
  const auto folder = host::ChooseDataFolder(commandLine.dir);
  if (!folder) return 1;
  try {
    host::WindowHost host(folder->string(), commandLine.window);
    pc::Computer computer(host);
    running = &computer.Panel();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int status = computer.Run(shell::VornaMain);
    running = nullptr;
    return status;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "vorna: %s\n", e.what());
    return 1;
  }
}
