// The title picture: "VORNA #0" in chrome over a star field and copper bars,
// above a checkered floor running to a glowing horizon. Everything in it runs
// across the rows, so that it holds together when the wave shifts each row.
#include <cmath>
#include <cstdint>

#include "chrome.h"
#include "letters.h"
#include "pictures.h"

namespace mkassets {

namespace {

constexpr int kSky = 1, kSkyCount = 63;
constexpr int kBarA = 64, kBarACount = 32;
constexpr int kBarB = 96, kBarBCount = 32;
constexpr int kChrome = 128, kChromeCount = 32;
constexpr int kStars = 160, kStarCount = 16;
constexpr int kFloorA = 176, kFloorACount = 32;
constexpr int kFloorB = 208, kFloorBCount = 24;
constexpr uint8_t kOutline = 232;
constexpr uint8_t kShadow = 233;
constexpr int kGlow = 240, kGlowCount = 16;

constexpr int kHorizon = 132;

void BuildPalette(Picture& p) {
  p.SetColour(0, {0, 0, 0});
  Ramp(p, kSky, kSkyCount, {{0, 0, 4}, {2, 2, 14}, {10, 4, 26}, {30, 6, 34}, {56, 20, 26}, {63, 46, 20}});
  Ramp(p, kBarA, kBarACount, {{0, 2, 10}, {4, 18, 40}, {20, 46, 60}, {60, 63, 63}});
  Ramp(p, kBarB, kBarBCount, {{8, 0, 10}, {34, 4, 30}, {60, 24, 40}, {63, 58, 60}});
  Ramp(p, kChrome, kChromeCount, {{6, 0, 14}, {30, 6, 40}, {58, 28, 16}, {63, 52, 24}, {63, 63, 60}});
  Ramp(p, kStars, kStarCount, {{8, 8, 20}, {40, 40, 54}, {63, 63, 63}});
  Ramp(p, kFloorA, kFloorACount, {{16, 2, 30}, {30, 6, 34}, {50, 14, 30}, {62, 40, 24}});
  Ramp(p, kFloorB, kFloorBCount, {{1, 1, 8}, {10, 4, 22}, {40, 12, 30}, {62, 40, 24}});
  p.SetColour(kOutline, {1, 0, 4});
  p.SetColour(kShadow, {3, 0, 10});
  Ramp(p, kGlow, kGlowCount, {{10, 30, 44}, {40, 63, 63}, {63, 63, 63}});
}

// A small fixed generator, so the stars come out the same on every build.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

void DrawSky(Picture& p) {
  for (int y = 0; y < kHorizon; ++y) {
    const double v = y / double(kHorizon - 1);
    for (int x = 0; x < kWidth; ++x) p.Set(x, y, Shade(kSky, kSkyCount, std::pow(v, 1.7), x, y));
  }
  Lcg random{0x564F524Eu};
  for (int i = 0; i < 170; ++i) {
    const int x = random.Below(kWidth);
    const int y = random.Below(kHorizon - 24);
    const int bright = random.Below(kStarCount);
    // Stars fade into the glow near the horizon.
    const double fade = 1.0 - y / double(kHorizon);
    const int level = static_cast<int>(bright * fade);
    p.Set(x, y, static_cast<uint8_t>(kStars + level));
    if (bright > 13) {
      p.Set(x - 1, y, static_cast<uint8_t>(kStars + level / 2));
      p.Set(x + 1, y, static_cast<uint8_t>(kStars + level / 2));
      p.Set(x, y - 1, static_cast<uint8_t>(kStars + level / 3));
      p.Set(x, y + 1, static_cast<uint8_t>(kStars + level / 3));
    }
  }
}

// A copper bar: a band whose colour rises to white at its middle and falls again.
void DrawBar(Picture& p, int centre, int half, int first, int count) {
  for (int y = centre - half; y <= centre + half; ++y) {
    const double d = std::abs(y - centre) / double(half + 1);
    const double t = std::pow(1.0 - d, 1.3);
    for (int x = 0; x < kWidth; ++x) p.Set(x, y, Shade(first, count, t, x, y));
  }
}

// A checkered floor in perspective, misted towards the horizon: each ramp
// runs from its tile colour close by to the horizon's glow far away.
void DrawFloor(Picture& p) {
  for (int y = kHorizon; y < kHeight; ++y) {
    const double dy = y - kHorizon + 2.5;
    const double depth = 640.0 / dy;
    const double mist = std::pow(1.0 - (y - kHorizon) / double(kHeight - kHorizon), 2.2);
    for (int x = 0; x < kWidth; ++x) {
      const double across = (x - 159.5) * depth / 90.0;
      const int tile = (static_cast<int>(std::floor(depth / 9.0)) + static_cast<int>(std::floor(across / 9.0 + 1000))) & 1;
      const uint8_t c = tile == 0 ? Shade(kFloorA, kFloorACount, mist, x, y)
                                  : Shade(kFloorB, kFloorBCount, mist, x, y);
      p.Set(x, y, c);
    }
  }
  // The horizon itself: a hot line.
  for (int x = 0; x < kWidth; ++x) {
    p.Set(x, kHorizon, static_cast<uint8_t>(kSky + kSkyCount - 1));
    p.Set(x, kHorizon + 1, static_cast<uint8_t>(kSky + kSkyCount - 6));
  }
}

void DrawName(Picture& p) {
  const char* name = "VORNA #0";
  const double unit = 6.3, weight = 0.62;
  const double width = StrokeText::Measure(name, unit, weight);
  const double top = 46;
  const StrokeText text(name, (kWidth - width) / 2, top, unit, weight);
  ChromeStyle chrome;
  chrome.first = kChrome;
  chrome.count = kChromeCount;
  chrome.outline = kOutline;
  chrome.outlineWidth = 1.6;
  chrome.shadowColour = kShadow;
  chrome.shadowDx = 3;
  chrome.shadowDy = 3;
  DrawChromeText(p, text, top, text.Height(), chrome);
}

void DrawSubtitle(Picture& p) {
  const char* line = "MAGAZYN DYSKOWY";
  const int width = BitmapTextWidth(BitmapFont::Label5x7, line);
  const int x = (kWidth - width) / 2, y = 112;
  ForEachBitmapPixel(BitmapFont::Label5x7, x + 1, y + 1, line, [&](int px, int py) { p.Set(px, py, kOutline); });
  ForEachBitmapPixel(BitmapFont::Label5x7, x, y, line, [&](int px, int py) {
    p.Set(px, py, static_cast<uint8_t>(kGlow + 14 - 2 * (py - y)));
  });
}

}  // namespace

Picture DrawTitle() {
  Picture p;
  BuildPalette(p);
  DrawSky(p);
  DrawBar(p, 30, 6, kBarA, kBarACount);
  DrawBar(p, 72, 9, kBarB, kBarBCount);
  DrawBar(p, 122, 4, kBarA, kBarACount);
  DrawFloor(p);
  DrawName(p);
  DrawSubtitle(p);
  return p;
}

}  // namespace mkassets
