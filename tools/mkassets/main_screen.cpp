// The main screen: header with the logo, the dark text panel in a steel
// frame, and the bottom bar whose buttons lie exactly on the click areas.
#include <algorithm>
#include <cmath>

#include "chrome.h"
#include "letters.h"
#include "pictures.h"

namespace mkassets {

namespace {

// Entries with a fixed meaning to the program.
constexpr uint8_t kFrame = 9;      // page-number box edge
constexpr uint8_t kLabel = 13;     // page-number text
constexpr uint8_t kBullet = 99;    // menu bullets
constexpr uint8_t kText = 147;     // magazine text
constexpr uint8_t kBoxFill = 255;  // page-number box

// The rest of the palette, in ramps.
constexpr uint8_t kBlack = 0;
constexpr int kGreys = 1, kGreyCount = 8;
constexpr uint8_t kWhite = 10;
constexpr uint8_t kOutline = 11;
constexpr uint8_t kDeepShadow = 12;
constexpr int kPanel = 16, kPanelCount = 32;     // the text area
constexpr int kBack = 48, kBackCount = 16;       // plum background
constexpr int kSteel = 64, kSteelCount = 32;     // frame and bar
constexpr int kLed = 96, kLedCount = 3;
constexpr int kSunset = 100, kSunsetCount = 32;  // the logo's chrome
constexpr int kCyan = 132, kCyanCount = 15;
constexpr int kCopper = 148, kCopperCount = 32;  // header sky
constexpr int kKey = 180, kKeyCount = 32;        // button faces
constexpr int kRed = 212, kRedCount = 32;
constexpr int kGreen = 244, kGreenCount = 11;

uint8_t Steel(double t) { return static_cast<uint8_t>(kSteel + std::lround(t * (kSteelCount - 1))); }
uint8_t Cyan(double t) { return static_cast<uint8_t>(kCyan + std::lround(t * (kCyanCount - 1))); }

void BuildPalette(Picture& p) {
  p.SetColour(kBlack, {0, 0, 0});
  Ramp(p, kGreys, kGreyCount, {{3, 3, 4}, {24, 24, 28}});
  p.SetColour(kFrame, {9, 11, 21});
  p.SetColour(kWhite, {63, 63, 63});
  p.SetColour(kOutline, {2, 1, 6});
  p.SetColour(kDeepShadow, {5, 2, 10});
  p.SetColour(kLabel, {4, 6, 20});
  p.SetColour(14, {40, 22, 2});
  p.SetColour(15, {63, 52, 24});
  Ramp(p, kPanel, kPanelCount, {{0, 0, 3}, {2, 3, 9}, {4, 6, 14}});
  Ramp(p, kBack, kBackCount, {{3, 0, 7}, {10, 3, 18}, {18, 8, 28}});
  Ramp(p, kSteel, kSteelCount, {{3, 4, 8}, {18, 21, 30}, {38, 42, 50}, {60, 62, 63}});
  Ramp(p, kLed, kLedCount, {{6, 24, 8}, {20, 63, 24}});
  p.SetColour(kBullet, {63, 46, 8});
  Ramp(p, kSunset, kSunsetCount, {{8, 0, 16}, {36, 4, 36}, {60, 24, 12}, {63, 50, 18}, {63, 63, 56}});
  Ramp(p, kCyan, kCyanCount, {{0, 10, 16}, {8, 40, 50}, {44, 63, 63}});
  p.SetColour(kText, {54, 60, 63});
  Ramp(p, kCopper, kCopperCount, {{0, 0, 6}, {6, 8, 28}, {22, 30, 54}, {52, 58, 63}});
  Ramp(p, kKey, kKeyCount, {{2, 3, 12}, {10, 18, 38}, {26, 40, 60}, {50, 58, 63}});
  Ramp(p, kRed, kRedCount, {{16, 0, 2}, {52, 6, 4}, {63, 42, 30}});
  Ramp(p, kGreen, kGreenCount, {{0, 16, 4}, {20, 60, 20}, {50, 63, 40}});
  p.SetColour(kBoxFill, {58, 58, 48});
}

// Plum background with faint diagonal grooves, behind everything.
void DrawBackground(Picture& p) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double t = 0.25 + 0.35 * std::sin(3.14159 * y / kHeight);
      if (((x + y) & 7) == 0) t += 0.25;
      if (((x + y) & 7) == 1) t -= 0.15;
      p.Set(x, y, Shade(kBack, kBackCount, t, x, y));
    }
  }
}

