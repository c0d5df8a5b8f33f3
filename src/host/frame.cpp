// What the reader sees.
#include "host/frame.h"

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
  std::array<uint32_t, 256> colours;
  const auto& dac = machine.vga.Colours();
  for (size_t i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | static_cast<uint32_t>(Widen(dac[i * 3]) << 16) |
                 static_cast<uint32_t>(Widen(dac[i * 3 + 1]) << 8) | Widen(dac[i * 3 + 2]);
  }
  const uint8_t* screen = machine.vga.Memory();
  for (size_t i = 0; i < out.size(); ++i) out[i] = colours[screen[i]];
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

}  // namespace host
