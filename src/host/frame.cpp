// What the reader sees.
#include "host/frame.h"

#include <bit>
#include <cstring>

namespace host {

namespace {

// The mouse driver's arrow: 'X' black outline, 'o' white, '.' the picture
// shows through; 16 rows, hot spot at the tip, the top-left pixel.
constexpr const char* kArrow[] = {
    "XX",         "XoX",        "XooX",       "XoooX",      "XooooX",    "XoooooX",
    "XooooooX",   "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX",   "XoX.XooX",
    "XX..XooX",   ".....XooX",  ".....XooX",  "......XX",
};

}  // namespace

void RenderFrame(const pc::Machine& machine, FramePixels& out) {
  if (!machine.vga.GraphicsMode()) {
    out.fill(0xFF000000u);
    return;
  }
  // The DAC once a frame, each colour both as the first pixel of a pair
  // (the low half, at the lower address) and as the second: a pair of pixels
  // is then two look-ups and one write. A look-up, a shift and a write for
  // every pixel would bound the loop instead.
  static_assert(std::endian::native == std::endian::little, "the low half of a pair comes first");
  std::array<uint64_t, 256> first, second;
  const auto& dac = machine.vga.Colours();
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(Widen(dac[i * 3]) << 16) |
                            static_cast<uint32_t>(Widen(dac[i * 3 + 1]) << 8) | Widen(dac[i * 3 + 2]);
    first[i] = colour;
    second[i] = uint64_t{colour} << 32;
  }
  const uint8_t* screen = machine.vga.Memory();
  static_assert(kFrameWidth * kFrameHeight % 4 == 0);
#pragma GCC unroll 4
  for (size_t i = 0; i < out.size(); i += 4) {
    uint32_t indices;  // four pixels, the first in the low byte
    std::memcpy(&indices, screen + i, sizeof indices);
    const uint64_t pair1 = first[indices & 0xFF] | second[indices >> 8 & 0xFF];
    const uint64_t pair2 = first[indices >> 16 & 0xFF] | second[indices >> 24];
    std::memcpy(&out[i], &pair1, sizeof pair1);
    std::memcpy(&out[i + 2], &pair2, sizeof pair2);
  }
  if (machine.mouse.CursorVisible()) DrawCursor(out, machine.mouse.X(), machine.mouse.Y());
}

void DrawCursor(FramePixels& out, int driverX, int driverY) {
  const int left = driverX / 2;
  for (int row = 0; row < 16; ++row) {
    const int y = driverY + row;
    if (y < 0 || y >= kFrameHeight) continue;
    for (int col = 0; kArrow[row][col] != '\0'; ++col) {
      const int x = left + col;
      if (x < 0 || x >= kFrameWidth) continue;
      const char c = kArrow[row][col];
      if (c == '.') continue;
      out[static_cast<size_t>(y * kFrameWidth + x)] = c == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
}

bool FrameSource::Matches(const pc::Machine& machine) const {
  if (!taken_ || machine.vga.GraphicsMode() != graphics_) return false;
  if (!graphics_) return true;  // black, whatever screen memory holds
  const pc::MouseDriver& mouse = machine.mouse;
  if (mouse.CursorVisible() != cursor_) return false;
  if (cursor_ && (mouse.X() != cursorX_ || mouse.Y() != cursorY_)) return false;
  return machine.vga.Colours() == dac_ && std::memcmp(machine.vga.Memory(), screen_.data(), screen_.size()) == 0;
}

void FrameSource::Take(const pc::Machine& machine) {
  taken_ = true;
  graphics_ = machine.vga.GraphicsMode();
  cursor_ = machine.mouse.CursorVisible();
  cursorX_ = machine.mouse.X();
  cursorY_ = machine.mouse.Y();
  dac_ = machine.vga.Colours();
  std::memcpy(screen_.data(), machine.vga.Memory(), screen_.size());
}

}  // namespace host
