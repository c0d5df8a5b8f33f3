// The magazine text writer: menu and article lines in the Mazovia code page.
#include "text/mag_text.h"

#include <array>

#include "text/font.h"
#include "video/video.h"

namespace text {

namespace {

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

// Looked up once per character of every line: a table, not a chain of tests.
constexpr std::array<uint8_t, 256> kAdvance = [] {
  std::array<uint8_t, 256> advance{};
  for (size_t code = 0; code < advance.size(); ++code) advance[code] = AdvanceOf(static_cast<uint8_t>(code));
  return advance;
}();

}  // namespace

uint8_t MagAdvance(uint8_t code) { return kAdvance[code]; }

namespace {

// A composed letter: its accent pixel, its Latin base, and then its own
// glyph, which the built-in font leaves empty. Out of line, so that an
// ordinary character goes on to DrawGlyph with no registers to save.
[[gnu::noinline]] void DrawComposedLetter(const ComposedLetter& letter, int16_t x, int16_t y) {
  video::PutPixel(static_cast<int16_t>(x + letter.dx), static_cast<int16_t>(y + letter.dy), kMagTextColour);
  DrawGlyph(x, y, letter.base, kMagTextColour);
  DrawGlyph(x, y, letter.code, kMagTextColour);
}

}  // namespace

void DrawMagChar(uint8_t code, int16_t x, int16_t y) {
  // The bullet is no composed letter: each code takes one of three ways.
  static_assert(kComposedIndex[kBulletCode] == 0);
  if (const uint8_t composed = kComposedIndex[code]; composed != 0) {
    DrawComposedLetter(kComposedLetters[composed - 1u], x, y);
  } else if (code == kBulletCode) {
    video::FillBox(x, y, static_cast<int16_t>(x + 4), static_cast<int16_t>(y + 4), kBulletColour);
  } else {
    DrawGlyph(x, y, code, kMagTextColour);
  }
}

void DrawMagText(int16_t x, int16_t y, std::string_view line) {
  for (const char ch : line) {
    const auto code = static_cast<uint8_t>(ch);
    DrawMagChar(code, x, y);
    x = static_cast<int16_t>(x + kAdvance[code]);
  }
}

}  // namespace text