// The header: a copper sky behind the logo and the wordmark.
void DrawHeader(Picture& p) {
  for (int y = 0; y <= 37; ++y) {
    double t;
    if (y <= 31) {
      t = 0.08 + 0.62 * (y / 31.0);
    } else if (y <= 33) {
      t = 1.0;  // a bright rim under the sky
    } else {
      t = 0.12 - 0.03 * (y - 34);
    }
    for (int x = 0; x < kWidth; ++x) p.Set(x, y, Shade(kCopper, kCopperCount, t, x, y));
  }
  // A few thin copper lines across the sky.
  for (int y : {6, 13, 21}) {
    for (int x = 0; x < kWidth; ++x) p.Set(x, y, Shade(kCopper, kCopperCount, 0.25 + y / 40.0, x, y));
  }
}

// The logo: a bevelled badge with a chrome "V"; its band across rows 15..20,
// columns 2..35, is where a click opens the credits.
void DrawLogo(Picture& p) {
  BevelStyle badge;
  badge.first = kSteel;
  badge.count = kSteelCount;
  badge.top = 0.55;
  badge.bottom = 0.25;
  badge.light = Steel(1.0);
  badge.dark = kOutline;
  badge.width = 1;
  Bevel(p, 1, 3, 36, 32, badge);
  FillRect(p, 0, 2, 37, 2, kOutline);
  FillRect(p, 0, 2, 0, 33, kOutline);
  FillRect(p, 37, 2, 37, 33, kOutline);
  FillRect(p, 0, 33, 37, 33, kOutline);

  const StrokeText v("V", 8.5, 4.5, 3.9, 0.62);
  ChromeStyle chrome;
  chrome.first = kSunset;
  chrome.count = kSunsetCount;
  chrome.outline = kOutline;
  chrome.shadowColour = kDeepShadow;
  chrome.shadowDx = 1;
  chrome.shadowDy = 1;
  DrawChromeText(p, v, 4.5, v.Height(), chrome);

  // The band: dark glass edged in cyan, with its word.
  for (int x = 2; x <= 35; ++x) {
    p.Set(x, 15, Cyan(0.75));
    p.Set(x, 20, Cyan(0.35));
    for (int y = 16; y <= 19; ++y) p.Set(x, y, Shade(kPanel, kPanelCount, 0.9 - (y - 16) * 0.15, x, y));
  }
  const char* word = "AUTORZY";
  const int width = BitmapTextWidth(BitmapFont::Small3x5, word);
  // The word's 3 x 5 letters sit on rows 16..20, over the band's lower edge.
  const int x0 = 2 + (34 - width) / 2;
  ForEachBitmapPixel(BitmapFont::Small3x5, x0, 16, word, [&](int x, int y) {
    p.Set(x, y, y == 16 ? kWhite : Cyan(0.95));
  });
}

void DrawWordmark(Picture& p) {
  const double unit = 4.0, weight = 0.58;
  const StrokeText text("VORNA", 45, 4, unit, weight);
  ChromeStyle chrome;
  chrome.first = kSunset;
  chrome.count = kSunsetCount;
  chrome.outline = kOutline;
  chrome.shadowColour = kDeepShadow;
  DrawChromeText(p, text, 4, text.Height(), chrome);

  const auto label = [&](int right, int y, const char* s, double level) {
    const int x = right - BitmapTextWidth(BitmapFont::Label5x7, s);
    ForEachBitmapPixel(BitmapFont::Label5x7, x + 1, y + 1, s, [&](int px, int py) { p.Set(px, py, kOutline); });
    ForEachBitmapPixel(BitmapFont::Label5x7, x, y, s, [&](int px, int py) {
      p.Set(px, py, Cyan(level - 0.05 * (py - y)));
    });
  };
  label(314, 7, "MAGAZYN DYSKOWY", 1.0);
  label(314, 19, "NUMER 0 - 1995", 0.8);
}

