// The keyboard: an interrupt handler of its own on vector 9 that keeps a flag
// per key of interest and the code of the key pressed last.
#pragma once

#include <array>
#include <cstdint>

#include "pc/pc.h"

namespace input {

// Tables indexed from 1, as the keys are numbered; entry 0 is spare.
using PairFlags = std::array<std::array<uint8_t, 3>, 10>;  // [pair 1..9][column 1..2]
using RowFlags = std::array<std::array<uint8_t, 11>, 6>;   // [row 1..5][column 1..10]

constexpr uint8_t kNoKey = 1;  // LastKey when the latest byte was no key of the tables

struct KeyboardState {
  uint8_t LastKey = 0;
  PairFlags PairKeys{};      // [k][1] letter key, [k][2] keypad key where keypad k lies
  uint8_t NotInstalled = 0;  // 1 while vector 9 holds the previous handler
  uint8_t PlusDown = 0;      // = or keypad +
  uint8_t MinusDown = 0;     // - or keypad -
  uint8_t LeftShiftDown = 0;
  uint8_t RightShiftDown = 0;
  uint8_t SpaceDown = 0;
  uint8_t BackspaceDown = 0;
  uint8_t EscDown = 0;
  uint8_t EnterDown = 0;
  RowFlags RowKeys{};  // Q..P, A..;, Z../, 1..0, F1..F10
  pc::Vector SavedVector = nullptr;
  pc::ExitStep SavedExitProc = nullptr;
};

// The module's state; `Keyboard = KeyboardState{}` is the program-start state.
extern KeyboardState Keyboard;

// The handler on vector 9: one call per byte from the keyboard.
void KeyboardInterrupt();
// True while a key of the tables was the latest byte, or Space, Enter, Esc
// or Backspace is down. Reads only.
bool AnyKeyPressed();
// Start-up step: clears the flags, links the exit step, installs the
// handler and restarts the keyboard.
void KeyboardInit();
// Exit step: gives vector 9 back.
void KeyboardExit();
// Puts the handler in vector 9 unless it is there already.
void InstallKeyboardInterrupt();

}  // namespace input
