// Window keys by physical place: USB usages (SDL's scancodes) to the bytes
// of scan code set 1.
#include <gtest/gtest.h>

#include <vector>

#include "host/common/scan_codes.h"

namespace {

// Checks that a key's physical place, given as a USB usage, turns into the right set 1 bytes.
// KeyByUsbUsage yields an optional key code, and MakeBytes and BreakBytes turn that code into what
// the keyboard sends on press and release. KeyByName must lead to the same bytes for the keys that
// scripts call by name. HeldKeys builds on the mapping and adds state: it remembers which usages
// are down, so what Pass returns depends on the calls before it.
TEST(UsbUsageTest, PlacesOfTheKeyboardGiveTheirSetOneBytes) {
  const struct {
    const char* key;
    int usage;
    // In each row the break bytes are the make bytes with bit 7 set in the last one, 0x1E giving
    // 0x9E. An E0 prefix stays as it is, so Right goes from E0 4D to E0 CD.
    std::vector<uint8_t> make, brk;
  } cases[] = {
      {"A", 0x04, {0x1E}, {0x9E}},           {"Q", 0x14, {0x10}, {0x90}},
      {"Z", 0x1D, {0x2C}, {0xAC}},           {"M", 0x10, {0x32}, {0xB2}},
      {"1", 0x1E, {0x02}, {0x82}},           {"0", 0x27, {0x0B}, {0x8B}},
      {"Enter", 0x28, {0x1C}, {0x9C}},       {"Esc", 0x29, {0x01}, {0x81}},
      {"Backspace", 0x2A, {0x0E}, {0x8E}},   {"Space", 0x2C, {0x39}, {0xB9}},
      {"-", 0x2D, {0x0C}, {0x8C}},           {"=", 0x2E, {0x0D}, {0x8D}},
      {";", 0x33, {0x27}, {0xA7}},           {"/", 0x38, {0x35}, {0xB5}},
      {"F1", 0x3A, {0x3B}, {0xBB}},          {"F10", 0x43, {0x44}, {0xC4}},
      {"F12", 0x45, {0x58}, {0xD8}},         {"Right", 0x4F, {0xE0, 0x4D}, {0xE0, 0xCD}},
      {"Left", 0x50, {0xE0, 0x4B}, {0xE0, 0xCB}}, {"Down", 0x51, {0xE0, 0x50}, {0xE0, 0xD0}},
      {"Up", 0x52, {0xE0, 0x48}, {0xE0, 0xC8}},   {"Home", 0x4A, {0xE0, 0x47}, {0xE0, 0xC7}},
      {"Delete", 0x4C, {0xE0, 0x53}, {0xE0, 0xD3}}, {"keypad /", 0x54, {0xE0, 0x35}, {0xE0, 0xB5}},
      {"keypad -", 0x56, {0x4A}, {0xCA}},    {"keypad +", 0x57, {0x4E}, {0xCE}},
      {"keypad Enter", 0x58, {0xE0, 0x1C}, {0xE0, 0x9C}}, {"keypad 1", 0x59, {0x4F}, {0xCF}},
      {"keypad 4", 0x5C, {0x4B}, {0xCB}},    {"keypad 8", 0x60, {0x48}, {0xC8}},
      {"keypad 0", 0x62, {0x52}, {0xD2}},    {"keypad .", 0x63, {0x53}, {0xD3}},
      {"ISO \\", 0x64, {0x56}, {0xD6}},      {"left Ctrl", 0xE0, {0x1D}, {0x9D}},
      {"left Shift", 0xE1, {0x2A}, {0xAA}},  {"left Alt", 0xE2, {0x38}, {0xB8}},
      {"right Ctrl", 0xE4, {0xE0, 0x1D}, {0xE0, 0x9D}}, {"right Shift", 0xE5, {0x36}, {0xB6}},
      {"right Alt", 0xE6, {0xE0, 0x38}, {0xE0, 0xB8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto code = host::KeyByUsbUsage(c.usage);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(host::MakeBytes(*code), c.make);
    EXPECT_EQ(host::BreakBytes(*code), c.brk);
  }
}

TEST(UsbUsageTest, UsagesThePcKeyboardLacksGiveNoBytes) {
  // The list takes in a negative number and values far above one byte, so the lookup has to check
  // its range. 0xDF and 0xE8 sit just outside the modifier block E0 to E7.
  for (int usage : {-1, 0, 1, 3, 0x48, 0x66, 0x68, 0x7F, 0xDF, 0xE8, 0xFF, 511, 1 << 20}) {
    EXPECT_FALSE(host::KeyByUsbUsage(usage).has_value()) << usage;
  }
}

TEST(UsbUsageTest, NamedKeysOfTheScriptsAgreeWithTheirPlaces) {
  const struct {
    const char* name;
    int usage;
  } cases[] = {{"Esc", 0x29}, {"Left", 0x50}, {"KP4", 0x5C}, {"Equals", 0x2E}, {"KPPlus", 0x57},
               {"LShift", 0xE1}, {"Ctrl", 0xE0}, {"PgDn", 0x4E}, {"Ins", 0x49}, {"W", 0x1A}};
  for (const auto& c : cases) {
    const auto named = host::KeyByName(c.name);
    const auto placed = host::KeyByUsbUsage(c.usage);
    ASSERT_TRUE(named && placed) << c.name;
    // The bytes are compared rather than the codes, since the bytes are what both routes must
    // agree on.
    EXPECT_EQ(host::MakeBytes(*named), host::MakeBytes(*placed)) << c.name;
  }
}

TEST(HeldKeysTest, AReleaseGoesOutOnlyAfterItsPressAndAllCanBeLetGo) {
  // In hex these are 0x04, 0x4F, 0x50 and 0x68: A, Right and Left from the first table, and a
  // usage from the list that gives no bytes.
  constexpr int kA = 4, kRight = 79, kLeft = 80, kF13 = 104;
  host::HeldKeys held;
  using Bytes = std::vector<uint8_t>;
  EXPECT_EQ(held.Pass(kA, false), Bytes{}) << "down before the host had the keyboard";
  EXPECT_EQ(held.Pass(kF13, true), Bytes{}) << "a key the PC lacks";
  EXPECT_FALSE(held.Held(kF13));
  EXPECT_EQ(held.Pass(kA, true), (Bytes{0x1E}));
  // A repeat sends the make byte again but does not count as a second press: one release ends it,
  // and the next release gives nothing.
  EXPECT_EQ(held.Pass(kA, true), (Bytes{0x1E})) << "a repeat";
  EXPECT_EQ(held.Pass(kA, false), (Bytes{0x9E}));
  EXPECT_EQ(held.Pass(kA, false), Bytes{});
  EXPECT_EQ(held.Pass(kRight, true), (Bytes{0xE0, 0x4D}));
  EXPECT_EQ(held.Pass(kLeft, true), (Bytes{0xE0, 0x4B}));
  EXPECT_TRUE(held.Held(kRight));
  // Right comes before Left here both by usage number and by order of pressing, so this line does
  // not settle which of the two orders ReleaseAll follows.
  EXPECT_EQ(held.ReleaseAll(), (Bytes{0xE0, 0xCD, 0xE0, 0xCB}));
  EXPECT_FALSE(held.Held(kRight));
  EXPECT_EQ(held.ReleaseAll(), Bytes{});
  EXPECT_FALSE(held.Held(-1));
  EXPECT_FALSE(held.Held(4096));
}

}  // namespace
