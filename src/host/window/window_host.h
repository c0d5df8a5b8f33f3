// The window host: the PC's screen in an SDL2 window on real time, with
// waiting turned into sleeping until the next frame or the next input event.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "host/common/posix_host.h"
#include "host/guide/travel.h"
#include "host/window/window_options.h"
#include "host/window/window_state.h"
#include "pc/front_panel.h"

namespace host {

class WindowHost : public PosixHost {
 public:
  // Throws std::runtime_error with SDL's reason when there is no display.
  // The program's files are in `folder`; its text screen is standard output.
  explicit WindowHost(std::string folder = ".", const WindowOptions& options = {});
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  pc::Nanos Now() override;
  void Pump(pc::FrontPanel& panel) override;
  void Sleep(pc::FrontPanel& panel, pc::Nanos deadline) override;
  void Frame(pc::FrontPanel& panel) override;
  // A reader who started the magazine in the wrong folder would see a black
  // screen: one line per file that cannot be opened says why.
  uint16_t OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) override;

  // The window's size out of full screen and whether it is in full screen;
  // nullopt before it has opened.
  std::optional<WindowState> LastWindow() const;

  // Before the run: the reader starts at `place`, brought there as a reader
  // would go, on virtual time, the window black until the arrival.
  void StartAt(const Place& place);

  // Presents the latest frame at once when it changed (also outside mode 13h).
  void Present(pc::FrontPanel& panel);

 private:
  std::set<std::string, std::less<>> reported_;  // names already reported
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
