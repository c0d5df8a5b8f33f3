// A machine for unit tests.
#include "tests/support/test_machine.h"

#include "video/video.h"

namespace testing_support {

void TestHost::Sleep(pc::Machine&, pc::Nanos deadline) {
  if (deadline > limit) {
    now = limit;
    throw pc::ProgramEnd{124, 0};
  }
  now = std::max(now, deadline);
}

void ResetModules() { video::Video = video::VideoState{}; }

MachineTest::MachineTest() : machine(std::make_unique<pc::Machine>(host)) {
  pc::MakeCurrent(machine.get());
  ResetModules();
}

MachineTest::~MachineTest() { pc::MakeCurrent(nullptr); }

}  // namespace testing_support
