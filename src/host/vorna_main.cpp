// The magazine in a window: `vorna`, started from the folder that holds its
// picture files. It takes no arguments.
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "host/window_host.h"
#include "pc/machine.h"
#include "shell/main_program.h"

namespace {

pc::Machine* running = nullptr;

void OnSignal(int signal) {
  // Ends the run at the next service point, through the exit steps.
  if (running != nullptr) running->RequestStop(128 + signal);
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);  // a closed output is a failed write, reported as such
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
