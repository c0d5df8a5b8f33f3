// The magazine text writer: menu and article lines in the Mazovia code page.
#include "text/mag_text.h"

#include "text/font.h"
#include "text/mag_letters.h"
#include "video/video.h"

namespace text {

uint8_t MagAdvance(uint8_t code) { return kMagAdvance[code]; }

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
    x = static_cast<int16_t>(x + kMagAdvance[code]);
  }
}

}  // namespace text
