// What a front end may touch of the stand-in PC: keys and the pointer in;
// screen memory, the colours and the cursor out; the clock; a request to
// stop; and the switch that runs a program on it. The devices themselves
// stay inside the machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "pc/clock.h"

namespace pc {

class Host;
class Machine;

// The DAC's 256 registers, red, green and blue of 0..63 each.
using Colours = std::array<uint8_t, 768>;

// The mouse driver's cursor: where it is in driver units (x 0..639, y 0..199)
// and whether the driver shows it.
struct Cursor {
  static constexpr int16_t kMaxX = 639;
  static constexpr int16_t kMaxY = 199;
  bool visible = false;
  int16_t x = 0, y = 0;
};

class FrontPanel {
 public:
  explicit FrontPanel(Machine& machine) : machine_(machine) {}

  // In. A byte of scan code set 1 from the keyboard; the pointer at (x, y) in
  // driver units, clamped to the range; the buttons held (bit 0 left, 1 right,
  // 2 middle). Each takes its turn through the machine's input gate.
  void Key(uint8_t scanByte);
  void PointerTo(int x, int y);
  void Buttons(uint16_t mask);

  // Out. Screen memory is mode 13h's 320 x 200 bytes, meaningful while the
  // machine is in that mode.
  bool GraphicsMode() const;
  const uint8_t* Screen() const;
  const Colours& Dac() const;
  Cursor Pointer() const;
  // Counts the program's own moves of the cursor, so that a front end can
  // bring the reader's pointer along.
  uint64_t ProgramMoves() const;

  Nanos Now() const;
  // Ends the run at the next service point with `status` (a closed window, a
  // signal). Safe to call from a signal handler.
  void RequestStop(int status);

 private:
  Machine& machine_;
};

// The memory DOS leaves the program, unless a front end asks for another size.
constexpr size_t kDefaultHeapCapacity = 550 * 1024;

// The machine as a front end holds it: made on its host, switched on with a
// program, reached through its front panel.
class Computer {
 public:
  explicit Computer(Host& host, size_t heapCapacity = kDefaultHeapCapacity);
  ~Computer();
  Computer(const Computer&) = delete;
  Computer& operator=(const Computer&) = delete;

  FrontPanel& Panel();
  // Runs `program` to its end, the exit chain included; returns the exit status.
  int Run(const std::function<void()>& program);

 private:
  std::unique_ptr<Machine> machine_;
};

}  // namespace pc
