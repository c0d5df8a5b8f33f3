// What the reader sees: screen memory through the DAC, with the mouse
// driver's cursor drawn on top while it is shown.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace host {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
using FramePixels = std::array<uint32_t, kFrameWidth * kFrameHeight>;  // 0xAARRGGBB

// The DAC's six bits widened to eight with full range: 63 becomes 255.
constexpr uint8_t Widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Fills `out` with the frame; text modes show black, as a monitor would
// between the spells in mode 13h.
void RenderFrame(const pc::Machine& machine, FramePixels& out);

// The classic arrow, hot spot at its tip, over the pixel column x / 2, row y.
void DrawCursor(FramePixels& out, int driverX, int driverY);

}  // namespace host
