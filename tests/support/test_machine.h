// A machine for unit tests: virtual time that passes only while the program
// waits, with no input and no screen, and a fixture that gives each test a
// fresh machine and program-start module state.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pc/machine.h"

namespace testing_support {

class TestHost : public pc::Host {
 public:
  pc::Nanos Now() override { return now; }
  void Pump(pc::Machine& machine) override {
    if (onPump) onPump(machine);
  }
  void Sleep(pc::Machine&, pc::Nanos deadline) override;
  void Frame(pc::Machine&) override { ++frames; }

  pc::Nanos now = 0;
  // A program that waits longer than this has hung: the run ends with status 124.
  pc::Nanos limit = 600 * pc::kSecond;
  int frames = 0;
  std::function<void(pc::Machine&)> onPump;
};

class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  ~MachineTest() override;

  // Runs `body` as the program's body on the machine: the exit status.
  int RunProgram(const std::function<void()>& body) { return machine->Run(body); }

  TestHost host;
  std::unique_ptr<pc::Machine> machine;
};

// Every module's state as at program start.
void ResetModules();

}  // namespace testing_support
