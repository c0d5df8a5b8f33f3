// An indexed 320 x 200 picture with its 6-bit palette, and the drawing
// helpers that the pictures share.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace mkassets {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A colour in DAC terms: each channel 0..63, kept fractional while mixing.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);

struct Picture {
  std::array<uint8_t, kWidth * kHeight> pixels{};
  std::array<uint8_t, 768> palette{};  // 6-bit DAC values

  // Off-picture points are ignored, so shapes may overhang the edges.
  void Set(int x, int y, uint8_t colour);
  uint8_t Get(int x, int y) const;
  void SetColour(int index, Rgb colour);
  Rgb Colour(int index) const;
};

// Fills palette entries first..first+count-1 with a gradient through `stops`,
// spaced evenly.
void Ramp(Picture& picture, int first, int count, std::initializer_list<Rgb> stops);

// A 4 x 4 ordered-dither threshold in [0, 1) for pixel (x, y).
double Bayer(int x, int y);

// The ramp entry that shows the level t (0..1) at pixel (x, y), dithered
// between the two nearest entries.
uint8_t Shade(int first, int count, double t, int x, int y);

void FillRect(Picture& picture, int x1, int y1, int x2, int y2, uint8_t colour);

// A raised (or, with `sunken`, pressed-in) box over x1..x2, y1..y2 inclusive:
// a light top-left edge, a dark bottom-right edge and a face shaded down the
// ramp from top to bottom.
struct BevelStyle {
  int first = 0;           // ramp of the face
  int count = 1;
  double top = 0.7;        // face level at the top and at the bottom
  double bottom = 0.4;
  uint8_t light = 0;       // edge colours
  uint8_t dark = 0;
  int width = 1;           // edge width in pixels
  bool sunken = false;
};
void Bevel(Picture& picture, int x1, int y1, int x2, int y2, const BevelStyle& style);

// A filled triangle, for arrow symbols.
void FillTriangle(Picture& picture, double ax, double ay, double bx, double by, double cx,
                  double cy, uint8_t colour);

// Relative luminance of a DAC colour (0..63 channels) and the contrast ratio of two.
double Luminance(Rgb colour);
double Contrast(Rgb a, Rgb b);

}  // namespace mkassets
