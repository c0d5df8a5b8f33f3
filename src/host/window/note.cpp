// Notes in the magazine's own built-in font, read straight from its font block.
#include "host/window/note.h"

#include <algorithm>
#include <array>

#include "text/builtin_font.h"

namespace host {

namespace {

constexpr int kRows = 16;          // a glyph's rows in the font block
constexpr int kSpaceWidth = 3;     // the font has no glyph for a space
constexpr int kPadding = 2;        // font pixels of backing around the text
constexpr int kMargin = 4;         // font pixels between the picture's edge and the note

// The rows of glyph `code` (a bit a pixel, 0x8000 the leftmost), or nullptr.
const uint8_t* Glyph(unsigned char code) {
  if (code == 0) return nullptr;
  const int number = text::BuiltinFont[code - 1u];
  if (number == 0) return nullptr;
  return &text::BuiltinFont[255 + 32 * static_cast<size_t>(number - 1)];
}

uint16_t Row(const uint8_t* glyph, int row) {
  return static_cast<uint16_t>(glyph[2 * row] << 8 | glyph[2 * row + 1]);
}

int GlyphWidth(const uint8_t* glyph) {
  uint16_t all = 0;
  for (int row = 0; row < kRows; ++row) all = static_cast<uint16_t>(all | Row(glyph, row));
  int width = 0;
  for (int column = 0; column < 16; ++column) {
    if ((all & (0x8000u >> column)) != 0) width = column + 1;
  }
  return width;
}

// The rows any glyph uses: the note's text is that tall.
struct Rows {
  int first = kRows, last = -1;
};
Rows InkRows() {
  static const Rows rows = [] {
    Rows r;
    for (int code = 1; code < 256; ++code) {
      const uint8_t* glyph = Glyph(static_cast<unsigned char>(code));
      for (int row = 0; glyph != nullptr && row < kRows; ++row) {
        if (Row(glyph, row) == 0) continue;
        r.first = std::min(r.first, row);
        r.last = std::max(r.last, row);
      }
    }
    return r;
  }();
  return rows;
}

// A character the font lacks shows as '?'.
const uint8_t* Shown(char c) {
  const uint8_t* glyph = Glyph(static_cast<unsigned char>(c));
  return glyph != nullptr || c == ' ' ? glyph : Glyph('?');
}

int Advance(char c) {
  const uint8_t* glyph = Shown(c);
  return (glyph != nullptr ? GlyphWidth(glyph) : kSpaceWidth) + 1;
}

int TextWidth(std::string_view text) {
  int width = 0;
  for (char c : text) width += Advance(c);
  return std::max(width - 1, 0);  // no gap after the last letter
}

}  // namespace

NoteBox PlaceNote(std::string_view text, const PictureBox& picture) {
  if (text.empty() || picture.Empty()) return {};
  const Rows rows = InkRows();
  const int w = TextWidth(text) + 2 * kPadding, h = rows.last - rows.first + 1 + 2 * kPadding;
  int scale = std::max(1, picture.h / 200);
  while (scale > 1 && (w + 2 * kMargin) * scale > picture.w) --scale;
  return {picture.x + kMargin * scale, picture.y + kMargin * scale, w * scale, h * scale, scale};
}

void DrawNote(std::string_view text, const NoteBox& box, uint32_t* out, int pitch, int width, int height) {
  if (box.Empty() || box.scale <= 0) return;
  const int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.w, width);
  const int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.h, height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) std::fill(out + y * pitch + x0, out + y * pitch + x1, kNoteBacking);
  const Rows rows = InkRows();
  int pen = kPadding;  // in font pixels from the box's left
  for (char c : text) {
    const uint8_t* glyph = Shown(c);
    for (int row = rows.first; glyph != nullptr && row <= rows.last; ++row) {
      const uint16_t bits = Row(glyph, row);
      for (int column = 0; column < 16; ++column) {
        if ((bits & (0x8000u >> column)) == 0) continue;
        const int px = box.x + (pen + column) * box.scale;
        const int py = box.y + (kPadding + row - rows.first) * box.scale;
        // The ink never leaves the box, nor the buffer.
        const int ax = std::max(px, x0), bx = std::min(px + box.scale, x1);
        const int ay = std::max(py, y0), by = std::min(py + box.scale, y1);
        for (int y = ay; y < by; ++y) {
          if (ax < bx) std::fill(out + y * pitch + ax, out + y * pitch + bx, kNoteInk);
        }
      }
    }
    pen += Advance(c);
  }
}

}  // namespace host
