// What the reader sees: screen memory through the DAC, with the mouse
// driver's cursor drawn on top while it is shown.
#pragma once

#include <array>
#include <cstdint>

#include "host/common/dac_colour.h"
#include "pc/front_panel.h"

namespace host {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
using FramePixels = std::array<uint32_t, kFrameWidth * kFrameHeight>;  // 0xAARRGGBB

// Fills `out` with the frame; text modes show black, as a monitor would
// between the spells in mode 13h. Keeps the colours of the last DAC it saw
// until the next call (the hosts' one thread).
void RenderFrame(const pc::FrontPanel& panel, FramePixels& out);

// The classic arrow, hot spot at its tip, over the pixel column x / 2, row y.
void DrawCursor(FramePixels& out, int driverX, int driverY);

// Everything a frame is made of, as it was when last taken: while none of it
// changes, the frame last made from it is still the right one, and a host
// that waits for the reader need not make it again for every retrace.
class FrameSource {
 public:
  bool Matches(const pc::FrontPanel& panel) const;
  void Take(const pc::FrontPanel& panel);

 private:
  bool taken_ = false;
  bool graphics_ = false;
  bool cursor_ = false;
  int cursorX_ = 0, cursorY_ = 0;
  pc::Colours dac_{};
  std::array<uint8_t, kFrameWidth * kFrameHeight> screen_{};
};

// The frame a host last showed, and what it was made of. At a retrace the
// frame is made again only when something it is made of changed, and shown
// only when it came out different.
class FrameCache {
 public:
  // True when there is a frame to show (`Shown()`): a new one, or, with
  // `force`, the same one again (a window that was resized or exposed).
  bool Update(const pc::FrontPanel& panel, bool force = false);
  // Whether the frame last shown is still the right one.
  bool Current(const pc::FrontPanel& panel) const { return valid_ && source_.Matches(panel); }
  const FramePixels& Shown() const { return shown_; }
  // A new run: the next Update makes a frame, whatever the screen shows.
  void Forget() { *this = FrameCache{}; }

 private:
  FrameSource source_;
  FramePixels pixels_{};
  FramePixels shown_{};
  bool valid_ = false;
};

}  // namespace host
