// Drawing helpers for the pictures: palette ramps, ordered dithering,
// bevelled boxes and filled shapes.
#include "picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mkassets {

// Paints into a picture of palette indices and fills the palette those indices point to. Ramp lays
// blended colours into consecutive entries, and Shade later picks between two neighbours of such a
// run, using the Bayer threshold of the pixel's position to dither. Rectangles, bevels and
// triangles all write through Picture::Set, which does the clipping. Colour channels run from 0 to
// 63 throughout.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Points outside the picture are dropped, so shapes may run over its edges.
void Picture::Set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels[static_cast<size_t>(y * kWidth + x)] = colour;
}

// Unlike Set, a point outside reads the nearest edge pixel: x = -3 gives column 0.
uint8_t Picture::Get(int x, int y) const {
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - 1);
  return pixels[static_cast<size_t>(y * kWidth + x)];
}

namespace {

// Rounds before clamping, so 62.6 becomes 63 and anything below zero becomes 0.
uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 63));
}

}  // namespace

// The index is not checked and must lie in 0..255; entry 10 fills bytes 30..32.
void Picture::SetColour(int index, Rgb colour) {
  const size_t at = static_cast<size_t>(index) * 3;
  palette[at] = Channel(colour.r);
  palette[at + 1] = Channel(colour.g);
  palette[at + 2] = Channel(colour.b);
}

Rgb Picture::Colour(int index) const {
  const size_t at = static_cast<size_t>(index) * 3;
  return {double(palette[at]), double(palette[at + 1]), double(palette[at + 2])};
}

// Needs at least two stops, since each entry is mixed from a neighbouring pair. With three stops
// and five entries, entry 3 has at = 1.5 and lies halfway between the second and third stops.
void Ramp(Picture& picture, int first, int count, std::initializer_list<Rgb> stops) {
  const std::vector<Rgb> s(stops);
  for (int i = 0; i < count; ++i) {
    const double t = count == 1 ? 0.0 : double(i) / double(count - 1);
    const double at = t * double(s.size() - 1);
    // The last entry would land on the final stop, which has no successor; the limit keeps it in
    // the last pair with a fraction of 1.
    const size_t k = std::min(static_cast<size_t>(at), s.size() - 2);
    picture.SetColour(first + i, Mix(s[k], s[k + 1], at - double(k)));
  }
}

double Bayer(int x, int y) {
  static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The added half keeps thresholds strictly between 0 and 1, from 1/32 to 31/32, and the masks
  // repeat the pattern every four pixels.
  return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

uint8_t Shade(int first, int count, double t, int x, int y) {
  const double level = std::clamp(t, 0.0, 1.0) * double(count - 1);
  int index = static_cast<int>(level);
  // The fraction decides how many pixels take the next entry: count 32 and t 0.25 give level 7.75,
  // so 12 of 16 pixels get index 8 and the others 7.
  if (level - double(index) > Bayer(x, y)) ++index;
  return static_cast<uint8_t>(first + std::min(index, count - 1));
}

void FillRect(Picture& picture, int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) picture.Set(x, y, colour);
}

void Bevel(Picture& picture, int x1, int y1, int x2, int y2, const BevelStyle& style) {
  const uint8_t topLeft = style.sunken ? style.dark : style.light;
  const uint8_t bottomRight = style.sunken ? style.light : style.dark;
  for (int y = y1; y <= y2; ++y) {
    const double t = y2 == y1 ? 0.0 : double(y - y1) / double(y2 - y1);
    for (int x = x1; x <= x2; ++x) {
      const int fromLeft = x - x1, fromTop = y - y1, fromRight = x2 - x, fromBottom = y2 - y;
      const int nearTopLeft = std::min(fromLeft, fromTop);
      const int nearBottomRight = std::min(fromRight, fromBottom);
      uint8_t c;
      // The nearer edge wins, which cuts the two corners shared by both colours along a diagonal;
      // ties go to the top-left colour.
      if (nearTopLeft < style.width && nearTopLeft <= nearBottomRight) {
        c = topLeft;
      } else if (nearBottomRight < style.width) {
        c = bottomRight;
      } else {
        c = Shade(style.first, style.count, style.top + (style.bottom - style.top) * t, x, y);
      }
      picture.Set(x, y, c);
    }
  }
}

void FillTriangle(Picture& picture, double ax, double ay, double bx, double by, double cx,
                  double cy, uint8_t colour) {
  const auto edge = [](double px, double py, double qx, double qy, double x, double y) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  // Multiplying each edge value by the signed area makes the inside positive for either corner
  // order.
  const double area = edge(ax, ay, bx, by, cx, cy);
  const int left = static_cast<int>(std::floor(std::min({ax, bx, cx})));
  const int right = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
  const int top = static_cast<int>(std::floor(std::min({ay, by, cy})));
  const int bottom = static_cast<int>(std::ceil(std::max({ay, by, cy})));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Pixels are tested at their centres, so pixel 3 counts as 3.5.
      const double px = x + 0.5, py = y + 0.5;
      const double e0 = edge(ax, ay, bx, by, px, py) * area;
      const double e1 = edge(bx, by, cx, cy, px, py) * area;
      const double e2 = edge(cx, cy, ax, ay, px, py) * area;
      if (e0 >= 0 && e1 >= 0 && e2 >= 0) picture.Set(x, y, colour);
    }
  }
}

double Luminance(Rgb colour) {
  const auto linear = [](double v) {
    const double c = v / 63.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace mkassets
