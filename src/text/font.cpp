// The bitmap font: loading, metrics, and drawing glyphs and strings.
#include "text/font.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/block_compare.h"
#include "text/builtin_font.h"
#include "video/video.h"

namespace text {

FontState Font;

namespace {

constexpr int kDrawnRows = 15;  // row 15 of a glyph is never drawn

// Bit numbers as the metrics count them: 15 is column 0, 0 is column 15.
uint8_t HighestBit(uint16_t row) {
  return row == 0 ? 0 : static_cast<uint8_t>(15 - std::countl_zero(row));
}
uint8_t LowestBit(uint16_t row) {
  return row == 0 ? 15 : static_cast<uint8_t>(std::countr_zero(row));
}

// The screen line of glyph row r, relative to the y given to DrawGlyph: the
// rows up to the top skip all share the first line.
int LineOfRow(int row) { return std::max(0, row - Font.FontTopSkip); }

// Eight columns of a glyph row, bit 7 the leftmost, as byte masks: the
// leftmost column masks the byte at the lowest address.
constexpr std::array<uint64_t, 256> kColumnMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < masks.size(); ++bits) {
    // Byte k of the word (little-endian: the k-th lowest address) masks column k.
    for (unsigned k = 0; k < 8; ++k) {
      if ((bits & (0x80u >> k)) != 0) masks[bits] |= uint64_t{0xFF} << (8 * k);
    }
  }
  return masks;
}();

// Paints a glyph's masks from `at` down, Word's size in bytes a line; the
// bytes outside the ink are written back as they were. Every glyph takes all
// kMaskLines lines, those past its ink under empty masks: a fixed count
// unrolls, where a loop of four or five turns would cost more than its work.
template <typename Word>
void PaintLines(uint8_t* at, const InkMasks& masks, uint8_t colour) {
  const Word colours = static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFFu * colour);
#pragma GCC unroll 8
  for (const uint64_t line : masks) {
    Word mask, bytes;
    std::memcpy(&mask, &line, sizeof mask);  // its first, leftmost bytes
    std::memcpy(&bytes, at, sizeof bytes);
    bytes = static_cast<Word>((bytes & ~mask) | (colours & mask));
    std::memcpy(at, &bytes, sizeof bytes);
    at += video::kPageWidth;
  }
}

// The page area that the set pixels of each glyph cover, for the edge test.
void ComputeInkBoxes() {
  for (size_t c = 0; c < Font.GlyphInk.size(); ++c) {
    InkBox box;
    int left = 16, right = -1, top = -1, bottom = -1;
    for (int r = 0; r < kDrawnRows; ++r) {
      const uint16_t row = Font.GlyphTable[c][static_cast<size_t>(r)];
      if (row == 0) continue;
      left = std::min(left, std::countl_zero(row));
      right = std::max(right, 15 - std::countr_zero(row));
      if (top < 0) top = r;
      bottom = r;
    }
    if (top >= 0) {
      box.Inked = true;
      box.Left = static_cast<int16_t>(left - Font.FontLeftTrim);
      box.Right = static_cast<int16_t>(right - Font.FontLeftTrim);
      box.Top = static_cast<int16_t>(LineOfRow(top));
      box.Bottom = static_cast<int16_t>(LineOfRow(bottom));
      if (box.Bottom - box.Top < kMaskLines) box.Span = right - left < 4 ? 4 : right - left < 8 ? 8 : 0;
    }
    InkMasks masks{};
    if (box.Span != 0) {
      // Rows that share a line (those up to the top skip) share its mask.
      for (int r = top; r <= bottom; ++r) {
        const unsigned row = Font.GlyphTable[c][static_cast<size_t>(r)];
        masks[static_cast<size_t>(LineOfRow(r) - box.Top)] |= kColumnMasks[(row << left >> 8) & 0xFFu];
      }
    }
    Font.GlyphInk[c] = box;
    Font.GlyphMasks[c] = masks;
  }
}

}  // namespace

void InitFont() {
  Font.BlankGlyph.fill(0);
  LoadFont(BuiltinFont);
}

void LoadFont(std::span<const uint8_t> font) {
  for (int c = 1; c <= kCharMapSize; ++c) {
    const size_t at = static_cast<size_t>(c - 1);
    Font.GlyphMap[static_cast<size_t>(c)] = at < font.size() ? font[at] : 0;
  }
  for (size_t c = 1; c <= kCharMapSize; ++c) {
    GlyphRows& rows = Font.GlyphTable[c];
    rows.fill(0);
    const uint8_t glyph = Font.GlyphMap[c];
    if (glyph == 0) continue;
    const size_t start = static_cast<size_t>(kCharMapSize + kGlyphBytes * (glyph - 1));
    // A glyph that the block is too short to hold stays blank rather than
    // being read from beyond the block.
    if (start + kGlyphBytes > font.size()) continue;
    for (size_t r = 0; r < kGlyphRows; ++r) {
      rows[r] = static_cast<uint16_t>(font[start + 2 * r] << 8 | font[start + 2 * r + 1]);
    }
  }
  ComputeFontMetrics();
}

