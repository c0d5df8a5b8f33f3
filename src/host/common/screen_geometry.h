// Where the 320 x 200 picture sits in a window, how a window point becomes a
// mouse-driver position, and the cursor's shape: what the window host draws,
// and what the window tests hold the screen against. No SDL here.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "pc/front_panel.h"

namespace host {

// A rectangle in output pixels.
struct PictureBox {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool Empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PictureBox&) const = default;
};

// The largest 4:3 rectangle inside w x h, centred: a VGA monitor's shape.
constexpr PictureBox FitLetterbox(int w, int h) {
  PictureBox b{0, 0, w, h};
  if (w * 3 > h * 4) {
    b.w = h * 4 / 3;
  } else {
    b.h = w * 3 / 4;
  }
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

// For --integer: each axis by the largest whole multiple of the 320 x 200
// picture that fits in the letterbox (at least 1), centred in w x h. The
// shape then strays from 4:3 by less than one step of either multiple.
constexpr PictureBox IntegerBox(int w, int h) {
  const PictureBox fit = FitLetterbox(w, h);
  const int kx = std::max(1, fit.w / 320);
  const int ky = std::max(1, fit.h / 200);
  PictureBox b{0, 0, kx * 320, ky * 200};
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

struct DriverPoint {
  int x, y;
};

// A point of the output (px, py in output pixels, a pixel's middle at +0.5)
// in mouse-driver units (x 0..639, y 0..199) through the picture's box;
// outside the picture it clamps to its edge.
inline DriverPoint OutputToDriver(const PictureBox& box, double px, double py) {
  const double dx = std::floor((px - box.x) * (pc::Cursor::kMaxX + 1) / box.w);
  const double dy = std::floor((py - box.y) * (pc::Cursor::kMaxY + 1) / box.h);
  return {static_cast<int>(std::clamp(dx, 0.0, double{pc::Cursor::kMaxX})),
          static_cast<int>(std::clamp(dy, 0.0, double{pc::Cursor::kMaxY}))};
}

// The mouse driver's arrow: 'X' black outline, 'o' white, '.' the picture
// shows through; 16 rows, hot spot at the tip, the top-left pixel.
inline constexpr std::array<const char*, 16> kCursorArrow = {
    "XX",         "XoX",        "XooX",       "XoooX",      "XooooX",    "XoooooX",
    "XooooooX",   "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX",   "XoX.XooX",
    "XX..XooX",   ".....XooX",  ".....XooX",  "......XX",
};

}  // namespace host
