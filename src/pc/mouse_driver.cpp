// The mouse driver.
#include "pc/mouse_driver.h"

#include <algorithm>

namespace pc {

void MouseDriver::MoveTo(int x, int y) {
  x_ = static_cast<int16_t>(std::clamp(x, 0, static_cast<int>(kMaxX)));
  y_ = static_cast<int16_t>(std::clamp(y, 0, static_cast<int>(kMaxY)));
}

void MouseDriver::Call(Registers& regs) {
  switch (regs.ax) {
    case 1:  // show cursor: the counter rises to its top value, 0, and no further
      if (counter_ < 0) ++counter_;
      break;
    case 2:  // hide cursor
      --counter_;
      break;
    case 3:  // position and buttons
      regs.bx = buttons_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      break;
    case 4:  // set position
      MoveTo(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
      ++programMoves;
      break;
    default:
      break;  // functions the system never asks for leave the registers alone
  }
}

}  // namespace pc
