// A machine for unit tests.
#include "tests/support/test_machine.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/dos_file.h"
#include "shell/shell_state.h"
#include "text/font.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/wave.h"

namespace testing_support {

void TestHost::Sleep(pc::Machine&, pc::Nanos deadline) {
  if (deadline > limit) {
    now = limit;
    throw pc::ProgramEnd{124, 0};
  }
  now = std::max(now, deadline);
}

void ResetModules() {
  video::Video = video::VideoState{};
  input::Mouse = input::MouseState{};
  input::Keyboard = input::KeyboardState{};
  input::Timer = input::TimerState{};
  text::Font = text::FontState{};
  video::Pcx = video::PcxState{};
  shell::Shell = shell::ShellState{};
  pc::DosFiles = pc::DosFileState{};
  video::Wave = video::WaveState{};
}

MachineTest::MachineTest() : machine(std::make_unique<pc::Machine>(host)) {
  pc::MakeCurrent(machine.get());
  ResetModules();
}

MachineTest::~MachineTest() { pc::MakeCurrent(nullptr); }

}  // namespace testing_support
