// A machine for unit tests.
#include "tests/support/test_machine.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "video/video.h"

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
}

MachineTest::MachineTest() : machine(std::make_unique<pc::Machine>(host)) {
  pc::MakeCurrent(machine.get());
  ResetModules();
}

MachineTest::~MachineTest() { pc::MakeCurrent(nullptr); }

}  // namespace testing_support
