// A short note the window shows over the picture for a moment ("saved
// vorna-0001.png", "screenshot failed: …", "recording"), for a reader in full
// screen or without a terminal. The host draws it over the frame it presents,
// at the output's size: it never reaches screen memory, shots or recordings.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/common/screen_geometry.h"

namespace host {

// Where a note lies in the output, and the size of one of its font's pixels.
struct NoteBox {
  int x = 0, y = 0, w = 0, h = 0;
  int scale = 1;
  bool Empty() const { return w <= 0 || h <= 0; }
};

// In the built-in font, light on a dark backing, at the top left of the
// picture; each font pixel as big as a picture pixel, or smaller when the
// note would not fit across the picture.
NoteBox PlaceNote(std::string_view text, const PictureBox& picture);

// Writes the note over `out` (0xAARRGGBB, `pitch` pixels a row, `width` x
// `height`), all of its box opaque, nothing outside the box or the buffer.
void DrawNote(std::string_view text, const NoteBox& box, uint32_t* out, int pitch, int width, int height);

constexpr uint32_t kNoteBacking = 0xFF181818;
constexpr uint32_t kNoteInk = 0xFFF0F0F0;

}  // namespace host
