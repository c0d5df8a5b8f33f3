// The host of programs and tests that need no screen and no input: a clock
// that stands still until the machine sleeps and then jumps to the
// deadline, files from a folder of the host's file system, and the text
// screen and error reports kept in strings.
#pragma once

#include <functional>
#include <string>

#include "host/common/posix_host.h"
#include "pc/host.h"

namespace host {

class NullHost : public pc::Host {
 public:
  static constexpr int kHungStatus = 124;

  explicit NullHost(std::string folder = ".") : folder_(std::move(folder)) {}

  pc::Nanos Now() override { return now; }
  void Pump(pc::FrontPanel& panel) override {
    if (onPump) onPump(panel);
  }
  // Jumps to the deadline; a program that would wait past `limit` has hung,
  // and its run ends with kHungStatus.
  void Sleep(pc::FrontPanel& panel, pc::Nanos deadline) override;
  void Frame(pc::FrontPanel&) override { ++frames; }
  bool ScreenShown(const pc::FrontPanel&) override { return screenShown; }

  uint16_t OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) override {
    return folder_.Open(name, file);
  }
  uint16_t WriteText(std::string_view utf8) override {
    text += utf8;
    return textError;
  }
  uint16_t ClearText() override {
    ++clears;
    return textError;
  }
  void ReportRunError(std::string_view line) override {
    errors += line;
    errors += '\n';
  }

  pc::Nanos now = 0;
  pc::Nanos limit = 600 * pc::kSecond;
  int frames = 0;
  bool screenShown = false;  // what ScreenShown answers
  std::string text;        // every line written to the text screen
  int clears = 0;
  uint16_t textError = 0;  // what a text write answers: 0, or a run-time error
  std::string errors;      // the run-time error reports
  // Called at every service point, to hand input to the machine.
  std::function<void(pc::FrontPanel&)> onPump;
  // Called on every sleep before time jumps, with the deadline; true when
  // it has handed input over and moved `now` itself: the sleep ends there.
  std::function<bool(pc::FrontPanel&, pc::Nanos)> onSleep;

 private:
  PosixFolder folder_;
};

}  // namespace host
