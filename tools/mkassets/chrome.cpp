// Chrome lettering: shadow first, then outline and the shaded strokes.
#include "chrome.h"

#include <algorithm>
#include <cmath>

namespace mkassets {

double ChromeLevel(double v) {
  if (v < 0.52) return 0.50 + 0.50 * (v / 0.52);
  return 0.10 + 0.55 * ((v - 0.52) / 0.48);
}

void DrawChromeText(Picture& picture, const StrokeText& text, double top, double height,
                    const ChromeStyle& style) {
  const double hw = text.HalfWidth();
  const double reach = hw + style.outlineWidth;
  const int y1 = static_cast<int>(std::floor(top - style.outlineWidth - 1));
  const int y2 = static_cast<int>(std::ceil(top + height + style.outlineWidth + 1)) +
                 (style.shadow ? style.shadowDy : 0);
  for (int y = y1; y <= y2; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const StrokeText::Probe p = text.Query(px, py);
      if (p.distance <= hw) {
        const double v = std::clamp((py - top) / height, 0.0, 1.0);
        // The normal tilts more towards the rim, which rounds the strokes.
        const double rim = std::pow(std::min(p.distance / hw, 1.0), 1.6);
        const double lit = p.nx * -0.6 + p.ny * -0.8;  // towards a light at the top left
        const double t = ChromeLevel(v) + style.relief * rim * lit;
        picture.Set(x, y, Shade(style.first, style.count, t, x, y));
      } else if (p.distance <= reach) {
        picture.Set(x, y, style.outline);
      } else if (style.shadow) {
        const StrokeText::Probe s = text.Query(px - style.shadowDx, py - style.shadowDy);
        if (s.distance <= reach) picture.Set(x, y, style.shadowColour);
      }
    }
  }
}

}  // namespace mkassets