void ComputeFontMetrics() {
  uint8_t top = 15, bottom = 0, high = 0, low = 15;
  for (size_t c = 1; c <= kCharMapSize; ++c) {
    if (Font.GlyphMap[c] == 0) continue;
    const GlyphRows& rows = Font.GlyphTable[c];
    // Until the last step this holds the lowest set bit seen in the glyph.
    Font.CharWidth[c] = 15;
    const bool blank = BlocksEqual(rows.data(), Font.BlankGlyph.data(), kGlyphBytes);
    uint8_t first = 0;
    while (first < 15 && rows[first] == 0) ++first;
    if (first < top && !blank) top = first;
    uint8_t last = 15;
    while (last > 0 && rows[last] == 0) --last;
    if (last > bottom && !blank) bottom = last;
    for (const uint16_t row : rows) {
      const uint8_t hi = HighestBit(row);
      if (hi > high) high = hi;
      const uint8_t lo = LowestBit(row);
      if (lo < Font.CharWidth[c]) Font.CharWidth[c] = lo;
      if (lo < low) low = lo;
    }
  }
  // 8-bit arithmetic throughout: a font with no pixels at all wraps here
  // rather than anywhere that touches memory.
  Font.FontTopSkip = static_cast<uint8_t>(top + 1);
  Font.FontLeftTrim = static_cast<uint8_t>(15 - high);
  Font.FontHeight = static_cast<uint8_t>(bottom - Font.FontTopSkip + 1);
  Font.FontBoxWidth = static_cast<uint8_t>(16 - (Font.FontLeftTrim + low));
  for (size_t c = 0; c < Font.CharWidth.size(); ++c) {
    if (c != 0 && Font.GlyphMap[c] != 0) {
      Font.CharWidth[c] = static_cast<uint8_t>(16 - (Font.FontLeftTrim + Font.CharWidth[c]));
    } else {
      Font.CharWidth[c] = static_cast<uint8_t>(Font.FontBoxWidth / 2);
    }
  }
  ComputeInkBoxes();
}

namespace {

// A glyph pixel by pixel, as its bits come: the way for glyphs across the
// page's edge or too wide for the masks. Kept out of line so that the
// painting of ordinary glyphs stays small.
[[gnu::noinline]] void DrawGlyphBits(uint8_t* page, int x, int y, uint8_t code, uint8_t colour) {
  const InkBox& box = Font.GlyphInk[code];
  const GlyphRows& rows = Font.GlyphTable[code];
  const int left = x - Font.FontLeftTrim;
  const bool inside = x + box.Left >= 0 && x + box.Right < video::kPageWidth && y + box.Top >= 0 &&
                      y + box.Bottom < video::kPageHeight;
  for (int r = 0; r < kDrawnRows; ++r) {
    uint16_t bits = rows[static_cast<size_t>(r)];
    if (bits == 0) continue;
    const int line = y + LineOfRow(r);
    if (inside) {
      const int start = line * 256 + line * 64 + left;
      while (bits != 0) {
        const int i = std::countl_zero(bits);
        page[start + i] = colour;
        bits = static_cast<uint16_t>(bits & ~(0x8000u >> i));
      }
    } else {
      // A glyph across the page's edge keeps only the pixels on the page.
      if (line < 0 || line >= video::kPageHeight) continue;
      while (bits != 0) {
        const int i = std::countl_zero(bits);
        const int column = left + i;
        if (column >= 0 && column < video::kPageWidth) page[line * video::kPageWidth + column] = colour;
        bits = static_cast<uint16_t>(bits & ~(0x8000u >> i));
      }
    }
  }
}

}  // namespace

void DrawGlyph(int16_t x, int16_t y, uint8_t code, uint8_t colour) {
  if (Font.GlyphMap[code] == 0) return;
  uint8_t* const page = video::Video.ActivePageBase;
  if (page == nullptr) return;
  const InkBox& box = Font.GlyphInk[code];
  if (!box.Inked) return;
  // A small glyph whose painted bytes all lie on the page is painted a line
  // at a time by its masks.
  const int column = x + box.Left;
  const int top = y + box.Top;
  if (box.Span != 0 && column >= 0 && column + box.Span <= video::kPageWidth && top >= 0 &&
      top + kMaskLines <= video::kPageHeight) {
    uint8_t* const at = page + top * video::kPageWidth + column;
    if (box.Span == 4) {
      PaintLines<uint32_t>(at, Font.GlyphMasks[code], colour);
    } else {
      PaintLines<uint64_t>(at, Font.GlyphMasks[code], colour);
    }
    return;
  }
  DrawGlyphBits(page, x, y, code, colour);
}

void DrawFontText(int16_t x, int16_t y, uint8_t colour, std::string_view text) {
  if (text.empty()) return;
  if (x < 0) x = static_cast<int16_t>(160 - FontTextWidth(text) / 2);
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (Font.GlyphMap[c] != 0) DrawGlyph(x, y, c, colour);
    x = static_cast<int16_t>(x + Font.CharWidth[c] + 1);
  }
  Font.FontPenX = x;
}

uint16_t FontTextWidth(std::string_view text) {
  uint16_t width = 0;
  for (const char ch : text) {
    width = static_cast<uint16_t>(width + Font.CharWidth[static_cast<uint8_t>(ch)] + 1);
  }
  return width;
}

}  // namespace text
