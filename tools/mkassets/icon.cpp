// The icon in true colour: each pixel the mean of 4 x 4 samples of the shapes,
// in the logo's own ramps (steel badge, sunset chrome), without dithering.
#include "icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "chrome.h"
#include "host/png/png_writer.h"
#include "letters.h"
#include "picture.h"

namespace mkassets {

namespace {

constexpr int kSamples = 4;
constexpr double kCanvas = 64.0;  // the shapes are laid out on a 64-unit square

// A gradient through stops spaced evenly, as Ramp builds palette entries.
template <size_t N>
Rgb Along(const std::array<Rgb, N>& stops, double t) {
  t = std::clamp(t, 0.0, 1.0) * double(N - 1);
  const size_t k = std::min(static_cast<size_t>(t), N - 2);
  return Mix(stops[k], stops[k + 1], t - double(k));
}

// The main screen's steel and sunset ramps, and its outline and shadow colours.
constexpr std::array<Rgb, 4> kSteel = {{{3, 4, 8}, {18, 21, 30}, {38, 42, 50}, {60, 62, 63}}};
constexpr std::array<Rgb, 5> kSunset = {
    {{8, 0, 16}, {36, 4, 36}, {60, 24, 12}, {63, 50, 18}, {63, 63, 56}}};
constexpr Rgb kOutline{2, 1, 6};
constexpr Rgb kShadow{5, 2, 10};

struct Sample {
  Rgb colour;
  double alpha;
};

// The badge: a rounded square with a light top-left rim and a dark one
// bottom-right, its face shaded down the steel ramp as on the main screen.
class Shapes {
 public:
  Shapes() : v_("V", 0, 0, kUnit, kWeight) {
    left_ = (kCanvas - v_.Width()) / 2;
    top_ = (kCanvas - v_.Height()) / 2 - 1;
    v_ = StrokeText("V", left_, top_, kUnit, kWeight);
  }

  Sample At(double x, double y) const {
    const double d = BadgeDistance(x, y);  // < 0 inside
    if (d > 0) return {{0, 0, 0}, 0};
    const double fromTop = y / kCanvas;
    Rgb c;
    if (d > -kOutlineWidth) {
      c = kOutline;
    } else if (d > -kOutlineWidth - kRim) {
      // Which rim: the light one faces the top left.
      c = (x + y < kCanvas) ? Along(kSteel, 0.97) : Along(kSteel, 0.08);
    } else {
      c = Along(kSteel, 0.55 - 0.3 * fromTop);
    }
    const StrokeText::Probe p = v_.Query(x, y);
    const double hw = v_.HalfWidth();
    if (p.distance <= hw) {
      const double level = std::clamp((y - top_) / v_.Height(), 0.0, 1.0);
      const double rim = std::pow(std::min(p.distance / hw, 1.0), 1.6);
      const double lit = p.nx * -0.6 + p.ny * -0.8;
      c = Along(kSunset, ChromeLevel(level) + 0.35 * rim * lit);
    } else if (p.distance <= hw + kLetterOutline) {
      c = kOutline;
    } else if (v_.Query(x - kShadowOffset, y - kShadowOffset).distance <= hw + kLetterOutline) {
      c = kShadow;
    }
    return {c, 1};
  }

 private:
  static constexpr double kUnit = 7.2, kWeight = 0.7;
  static constexpr double kInset = 2, kRadius = 10;
  static constexpr double kOutlineWidth = 1.6, kRim = 2.2;
  static constexpr double kLetterOutline = 1.8, kShadowOffset = 2.2;

  // Signed distance to the rounded square's edge.
  static double BadgeDistance(double x, double y) {
    const double half = kCanvas / 2 - kInset;
    const double qx = std::abs(x - kCanvas / 2) - (half - kRadius);
    const double qy = std::abs(y - kCanvas / 2) - (half - kRadius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - kRadius;
  }

  StrokeText v_;
  double left_ = 0, top_ = 0;
};

uint8_t Channel(double sixBit, double alpha) {
  // Colours are averaged premultiplied; the PNG keeps them straight.
  if (alpha <= 0) return 0;
  return static_cast<uint8_t>(std::lround(std::clamp(sixBit / alpha / 63.0, 0.0, 1.0) * 255));
}

}  // namespace

std::vector<uint8_t> DrawIcon(int size, double scale, bool opaque) {
  const Shapes shapes;
  std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const double step = kCanvas / size / scale;
  const double origin = kCanvas / 2 * (1 - 1 / scale);  // the badge stays centred
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgb sum;
      double alpha = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Sample s =
              shapes.At(origin + (px + (sx + 0.5) / kSamples) * step,
                        origin + (py + (sy + 0.5) / kSamples) * step);
          sum = {sum.r + s.colour.r * s.alpha, sum.g + s.colour.g * s.alpha,
                 sum.b + s.colour.b * s.alpha};
          alpha += s.alpha;
        }
      }
      const double n = kSamples * kSamples;
      if (opaque) alpha = n;  // over black: the samples outside the badge add nothing
      uint8_t* p =
          &out[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
      p[0] = Channel(sum.r / n, alpha / n);
      p[1] = Channel(sum.g / n, alpha / n);
      p[2] = Channel(sum.b / n, alpha / n);
      p[3] = static_cast<uint8_t>(std::lround(alpha / n * 255));
    }
  }
  return out;
}

bool WriteIconPng(const std::string& path, int size, double scale, bool opaque) {
  const std::vector<uint8_t> pixels = DrawIcon(size, scale, opaque);
  return host::WritePng(path, host::PngImage{size, size, pixels, {}, true});
}

bool WriteIconSource(const std::string& path, int size) {
  const std::vector<uint8_t> pixels = DrawIcon(size);
  std::ofstream out(path, std::ios::trunc);
  out << "// Drawn by mkassets --icon-source: the window's icon, RGBA rows from the top.\n"
      << "#pragma once\n#include <cstdint>\n"
      << "inline constexpr int kIconSize = " << size << ";\n"
      << "inline constexpr uint8_t kIconPixels[] = {";
  for (size_t i = 0; i < pixels.size(); ++i)
    out << (i % 24 == 0 ? "\n   " : "") << ' ' << int{pixels[i]} << ',';
  out << "\n};\n";
  out.close();
  if (!out) std::remove(path.c_str());
  return static_cast<bool>(out);
}

}  // namespace mkassets
