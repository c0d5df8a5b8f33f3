// Keys by name and their bytes in scan code set 1, as the keyboard sends them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

struct KeyCode {
  uint8_t make;   // the make code; the break code is make + 80h
  bool extended;  // a grey key: E0h comes before each of its bytes
};

// The keys a replay script can name (Esc, Enter, A..Z, F1..F10, KP0..KP9, ...).
std::optional<KeyCode> KeyByName(std::string_view name);

// The key at a physical place of the keyboard, named by its USB HID usage
// (page 7, the numbering SDL's scancodes use): the same place gives the same
// bytes whatever layout the desktop has. Keys the PC keyboard lacks give none.
std::optional<KeyCode> KeyByUsbUsage(int usage);

// The bytes the keyboard sends when the key goes down or comes up.
std::vector<uint8_t> MakeBytes(KeyCode key);
std::vector<uint8_t> BreakBytes(KeyCode key);

}  // namespace host
