// Keys by name and their bytes in scan code set 1, as the keyboard sends them.
#pragma once

#include <array>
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

// The keys a host has passed to the program as down, by USB usage: a key's
// release goes out only after its press did, and all of them can be let go
// at once (the window or the page lost the keyboard).
class HeldKeys {
 public:
  // The bytes of a key event; none for a key the PC keyboard lacks, or for a
  // release whose press went down before the host had the keyboard. A
  // repeat sends the make code again, as the keyboard does.
  std::vector<uint8_t> Pass(int usage, bool down);
  // The break codes of every key held, and nothing held after.
  std::vector<uint8_t> ReleaseAll();
  bool Held(int usage) const { return usage >= 0 && usage < kUsages && held_[static_cast<size_t>(usage)]; }

 private:
  static constexpr int kUsages = 512;
  std::array<bool, kUsages> held_{};
};

}  // namespace host
