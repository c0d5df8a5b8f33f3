// The bitmap font: loading a font block, its metrics, and drawing glyphs and
// strings in one colour onto the active video page.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace text {

// A font block: the character map (byte k - 1 holds the glyph number of
// code k), then 32 bytes per glyph, 16 big-endian rows with bit 15 leftmost.
constexpr int kCharMapSize = 255;
constexpr int kGlyphRows = 16;
constexpr int kGlyphBytes = 2 * kGlyphRows;

using GlyphRows = std::array<uint16_t, kGlyphRows>;

// Where a glyph's set pixels fall, relative to the (x, y) given to DrawGlyph.
// Worked out at load time so that drawing tests the page edges once per glyph.
struct InkBox {
  bool Inked = false;  // false: the glyph draws no pixel at all
  int16_t Left = 0;
  int16_t Right = 0;
  int16_t Top = 0;
  int16_t Bottom = 0;
  // Bytes painted per line by the glyph's masks: 4 or 8, the fewest that
  // hold its ink, so that neighbouring glyphs seldom share any; 0 when its
  // ink is wider than eight columns or taller than kMaskLines.
  uint8_t Span = 0;
};

// The lines that a glyph's masks cover: the built-in font's glyphs are five
// lines high, and a taller glyph is drawn bit by bit.
constexpr int kMaskLines = 5;

// A glyph's ink as byte masks, one per page line from its box's top, each
// over the eight bytes from its box's left (the lowest address first).
using InkMasks = std::array<uint64_t, kMaskLines>;

// Every table has one entry per character code; entry 0 belongs to code 0,
// which the map never names, so it stays a code without a glyph.
struct FontState {
  std::array<uint8_t, 256> GlyphMap{};
  std::array<GlyphRows, 256> GlyphTable{};  // by code, in the machine's byte order
  std::array<uint8_t, 256> CharWidth{};
  uint8_t FontTopSkip = 0;
  uint8_t FontLeftTrim = 0;
  uint8_t FontHeight = 0;
  uint8_t FontBoxWidth = 0;
  int16_t FontPenX = 0;  // where the last non-empty DrawFontText stopped
  std::array<uint8_t, kGlyphBytes> BlankGlyph{};  // all zero: a glyph equal to it is blank
  std::array<InkBox, 256> GlyphInk{};
  std::array<InkMasks, 256> GlyphMasks{};
};

// The module's state; `Font = FontState{}` is the program-start state.
extern FontState Font;

// Start-up step: clears the blank glyph and loads the built-in font.
void InitFont();
// Loads a font block; the last load wins. A glyph that the map names but
// that lies beyond the end of the block loads as blank.
void LoadFont(std::span<const uint8_t> font);
// Widths, top skip and left trim of the loaded glyphs; run by LoadFont.
void ComputeFontMetrics();

// Draws the glyph of `code` with its top-left corner at (x, y) on the active
// page. Pixels that would fall off the page are left out.
void DrawGlyph(int16_t x, int16_t y, uint8_t code, uint8_t colour);
// Draws `text` left to right by the font's widths; a negative x centres it on
// column 160. Sets FontPenX unless the text is empty.
void DrawFontText(int16_t x, int16_t y, uint8_t colour, std::string_view text);
// The pixels DrawFontText advances over `text`, gap after the last included.
uint16_t FontTextWidth(std::string_view text);

}  // namespace text
