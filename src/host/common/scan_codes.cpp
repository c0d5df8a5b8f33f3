// Keys by name and their scan code set 1 bytes.
#include "host/common/scan_codes.h"

#include <array>
#include <string>

namespace host {

namespace {

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

constexpr std::array<NamedKey, 44> kKeys = {{
    {"Esc", {0x01, false}},     {"Minus", {0x0C, false}},  {"Equals", {0x0D, false}},
    {"Backspace", {0x0E, false}}, {"Tab", {0x0F, false}},  {"Enter", {0x1C, false}},
    {"Ctrl", {0x1D, false}},    {"LShift", {0x2A, false}}, {"RShift", {0x36, false}},
    {"Alt", {0x38, false}},     {"Space", {0x39, false}},  {"KPMinus", {0x4A, false}},
    {"KPPlus", {0x4E, false}},  {"KP7", {0x47, false}},    {"KP8", {0x48, false}},
    {"KP9", {0x49, false}},     {"KP4", {0x4B, false}},    {"KP5", {0x4C, false}},
    {"KP6", {0x4D, false}},     {"KP1", {0x4F, false}},    {"KP2", {0x50, false}},
    {"KP3", {0x51, false}},     {"KP0", {0x52, false}},    {"Home", {0x47, true}},
    {"Up", {0x48, true}},       {"PgUp", {0x49, true}},    {"Left", {0x4B, true}},
    {"Right", {0x4D, true}},    {"End", {0x4F, true}},     {"Down", {0x50, true}},
    {"PgDn", {0x51, true}},     {"Ins", {0x52, true}},     {"Del", {0x53, true}},
    {"F1", {0x3B, false}},      {"F2", {0x3C, false}},     {"F3", {0x3D, false}},
    {"F4", {0x3E, false}},      {"F5", {0x3F, false}},     {"F6", {0x40, false}},
    {"F7", {0x41, false}},      {"F8", {0x42, false}},     {"F9", {0x43, false}},
    {"F10", {0x44, false}},     {"0", {0x0B, false}},
}};

// Letters and digits by their place on the keyboard's rows.
constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr uint8_t kRowStart[] = {0x10, 0x1E, 0x2C};

// Scan code set 1 by USB usage, from usage 04h (A) on; 0 where the PC
// keyboard has no such key. Extended (grey) keys are marked E.
constexpr uint8_t E = 0x80;
constexpr uint8_t kByUsage[] = {
    // 04h A..Z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1Eh 1..9, 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // 28h Enter, Esc, Backspace, Tab, Space, - = [ ] \, the ISO #, ; ' ` , . /
    0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28,
    0x29, 0x33, 0x34, 0x35,
    // 39h Caps Lock, F1..F12
    0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,
    // 46h Print Screen, Scroll Lock, Pause (no break code: left out)
    E | 0x37, 0x46, 0,
    // 49h Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
    E | 0x52, E | 0x47, E | 0x49, E | 0x53, E | 0x4F, E | 0x51, E | 0x4D, E | 0x4B, E | 0x50,
    E | 0x48,
    // 53h Num Lock, keypad / * - + Enter 1..9 0 .
    0x45, E | 0x35, 0x37, 0x4A, 0x4E, E | 0x1C, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
    0x48, 0x49, 0x52, 0x53,
    // 64h the ISO key beside left Shift, Menu
    0x56, E | 0x5D,
};
static_assert(sizeof kByUsage == 0x66 - 0x04, "one entry for each usage from 04h to 65h");
// E0h..E7h: left Ctrl, Shift, Alt, Windows; right Ctrl, Shift, Alt, Windows.
constexpr uint8_t kModifiers[] = {0x1D, 0x2A, 0x38, E | 0x5B, E | 0x1D, 0x36, E | 0x38, E | 0x5C};

}  // namespace

std::optional<KeyCode> KeyByUsbUsage(int usage) {
  uint8_t code = 0;
  constexpr int kFirst = 0x04;
  constexpr int kCount = static_cast<int>(sizeof kByUsage);
  if (usage >= kFirst && usage < kFirst + kCount) code = kByUsage[usage - kFirst];
  if (usage >= 0xE0 && usage <= 0xE7) code = kModifiers[usage - 0xE0];
  if (code == 0) return std::nullopt;
  return KeyCode{static_cast<uint8_t>(code & 0x7F), (code & E) != 0};
}

std::optional<KeyCode> KeyByName(std::string_view name) {
  for (const NamedKey& key : kKeys) {
    if (key.name == name) return key.code;
  }
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= '1' && c <= '9') return KeyCode{static_cast<uint8_t>(0x02 + (c - '1')), false};
    for (size_t row = 0; row < 3; ++row) {
      const size_t at = kRows[row].find(c);
      if (at != std::string_view::npos) {
        return KeyCode{static_cast<uint8_t>(kRowStart[row] + at), false};
      }
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> MakeBytes(KeyCode key) {
  if (key.extended) return {0xE0, key.make};
  return {key.make};
}

std::vector<uint8_t> BreakBytes(KeyCode key) {
  const auto brk = static_cast<uint8_t>(key.make | 0x80);
  if (key.extended) return {0xE0, brk};
  return {brk};
}

std::vector<uint8_t> HeldKeys::Pass(int usage, bool down) {
  const auto code = KeyByUsbUsage(usage);
  if (!code || usage < 0 || usage >= kUsages) return {};
  bool& held = held_[static_cast<size_t>(usage)];
  if (down) {
    held = true;
    return MakeBytes(*code);
  }
  if (!held) return {};
  held = false;
  return BreakBytes(*code);
}

std::vector<uint8_t> HeldKeys::ReleaseAll() {
  std::vector<uint8_t> bytes;
  for (int usage = 0; usage < kUsages; ++usage) {
    if (!held_[static_cast<size_t>(usage)]) continue;
    held_[static_cast<size_t>(usage)] = false;
    if (const auto code = KeyByUsbUsage(usage)) {
      for (uint8_t b : BreakBytes(*code)) bytes.push_back(b);
    }
  }
  return bytes;
}

}  // namespace host
