// The keyboard handler and its key tables, in scan code set 1.
#include "input/keyboard.h"

#include <string_view>

#include "input/interrupt_controller.h"

namespace input {

KeyboardState Keyboard;

namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kControlPort = 0x61;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kKeyboardVector = 9;
constexpr uint8_t kResetKeyboard = 0xFF;

// Length-prefixed, so that character c of a row is at [c].
constexpr std::string_view kKeyRows[] = {
    "",
    "\x0A" "QWERTYUIOP",
    "\x0A" "ASDFGHJKL;",
    "\x0A" "ZXCVBNM,./",
    "\x0A" "1234567890",
};
// Make code of column 1 of each row of RowKeys; row 5 is F1..F10.
constexpr uint8_t kRowStart[] = {0, 0x10, 0x1E, 0x2C, 0x02, 0x3B};
// (letter key, keypad key) by the keypad digit the pair stands for.
constexpr uint8_t kPairTable[10][3] = {
    {0, 0, 0},
    {0, 0x2C, 0x4F}, {0, 0x2D, 0x50}, {0, 0x2E, 0x51},
    {0, 0x1E, 0x4B}, {0, 0x1F, 0x4C}, {0, 0x20, 0x4D},
    {0, 0x10, 0x47}, {0, 0x11, 0x48}, {0, 0x12, 0x49},
};

constexpr uint8_t Break(uint8_t make) { return static_cast<uint8_t>(make | kBreakBit); }

// The keys with a flag of their own, tested one after the other; the
// first that matches ends the test.
void SingleKeys(KeyboardState& k, uint8_t code) {
  if (code >= 0x02 && code <= 0x0A) {
    k.LastKey = static_cast<uint8_t>(code + 47);  // the digit's character
  } else if (code == 0x39) {
    k.SpaceDown = 1;
    k.LastKey = ' ';
  } else if (code == 0x0C || code == 0x4A) {
    k.MinusDown = 1;
    k.LastKey = '-';
  } else if (code == 0x0D || code == 0x4E) {
    k.PlusDown = 1;
    k.LastKey = '+';
  } else if (code == Break(0x0D) || code == Break(0x4E)) {
    k.PlusDown = 0;
  } else if (code == Break(0x0C) || code == Break(0x4A)) {
    k.MinusDown = 0;
  } else if (code == 0x2A) {
    k.LeftShiftDown = 1;
  } else if (code == Break(0x2A)) {
    k.LeftShiftDown = 0;
  } else if (code == 0x36) {
    k.RightShiftDown = 1;
  } else if (code == Break(0x36)) {
    k.RightShiftDown = 0;
  } else if (code == Break(0x39)) {
    k.SpaceDown = 0;
  } else if (code == 0x01) {
    k.EscDown = 1;
  } else if (code == Break(0x01)) {
    k.EscDown = 0;
  } else if (code == 0x0E) {
    k.BackspaceDown = 1;
    k.LastKey = 8;
  } else if (code == Break(0x0E)) {
    k.BackspaceDown = 0;
  } else if (code == 0x1C) {
    k.EnterDown = 1;
    k.LastKey = 13;
  } else if (code == Break(0x1C)) {
    k.EnterDown = 0;
  }
}

}  // namespace

void KeyboardInterrupt() {
  pc::EnableInterrupts();
  KeyboardState& k = Keyboard;
  const uint8_t code = pc::In(kDataPort);
  k.LastKey = kNoKey;

  // Every entry is looked at: a letter of the pair block also has a row flag.
  for (size_t pair = 1; pair <= 9; ++pair) {
    for (size_t column = 1; column <= 2; ++column) {
      const uint8_t make = kPairTable[pair][column];
      if (code == make) {
        k.PairKeys[pair][column] = 1;
        k.LastKey = make;
      }
      if (code == Break(make)) k.PairKeys[pair][column] = 0;
    }
  }
  // After the pairs, so that a letter of the pair block leaves its character.
  for (size_t row = 1; row <= 5; ++row) {
    for (size_t column = 1; column <= 10; ++column) {
      const auto make = static_cast<uint8_t>(kRowStart[row] + column - 1);
      if (code == make) {
        k.RowKeys[row][column] = 1;
        k.LastKey = row <= 4 ? static_cast<uint8_t>(kKeyRows[row][column]) : make;
      }
      if (code == Break(make)) k.RowKeys[row][column] = 0;
    }
  }
  SingleKeys(k, code);

  // Tell the keyboard the byte was taken: a pulse on bit 7 of port 61h.
  const uint8_t control = pc::In(kControlPort);
  pc::Out(kControlPort, static_cast<uint8_t>(control | 0x80));
  pc::Out(kControlPort, control);

  pc::DisableInterrupts();
  pc::Out(kPicCommandPort, kEndOfInterrupt);
  pc::EnableInterrupts();
}

bool AnyKeyPressed() {
  const KeyboardState& k = Keyboard;
  return k.LastKey != kNoKey || k.SpaceDown != 0 || k.EnterDown != 0 || k.EscDown != 0 ||
         k.BackspaceDown != 0;
}

void InstallKeyboardInterrupt() {
  KeyboardState& k = Keyboard;
  if (k.NotInstalled != 1) return;
  k.SavedVector = pc::GetIntVec(kKeyboardVector);
  pc::SetIntVec(kKeyboardVector, &KeyboardInterrupt);
  k.NotInstalled = 0;
}

void KeyboardInit() {
  KeyboardState& k = Keyboard;
  k.SpaceDown = 0;
  k.EscDown = 0;
  k.EnterDown = 0;
  k.BackspaceDown = 0;
  k.LeftShiftDown = 0;
  k.RightShiftDown = 0;
  k.PlusDown = 0;
  k.MinusDown = 0;

  k.SavedExitProc = pc::ExitProc();
  k.NotInstalled = 1;
  pc::SetExitProc(&KeyboardExit);

  k.RowKeys = RowFlags{};
  k.PairKeys = PairFlags{};
  InstallKeyboardInterrupt();
  // The keyboard restarts and answers; the answers reach the handler as
  // ordinary bytes and leave LastKey at "none".
  pc::Out(kDataPort, kResetKeyboard);
}

void KeyboardExit() {
  KeyboardState& k = Keyboard;
  if (k.NotInstalled == 0) pc::SetIntVec(kKeyboardVector, k.SavedVector);
  k.NotInstalled = 1;
  pc::SetExitProc(k.SavedExitProc);
}

}  // namespace input