// The frame around the text area and the plain dark area itself.
void DrawPanel(Picture& p) {
  BevelStyle frame;
  frame.first = kSteel;
  frame.count = kSteelCount;
  frame.top = 0.62;
  frame.bottom = 0.34;
  frame.light = Steel(0.95);
  frame.dark = Steel(0.05);
  frame.width = 1;
  Bevel(p, 28, 38, 299, 179, frame);
  // A groove along the frame's middle.
  for (int x = 30; x <= 297; ++x) {
    p.Set(x, 40, Steel(0.2));
  }
  for (int y = 40; y <= 177; ++y) {
    p.Set(30, y, Steel(0.2));
    p.Set(297, y, Steel(0.85));
  }
  for (int x = 30; x <= 297; ++x) p.Set(x, 178, Steel(0.85));

  // The sunken edge, then the text area: a calm gradient, darkest at the foot.
  for (int x = 32; x <= 295; ++x) {
    p.Set(x, 42, Steel(0.05));
    p.Set(x, 176, Steel(0.7));
  }
  for (int y = 42; y <= 176; ++y) {
    p.Set(32, y, Steel(0.05));
    p.Set(295, y, Steel(0.7));
  }
  for (int y = 43; y <= 175; ++y) {
    const double v = (y - 43) / 132.0;
    for (int x = 33; x <= 294; ++x) {
      const double u = (x - 33) / 261.0;
      const double t = 0.55 - 0.4 * v - 0.1 * std::abs(u - 0.5);
      p.Set(x, y, Shade(kPanel, kPanelCount, t, x, y));
    }
  }
}

// A raised glass button over exactly x1..x2, y1..y2: light rim at the top
// and left, dark rim at the bottom and right, and a glossy face whose upper
// half catches the light.
void DrawButton(Picture& p, int x1, int y1, int x2, int y2) {
  const int middle = (y1 + y2) / 2;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      uint8_t c;
      if (y == y1) {
        c = Steel(1.0);
      } else if (x == x2 || y == y2) {
        c = kOutline;
      } else if (x == x1) {
        c = Steel(1.0);
      } else if (x == x2 - 1 || y == y2 - 1) {
        c = Shade(kKey, kKeyCount, 0.08, x, y);
      } else if (y <= middle) {
        c = Shade(kKey, kKeyCount, 0.78 - 0.28 * (y - y1) / double(middle - y1), x, y);
      } else {
        c = Shade(kKey, kKeyCount, 0.22 + 0.2 * (y - middle) / double(y2 - middle), x, y);
      }
      p.Set(x, y, c);
    }
  }
  // The bar's own top highlight would run into the button's light corners.
  p.Set(x1 - 1, y1, Steel(0.5));
  p.Set(x2 + 1, y1, Steel(0.5));
}

// A symbol in a glowing colour with a dark engraving shadow.
template <typename Paint>
void Symbol(Picture& p, Paint paint, uint8_t colour) {
  Picture mask;
  mask.pixels.fill(0);
  paint(mask, uint8_t{1});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (mask.Get(x, y) == 1) {
        if (mask.Get(x + 1, y + 1) != 1) p.Set(x + 1, y + 1, kOutline);
      }
    }
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (mask.Get(x, y) == 1) p.Set(x, y, colour);
}

