// What the reader sees: screen memory through the DAC, with the mouse
// driver's cursor drawn on top while it is shown.
#pragma once

#include <array>
#include <cstdint>

#include "host/dac_colour.h"
#include "pc/machine.h"

namespace host {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
using FramePixels = std::array<uint32_t, kFrameWidth * kFrameHeight>;  // 0xAARRGGBB

// Fills `out` with the frame; text modes show black, as a monitor would
// between the spells in mode 13h. Keeps the colours of the last DAC it saw
// until the next call (the hosts' one thread).
void RenderFrame(const pc::Machine& machine, FramePixels& out);

// The classic arrow, hot spot at its tip, over the pixel column x / 2, row y.
void DrawCursor(FramePixels& out, int driverX, int driverY);

// Everything a frame is made of, as it was when last taken: while none of it
// changes, the frame last made from it is still the right one, and a host
// that waits for the reader need not make it again for every retrace.
class FrameSource {
 public:
  bool Matches(const pc::Machine& machine) const;
  void Take(const pc::Machine& machine);

 private:
  bool taken_ = false;
  bool graphics_ = false;
  bool cursor_ = false;
  int cursorX_ = 0, cursorY_ = 0;
  pc::Vga::Dac dac_{};
  std::array<uint8_t, kFrameWidth * kFrameHeight> screen_{};
};

}  // namespace host
