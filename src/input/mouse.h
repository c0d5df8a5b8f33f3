// The mouse: five calls of the resident driver (interrupt 33h) over one
// register set that is kept from call to call.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace input {

struct MouseState {
  // AX, BX, CX, DX, BP, SI, DI, DS, ES, flags: what the last driver call left.
  pc::Registers Regs{};
};

// The module's state; `Mouse = MouseState{}` is the program-start state.
extern MouseState Mouse;

void MouseShow();                          // function 1: raise the show/hide counter
void MouseHide();                          // function 2: lower it
void MouseRead(int16_t& x, int16_t& y);    // function 3: position in driver units
void MouseMoveTo(int16_t x, int16_t y);    // function 4
bool MouseButtonDown(int16_t button);      // function 3: 1 left, 2 right, 3 middle

}  // namespace input