void DrawBottomBar(Picture& p) {
  BevelStyle bar;
  bar.first = kSteel;
  bar.count = kSteelCount;
  bar.top = 0.66;
  bar.bottom = 0.30;
  bar.light = Steel(0.95);
  bar.dark = Steel(0.02);
  bar.width = 1;
  Bevel(p, 2, 180, 317, 196, bar);
  for (int y = 197; y <= 199; ++y)
    for (int x = 2; x <= 317; ++x) p.Set(x, y, y == 197 ? kOutline : Shade(kBack, kBackCount, 0.1, x, y));

  // Status lamps at the left end.
  for (int i = 0; i < 3; ++i) {
    const int cx = 8 + i * 6, cy = 188;
    FillRect(p, cx - 2, cy - 2, cx + 2, cy + 2, kOutline);
    FillRect(p, cx - 1, cy - 1, cx + 1, cy + 1, static_cast<uint8_t>(kLed + (i == 0 ? 2 : 1)));
    p.Set(cx - 1, cy - 1, kWhite);
  }

  // The page-number place: a dark display in a groove; the program draws its
  // box over columns 49..78.
  FillRect(p, 47, 180, 80, 196, kOutline);
  FillRect(p, 48, 181, 79, 195, Steel(0.05));
  for (int y = 180; y <= 196; ++y)
    for (int x = 49; x <= 78; ++x) p.Set(x, y, Shade(kPanel, kPanelCount, 0.35, x, y));
  ForEachBitmapPixel(BitmapFont::Label5x7, 28, 185, "STR", [&](int x, int y) {
    p.Set(x + 1, y + 1, Steel(1.0));
    p.Set(x, y, kOutline);
  });

  struct Key {
    int x1, y1, x2, y2;
  };
  constexpr Key kPrev{122, 180, 137, 193}, kNext{149, 180, 163, 193}, kSection{188, 180, 203, 193},
      kMain{214, 180, 229, 194}, kExit{241, 180, 266, 193};
  for (const Key& k : {kPrev, kNext, kSection, kMain, kExit}) DrawButton(p, k.x1, k.y1, k.x2, k.y2);

  const uint8_t glow = Cyan(0.95);
  // Previous and next page: arrow heads pointing the way the pages turn.
  Symbol(p, [&](Picture& m, uint8_t c) { FillTriangle(m, 125.5, 186.5, 133.5, 182.5, 133.5, 190.5, c); }, glow);
  Symbol(p, [&](Picture& m, uint8_t c) { FillTriangle(m, 160.0, 186.5, 152.0, 182.5, 152.0, 190.5, c); }, glow);
  // Back to the section menu: an upward arrow, like the Up key.
  Symbol(p, [&](Picture& m, uint8_t c) {
    FillTriangle(m, 195.5, 181.5, 190.0, 187.5, 201.5, 187.5, c);
    FillRect(m, 194, 187, 197, 191, c);
  }, glow);
  // Back to the main menu: a house.
  Symbol(p, [&](Picture& m, uint8_t c) {
    FillTriangle(m, 221.5, 182.0, 215.5, 187.5, 227.5, 187.5, c);
    FillRect(m, 217, 187, 225, 192, c);
    FillRect(m, 220, 189, 222, 192, 0);
  }, glow);
  // Exit: a red cross.
  Symbol(p, [&](Picture& m, uint8_t c) {
    for (int i = 0; i <= 8; ++i) {
      for (int w = -1; w <= 1; ++w) {
        m.Set(249 + i + w, 182 + i, c);
        m.Set(257 - i + w, 182 + i, c);
      }
    }
  }, static_cast<uint8_t>(kRed + 22));

  // A grille at the right end.
  for (int x = 272; x <= 312; x += 3) {
    for (int y = 184; y <= 192; ++y) {
      p.Set(x, y, Steel(0.08));
      p.Set(x + 1, y, Steel(0.9));
    }
  }
}

}  // namespace

Picture DrawMainScreen() {
  Picture p;
  BuildPalette(p);
  DrawBackground(p);
  DrawHeader(p);
  DrawLogo(p);
  DrawWordmark(p);
  DrawPanel(p);
  DrawBottomBar(p);
  return p;
}

Picture DrawMainScreenSample() {
  Picture p = DrawMainScreen();
  const auto text = [&](int x, int y, const char* s, uint8_t c) { DrawBitmapText(p, BitmapFont::Small3x5, x, y, s, c); };
  text(37 + 80, 50, "___  VORNA # 0 ___", kText);
  const char* entries[] = {"OD REDAKCJI", "KACIK KODERA", "KACIK GRACZA", "SOFTWARE", "HYDE PARK", "GREETY"};
  for (int k = 1; k <= 6; ++k) {
    FillRect(p, 117, 60 + 10 * k, 121, 64 + 10 * k, kBullet);
    text(37 + 96, 60 + 10 * k, entries[k - 1], kText);
  }
  text(39, 131, "ZAZOLC GESLA JAZN - TEKST PROBNY W KOLORZE 147 NA TLE", kText);
  text(39, 138, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789", kText);
  text(39, 166, "OSTATNIA LINIA STRONY", kText);
  FillRect(p, 49, 180, 78, 196, kFrame);
  FillRect(p, 49, 180, 77, 195, kBoxFill);
  text(55, 185, "1 / 4", kLabel);
  return p;
}

}  // namespace mkassets
