// The magazine's letters: the Polish letters of the Mazovia code page, the
// eight the text writer composes from a Latin glyph and an accent pixel, and
// the writer's pen advances. The writer, the content compiler and the font
// sheet all read these tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace text {

// A Polish letter and its Mazovia byte.
struct PolishLetter {
  char32_t unicode;
  uint8_t code;
};

constexpr std::array<PolishLetter, 18> kPolishLetters = {{
    {U'ą', 0x86}, {U'ć', 0x8D}, {U'ę', 0x91}, {U'ł', 0x92}, {U'ń', 0xA4}, {U'ó', 0xA2},
    {U'ś', 0x9E}, {U'ź', 0xA6}, {U'ż', 0xA7}, {U'Ą', 0x8F}, {U'Ć', 0x95}, {U'Ę', 0x90},
    {U'Ł', 0x9C}, {U'Ń', 0xA5}, {U'Ó', 0xA3}, {U'Ś', 0x98}, {U'Ź', 0xA0}, {U'Ż', 0xA1},
}};

// A lower-case Polish letter drawn as its Latin base plus one accent pixel,
// placed relative to the character's origin.
struct ComposedLetter {
  uint8_t code;
  uint8_t base;
  int8_t dx;
  int8_t dy;
};

constexpr ComposedLetter kComposedLetters[] = {
    {0x86, 'a', 3, 5},  // ą: tail below, right of the letter
    {0x8D, 'c', 2, 0},  // ć: acute
    {0x91, 'e', 2, 5},  // ę: tail below
    {0x92, 'l', 1, 2},  // ł: stroke beside the stem
    {0x9E, 's', 2, 0},  // ś: acute
    {0xA2, 'o', 2, 0},  // ó: acute
    {0xA4, 'n', 2, 0},  // ń: acute
    {0xA7, 'z', 1, 0},  // ż: dot
};

// Which composed letter each code is: its place in the table plus one, 0 for none.
constexpr std::array<uint8_t, 256> kComposedIndex = [] {
  std::array<uint8_t, 256> index{};
  for (size_t i = std::size(kComposedLetters); i-- > 0;) {
    index[kComposedLetters[i].code] = static_cast<uint8_t>(i + 1);
  }
  return index;
}();

constexpr uint8_t AdvanceOf(uint8_t code) {
  switch (code) {
    case 'W':
    case 'm':
    case 'M':
    case 0xA4:  // ń
    case 'w':
      return 6;
    case 'i':
    case 'I':
    case '1':
      return 2;
    case 'z':
      return 3;
    case 'n':
    case 'N':
      return 5;
    default:
      return 4;
  }
}

// Pixels the pen moves after each code of a magazine line. Looked up once per
// character of every line: a table, not a chain of tests.
constexpr std::array<uint8_t, 256> kMagAdvance = [] {
  std::array<uint8_t, 256> advance{};
  for (size_t code = 0; code < advance.size(); ++code) advance[code] = AdvanceOf(static_cast<uint8_t>(code));
  return advance;
}();

}  // namespace text
