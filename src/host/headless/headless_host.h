// The headless host: virtual time that moves only while the program waits or
// polls, input from a replay script, and shots written as files.
#pragma once

#include <string>

#include "host/common/posix_host.h"
#include "host/headless/replay_script.h"
#include "pc/front_panel.h"

namespace host {

class HeadlessHost : public PosixHost {
 public:
  // How long the program may go on after the script's last line.
  static constexpr pc::Nanos kGrace = 10 * pc::kSecond;
  static constexpr int kTimeoutStatus = 124;

  // The program's files are in `folder`; its text screen goes to `textFd`
  // (standard output), never cleared with escape codes.
  HeadlessHost(Script script, std::string shotDir, std::string folder = ".", int textFd = 1);

  pc::Nanos Now() override { return now_; }
  void Pump(pc::FrontPanel& panel) override;
  void Sleep(pc::FrontPanel& panel, pc::Nanos deadline) override;

  // Shots that could not be written, for the runner's messages.
  int failedShots = 0;

 private:
  void Apply(pc::FrontPanel& panel, const ScriptEvent& event);
  pc::Nanos EventTime(const ScriptEvent& event) const { return pc::FrameStart(event.frame); }

  Script script_;
  std::string shotDir_;
  size_t next_ = 0;
  pc::Nanos now_ = 0;
  uint16_t buttons_ = 0;
};

}  // namespace host
