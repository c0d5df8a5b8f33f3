// Large lettering shaded as polished tubes: a banded chrome gradient down the
// letters, light from the top left on their rounded edges, an outline and a
// drop shadow.
#pragma once

#include <cstdint>

#include "letters.h"
#include "picture.h"

namespace mkassets {

struct ChromeStyle {
  int first = 0;  // ramp of the letters, dark to bright
  int count = 1;
  uint8_t outline = 0;
  double outlineWidth = 1.2;  // pixels around the stroke
  bool shadow = true;
  uint8_t shadowColour = 0;
  int shadowDx = 2, shadowDy = 2;
  double relief = 0.35;  // how much the edges catch or lose light
};

// The banded chrome level for a point at `v` (0 top .. 1 bottom of the letters):
// bright sky above a sharp dark horizon at the middle, warmer ground below.
double ChromeLevel(double v);

void DrawChromeText(Picture& picture, const StrokeText& text, double top, double height,
                    const ChromeStyle& style);

}  // namespace mkassets
