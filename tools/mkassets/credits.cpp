// The credits picture: the coder, the graphic artist and the group, in
// chrome over a dark plasma, with a line that tells how to go back.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "chrome.h"
#include "letters.h"
#include "pictures.h"
#include "shell/credits.h"

namespace mkassets {

namespace {

// Paints one full-screen picture from back to front: the plasma covers every pixel, the panes go
// over it and the lettering goes last, each layer overwriting what lies below. The helpers write
// palette indices, not colours, so the index ranges here tie BuildPalette to the drawing. The
// ramps lie end to end from 1 to 192 and must not overlap; the outline and shadow colours sit
// above them.
constexpr int kPlasma = 1, kPlasmaCount = 64;
constexpr int kIce = 65, kIceCount = 32;      // chrome of the nicknames
constexpr int kSunset = 97, kSunsetCount = 32;  // chrome of the titles
constexpr int kGlass = 129, kGlassCount = 16;
constexpr int kSteel = 145, kSteelCount = 16;
constexpr int kCyan = 161, kCyanCount = 16;
constexpr int kAmber = 177, kAmberCount = 16;
constexpr uint8_t kOutline = 250;
constexpr uint8_t kShadow = 251;
constexpr uint8_t kWhite = 252;

void BuildPalette(Picture& p) {
  p.SetColour(0, {0, 0, 0});
  // The plasma ramp closes on itself, so the pattern has no seams.
  Ramp(p, kPlasma, kPlasmaCount, {{2, 1, 10}, {10, 2, 20}, {4, 8, 22}, {1, 12, 16}, {2, 1, 10}});
  Ramp(p, kIce, kIceCount, {{2, 2, 14}, {8, 20, 44}, {24, 44, 60}, {48, 60, 63}, {63, 63, 63}});
  Ramp(p, kSunset, kSunsetCount, {{8, 0, 16}, {36, 4, 36}, {60, 24, 12}, {63, 50, 18}, {63, 63, 56}});
  Ramp(p, kGlass, kGlassCount, {{0, 0, 4}, {3, 4, 14}});
  Ramp(p, kSteel, kSteelCount, {{4, 5, 10}, {26, 30, 38}, {58, 60, 63}});
  Ramp(p, kCyan, kCyanCount, {{4, 20, 30}, {30, 56, 63}, {58, 63, 63}});
  Ramp(p, kAmber, kAmberCount, {{40, 20, 2}, {63, 46, 8}, {63, 60, 36}});
  p.SetColour(kOutline, {1, 0, 4});
  p.SetColour(kShadow, {0, 0, 2});
  p.SetColour(kWhite, {63, 63, 63});
}

uint8_t Of(int first, int count, double t) {
  // Picks the nearest entry without dithering. Scaling by count - 1 keeps the last entry in reach:
  // 0.55 of a 16-entry ramp is 8.25, so first + 8.
  return static_cast<uint8_t>(first + std::lround(std::clamp(t, 0.0, 1.0) * (count - 1)));
}

void DrawPlasma(Picture& p) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double v = std::sin(x / 23.0) + std::sin(y / 17.0) + std::sin((x + y) / 31.0) +
                       std::sin(std::sqrt(double((x - 160) * (x - 160) + (y - 100) * (y - 100))) / 14.0);
      // Four sines keep v within -4 to 4, so t runs from 0 to 2 and its fraction picks the colour:
      // v = 1 gives 1.25 and so 0.25 of the ramp.
      const double t = (v + 4.0) / 8.0 * 2.0;  // twice round the closed ramp
      p.Set(x, y, Shade(kPlasma, kPlasmaCount, t - std::floor(t), x, y));
    }
  }
}

// A pane of dark glass in a thin steel frame.
void DrawPane(Picture& p, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      uint8_t c;
      // Tested before the dark edges, so the top right and bottom left corners come out light. It
      // also takes the whole of a one-row pane, where the division below would be by zero.
      if (y == y1 || x == x1) {
        c = Of(kSteel, kSteelCount, 1.0);
      } else if (y == y2 || x == x2) {
        c = Of(kSteel, kSteelCount, 0.2);
      } else if (y == y1 + 1 || x == x1 + 1 || y == y2 - 1 || x == x2 - 1) {
        c = Of(kSteel, kSteelCount, 0.55);
      } else {
        c = Shade(kGlass, kGlassCount, 0.9 - 0.8 * (y - y1) / double(y2 - y1), x, y);
      }
      p.Set(x, y, c);
    }
  }
}

void Chrome(Picture& p, std::string_view text, double centreX, double top, double unit, int first,
            int count) {
  const double weight = 0.6;
  const double width = StrokeText::Measure(text, unit, weight);
  // The width has to be measured first, because StrokeText takes its left edge and fixes its
  // segments there.
  const StrokeText stroke(text, centreX - width / 2, top, unit, weight);
  ChromeStyle style;
  style.first = first;
  style.count = count;
  style.outline = kOutline;
  style.shadowColour = kShadow;
  DrawChromeText(p, stroke, top, stroke.Height(), style);
}

void Label(Picture& p, std::string_view text, int centreX, int y, int first, int count) {
  const int x = centreX - BitmapTextWidth(BitmapFont::Label5x7, text) / 2;
  ForEachBitmapPixel(BitmapFont::Label5x7, x + 1, y + 1, text, [&](int px, int py) { p.Set(px, py, kOutline); });
  ForEachBitmapPixel(BitmapFont::Label5x7, x, y, text, [&](int px, int py) {
    // The level falls from 1.0 on the top row to 0.52 on the seventh, which is first + 15 down to
    // first + 8 in a 16-colour ramp.
    p.Set(px, py, Of(first, count, 1.0 - 0.08 * (py - y)));
  });
}

}  // namespace

Picture DrawCredits() {
  Picture p;
  BuildPalette(p);
  DrawPlasma(p);

  Chrome(p, "VORNA #0", 160, 7, 3.4, kSunset, kSunsetCount);

  DrawPane(p, 12, 44, 155, 108);
  DrawPane(p, 164, 44, 307, 108);
  Label(p, "KOD", 84, 54, kCyan, kCyanCount);
  // The stroke alphabet holds capitals, digits and a few signs; another character in a name would
  // only leave a blank gap.
  Chrome(p, shell::kCoderNick, 84, 70, 3.0, kIce, kIceCount);
  Label(p, "GRAFIKA", 236, 54, kCyan, kCyanCount);
  Chrome(p, shell::kArtistNick, 236, 70, 3.0, kIce, kIceCount);

  DrawPane(p, 60, 116, 259, 176);
  Label(p, "WYDANIE GRUPY", 160, 124, kAmber, kAmberCount);
  Chrome(p, shell::kGroupName, 160, 138, 4.0, kSunset, kSunsetCount);

  Label(p, "KLIKNIJ LEWYM KLAWISZEM MYSZY", 160, 186, kCyan, kCyanCount);
  return p;
}

}  // namespace mkassets
