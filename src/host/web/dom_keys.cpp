// KeyboardEvent.code names each place of a US keyboard; the usages are those
// of the USB keyboard page.
#include "host/web/dom_keys.h"

#include <array>
#include <utility>

namespace host {

namespace {

using Entry = std::pair<std::string_view, int>;

// Names that follow no simple sum are listed one by one. OSLeft and OSRight are second names for
// the MetaLeft and MetaRight places and share their usages, so a usage does not lead back to a
// single name.
constexpr std::array<Entry, 74> kNamed = {{
    {"Enter", 0x28},         {"Escape", 0x29},        {"Backspace", 0x2A},      {"Tab", 0x2B},
    {"Space", 0x2C},         {"Minus", 0x2D},         {"Equal", 0x2E},          {"BracketLeft", 0x2F},
    {"BracketRight", 0x30},  {"Backslash", 0x31},     {"IntlHash", 0x32},       {"Semicolon", 0x33},
    {"Quote", 0x34},         {"Backquote", 0x35},     {"Comma", 0x36},          {"Period", 0x37},
    {"Slash", 0x38},         {"CapsLock", 0x39},      {"F1", 0x3A},             {"F2", 0x3B},
    {"F3", 0x3C},            {"F4", 0x3D},            {"F5", 0x3E},             {"F6", 0x3F},
    {"F7", 0x40},            {"F8", 0x41},            {"F9", 0x42},             {"F10", 0x43},
    {"F11", 0x44},           {"F12", 0x45},           {"PrintScreen", 0x46},    {"ScrollLock", 0x47},
    {"Pause", 0x48},         {"Insert", 0x49},        {"Home", 0x4A},           {"PageUp", 0x4B},
    {"Delete", 0x4C},        {"End", 0x4D},           {"PageDown", 0x4E},       {"ArrowRight", 0x4F},
    {"ArrowLeft", 0x50},     {"ArrowDown", 0x51},     {"ArrowUp", 0x52},        {"NumLock", 0x53},
    {"NumpadDivide", 0x54},  {"NumpadMultiply", 0x55}, {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57},
    {"NumpadEnter", 0x58},   {"Numpad1", 0x59},       {"Numpad2", 0x5A},        {"Numpad3", 0x5B},
    {"Numpad4", 0x5C},       {"Numpad5", 0x5D},       {"Numpad6", 0x5E},        {"Numpad7", 0x5F},
    {"Numpad8", 0x60},       {"Numpad9", 0x61},       {"Numpad0", 0x62},        {"NumpadDecimal", 0x63},
    {"IntlBackslash", 0x64}, {"ContextMenu", 0x65},   {"ControlLeft", 0xE0},    {"ShiftLeft", 0xE1},
    {"AltLeft", 0xE2},       {"MetaLeft", 0xE3},      {"ControlRight", 0xE4},   {"ShiftRight", 0xE5},
    {"AltRight", 0xE6},      {"MetaRight", 0xE7},     {"OSLeft", 0xE3},         {"OSRight", 0xE7},
    {"Digit0", 0x27},        {"NumpadEqual", 0x67},
}};

}  // namespace

// Works out letters and the digits 1 to 9 by arithmetic and looks up the rest in the table. The
// match is exact and case-sensitive; the result is a USB usage, not a scan code, which
// KeyByUsbUsage deals with.
std::optional<int> UsageByDomCode(std::string_view code) {
  // "KeyA".."KeyZ" are usages 04h..1Dh, "Digit1".."Digit9" 1Eh..26h.
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    // "KeyC" gives 04h + 2 = 06h.
    return 0x04 + (code[3] - 'A');
  }
  // The length is tested first, so reading code[5] stays inside the name. "Digit0" fails the range
  // test and is found in the table, because its usage 27h comes after that of 9.
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '1' && code[5] <= '9') {
    // "Digit5" gives 1Eh + 4 = 22h.
    return 0x1E + (code[5] - '1');
  }
  for (const Entry& e : kNamed) {
    if (e.first == code) return e.second;
  }
  // An empty or unlisted name ends up here, and vorna_key then answers 0 without asking the host.
  return std::nullopt;
}

}  // namespace host
