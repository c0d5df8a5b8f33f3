// The mouse module: each operation is one driver call made at once.
#include "input/mouse.h"

namespace input {

MouseState Mouse;

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;

void CallDriver(uint16_t function) {
  Mouse.Regs.ax = function;
  pc::Intr(kMouseInterrupt, Mouse.Regs);
}

}  // namespace

void MouseShow() { CallDriver(1); }

void MouseHide() { CallDriver(2); }

void MouseRead(int16_t& x, int16_t& y) {
  CallDriver(3);
  x = static_cast<int16_t>(Mouse.Regs.cx);
  y = static_cast<int16_t>(Mouse.Regs.dx);
}

void MouseMoveTo(int16_t x, int16_t y) {
  Mouse.Regs.cx = static_cast<uint16_t>(x);
  Mouse.Regs.dx = static_cast<uint16_t>(y);
  CallDriver(4);
}

bool MouseButtonDown(int16_t button) {
  CallDriver(3);
  // BX has sixteen bits: a button number outside 1..16 names none of them.
  if (button < 1 || button > 16) return false;
  const auto mask = static_cast<uint16_t>(1u << (button - 1));
  return (Mouse.Regs.bx & mask) != 0;
}

}  // namespace input
