// The magazine text writer: menu and article lines in the Mazovia code page.
#include "text/mag_text.h"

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

}  // namespace

uint8_t MagAdvance(uint8_t code) {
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

void DrawMagChar(uint8_t code, int16_t x, int16_t y) {
  for (const ComposedLetter& letter : kComposedLetters) {
    if (letter.code != code) continue;
    video::PutPixel(static_cast<int16_t>(x + letter.dx), static_cast<int16_t>(y + letter.dy), kMagTextColour);
    DrawGlyph(x, y, letter.base, kMagTextColour);
    break;
  }
  if (code == kBulletCode) {
    video::FillBox(x, y, static_cast<int16_t>(x + 4), static_cast<int16_t>(y + 4), kBulletColour);
    return;
  }
  // Draws ordinary characters; the composed codes have no glyph of their own.
  DrawGlyph(x, y, code, kMagTextColour);
}

void DrawMagText(int16_t x, int16_t y, std::string_view line) {
  for (const char ch : line) {
    const auto code = static_cast<uint8_t>(ch);
    DrawMagChar(code, x, y);
    x = static_cast<int16_t>(x + MagAdvance(code));
  }
}

}  // namespace text
