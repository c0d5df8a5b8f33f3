/*
 * Makes a fresh machine the current one before module state is reset, and detaches it again before
 * the fixture's members are destroyed.
 */
#include "tests/support/test_machine.h"

#include "shell/main_program.h"
#include "video/video.h"

namespace testing_support {

void ResetModules() { shell::ResetModules(); }

void MachineTest::OpenTwoPagesOnPage2() {
  RunProgram([] {
    video::VideoInit();
    video::OpenVideo(2);
    video::SetActivePage(2);
  });
}

MachineTest::MachineTest() : machine(std::make_unique<pc::Machine>(host)) {
  pc::MakeCurrent(machine.get());
  ResetModules();
}

MachineTest::~MachineTest() { pc::MakeCurrent(nullptr); }

}  // namespace testing_support
