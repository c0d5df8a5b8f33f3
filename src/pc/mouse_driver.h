// A resident mouse driver answering interrupt 33h functions 1 to 4, with the
// position in mode 13h units (x 0..639, y 0..199) and the show/hide counter.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc {

class MouseDriver {
 public:
  static constexpr int16_t kMaxX = 639;
  static constexpr int16_t kMaxY = 199;

  void Call(Registers& regs);  // interrupt 33h

  // From the host: where the pointer is and which buttons are held
  // (bit 0 left, 1 right, 2 middle). Positions are clamped to the range.
  void MoveTo(int x, int y);
  void SetButtons(uint16_t mask) { buttons_ = static_cast<uint16_t>(mask & 7u); }

  int16_t X() const { return x_; }
  int16_t Y() const { return y_; }
  uint16_t Buttons() const { return buttons_; }
  bool CursorVisible() const { return counter_ == 0; }
  int Counter() const { return counter_; }
  // Bumped whenever the program itself moves the cursor (function 4), so a
  // host can move the reader's pointer along.
  uint64_t programMoves = 0;

 private:
  int16_t x_ = 0, y_ = 0;
  uint16_t buttons_ = 0;
  int counter_ = -1;  // hidden, as after a driver reset
};

}  // namespace pc
