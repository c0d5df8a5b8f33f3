// The stand-in PC: its devices, its clock, and the service points at which the
// host catches up (delivers input and timer interrupts, shows frames, sleeps).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/front_panel.h"
#include "pc/heap.h"
#include "pc/host.h"
#include "pc/input_gate.h"
#include "pc/keyboard_controller.h"
#include "pc/mouse_driver.h"
#include "pc/pc.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/vga.h"

namespace pc {

class Machine {
 public:
  explicit Machine(Host& host, size_t heapCapacity = Heap::kDefaultCapacity);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host() { return host_; }
  Vga vga;
  Pic pic;
  Pit pit;
  KeyboardController keyboard;
  MouseDriver mouse;
  Heap heap;
  Processor cpu;
  InputGate inputGate;
  std::array<Vector, 256> vectors{};
  ExitStep exitProc = nullptr;
  uint32_t biosTicks = 0;  // the BIOS time of day, 0040h:006Ch

  // A test's view of the bus: every port write is handed to it too. No
  // device keeps the order of writes, and the handlers are judged by it.
  std::function<void(uint16_t port, uint8_t value)> watchPorts;

  // The calls a front end makes, for the host's calls to hand over.
  FrontPanel& Panel() { return panel_; }
  const FrontPanel& Panel() const { return panel_; }

  Nanos Now() { return host_.Now(); }
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  void Intr(uint8_t number, Registers& regs);
  void DisableInterrupts() { interruptsEnabled_ = false; }
  void EnableInterrupts();
  bool InHandler() const { return handlerDepth_ > 0; }

  // A call into BIOS, DOS or a driver: the host catches up with input,
  // timer ticks and frames up to now.
  void Service();
  // A poll of input state: after a few polls that saw nothing new within one
  // frame, the machine sleeps until the next frame or the next input.
  void Poll();
  // Time passes until `deadline` on the PC's clock; interrupts and frames go on.
  void WaitUntil(Nanos deadline);

  // Ends the run at the next service point with `status` (a closed window, a
  // signal). Safe to call from a signal handler.
  void RequestStop(int status) { stopRequest_.store(status); }
  // Runs `program` as the program's body: catches its end, runs the exit
  // chain, has the host report a run-time error, and returns the exit
  // status. Each run starts with the machine's own bookkeeping fresh.
  int Run(const std::function<void()>& program);

  static constexpr int kFreePollsPerFrame = 16;

 private:
  uint64_t InputSerial() const { return keyboard.Changes() + mouse.Changes(); }
  void DeliverInterrupts();
  void SleepUntil(Nanos deadline, bool wakeOnInput, bool frames = true);
  Nanos NextDeadline(Nanos limit, bool frames);
  uint8_t ReadRetrace();

  Host& host_;
  FrontPanel panel_{*this};
  bool interruptsEnabled_ = true;
  bool delivering_ = false;
  int handlerDepth_ = 0;
  bool ending_ = false;
  std::atomic<int> stopRequest_{-1};
  int64_t lastFrame_ = -1;  // frame index last shown to the host
  // Poll bookkeeping.
  int64_t pollFrame_ = -1;
  uint64_t pollSerial_ = 0;
  int pollsSeen_ = 0;
  // Retrace reads: a read that sees what the previous one saw waits for the edge.
  bool retraceKnown_ = false;
  bool retraceLast_ = false;
  uint8_t port61_ = 0;
};

// The machine that the free functions of pc.h act on; with none, Current()
// throws std::logic_error.
Machine& Current();
void MakeCurrent(Machine* machine);

// The BIOS's own interrupt handlers, the ones found in vectors 8 and 9 at start.
void BiosTimerInterrupt();
void BiosKeyboardInterrupt();

}  // namespace pc
