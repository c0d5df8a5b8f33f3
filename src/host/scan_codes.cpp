// Keys by name and their scan code set 1 bytes.
#include "host/scan_codes.h"

#include <array>
#include <string>

namespace host {

namespace {

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

// Keypad and grey keys share make codes and differ only in the flag: KP7 and Home are both 47h,
// but Home is extended. The digit 0 is listed here because its code follows that of 9, outside the
// sum used for 1 to 9.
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
// The make code of each row's first letter; the codes run on from there without a gap.
constexpr uint8_t kRowStart[] = {0x10, 0x1E, 0x2C};

}  // namespace

// Names must match exactly, capitals included: "a" or an empty name finds nothing.
std::optional<KeyCode> KeyByName(std::string_view name) {
  for (const NamedKey& key : kKeys) {
    if (key.name == name) return key.code;
  }
  if (name.size() == 1) {
    const char c = name[0];
    // The digits 1 to 9 run from 02h, so "5" gives 02h + 4 = 06h.
    if (c >= '1' && c <= '9') return KeyCode{static_cast<uint8_t>(0x02 + (c - '1')), false};
    for (size_t row = 0; row < 3; ++row) {
      const size_t at = kRows[row].find(c);
      if (at != std::string_view::npos) {
        // "S" is at index 1 of the second row, so it gives 1Eh + 1 = 1Fh.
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
  // The make codes here are below 80h, so setting the top bit is the same as adding 80h: Enter's
  // 1Ch becomes 9Ch.
  const auto brk = static_cast<uint8_t>(key.make | 0x80);
  // The prefix is sent on release too: Up goes down as E0h 48h and comes up as E0h C8h.
  if (key.extended) return {0xE0, brk};
  return {brk};
}

}  // namespace host
