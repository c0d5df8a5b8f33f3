// The window host: the PC's screen in an SDL2 window on real time, with
// waiting turned into sleeping until the next frame or the next input event.
#pragma once

#include <memory>
#include <string>

#include "pc/machine.h"

namespace host {

class WindowHost : public pc::Host {
 public:
  // Throws std::runtime_error with SDL's reason when there is no display.
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  pc::Nanos Now() override;
  void Pump(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, pc::Nanos deadline) override;
  void Frame(pc::Machine& machine) override;

  // Presents the latest frame at once when it changed (also outside mode 13h).
  void Present(pc::Machine& machine);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
