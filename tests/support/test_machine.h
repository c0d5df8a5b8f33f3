// A fixture that gives each unit test a fresh machine on the null host
// (virtual time that passes only while the program waits, no input, no
// screen) and program-start module state.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/null/null_host.h"
#include "pc/machine.h"

namespace testing_support {

// The null host with every failed open written down, as a front end would
// report it to the reader.
class RecordingHost : public host::NullHost {
 public:
  uint16_t OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) override {
    const uint16_t code = NullHost::OpenFile(name, file);
    if (code != 0) failures.emplace_back(std::string(name), code);
    return code;
  }
  std::vector<std::pair<std::string, int>> failures;
};

class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  ~MachineTest() override;

  // Runs `body` as the program's body on the machine: the exit status.
  int RunProgram(const std::function<void()>& body) { return machine->Run(body); }
  // For tests of what the program makes of a state, not of how input comes:
  // the next input passes at once, as if the program had long since seen
  // the state before it.
  void ForgetSeenInput() { machine->inputGate.Reset(); }
  // The video module started with two pages, page 2 active: where drawing
  // and picture loading are tested.
  void OpenTwoPagesOnPage2();

  host::NullHost host;
  std::unique_ptr<pc::Machine> machine;
};

// The port writes of a machine, in order, from the moment it is made.
using PortWrites = std::vector<std::pair<uint16_t, uint8_t>>;
class PortLog {
 public:
  explicit PortLog(pc::Machine& machine) {
    machine.watchPorts = [this](uint16_t port, uint8_t value) { writes.emplace_back(port, value); };
  }
  // The non-specific ends of interrupt among them.
  size_t EndsOfInterrupt() const {
    return static_cast<size_t>(std::count(writes.begin(), writes.end(), std::pair<uint16_t, uint8_t>{0x20, 0x20}));
  }
  PortWrites writes;
};

// Every module's state as at program start.
void ResetModules();

}  // namespace testing_support
