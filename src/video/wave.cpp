// The wave effect: its table, its drawing modes and its row copies.
#include "video/wave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "pc/pc.h"
#include "video/video.h"

namespace video {

WaveState Wave;

namespace {

void DoNothing(const uint8_t*, uint8_t*, int32_t) {}

uint8_t* PageBase(uint8_t page) {
  if (page < 1 || page > kMaxPages) return nullptr;
  return Video.PageTable[page];
}

bool OnPage(int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x + width <= kPageWidth && y + height <= kPageHeight;
}

// The rows of one drawing, worked out before the phase moves: the source
// rectangle's top row, the source row shown first, and the destination's
// first row, as offsets into their pages.
struct RowPlan {
  const uint8_t* from;
  uint8_t* to;
  size_t sourceTop;
  size_t destinationTop;
  uint16_t firstRow;
  uint16_t width;
  int16_t height;
};

// Calls draw(source, destination, i) for destination rows i = 0..height-1;
// the source wraps at the bottom of its rectangle, the destination does not.
template <typename DrawRow>
void ForEachRow(const RowPlan& plan, DrawRow draw) {
  const size_t height = static_cast<size_t>(plan.height);
  size_t sourceRow = plan.firstRow;
  size_t source = plan.sourceTop + sourceRow * kPageWidth;
  size_t destination = plan.destinationTop;
  for (int32_t i = 0; i < plan.height; ++i) {
    draw(plan.from + source, plan.to + destination, i);
    destination += kPageWidth;
    if (++sourceRow == height) {
      sourceRow = 0;
      source = plan.sourceTop;
    } else {
      source += kPageWidth;
    }
  }
}

}  // namespace

void* WaveEffect::operator new(size_t size) { return pc::GetMem(size); }

void WaveEffect::operator delete(void* block, size_t size) { pc::FreeMem(block, size); }

void WaveEffect::Done() { delete this; }

void WaveEffect::BuildWave(int16_t count, int16_t amplitude) {
  // A negative count, as the unsigned period, would lie far above 100; like
  // every count above 100 it is held to the table's size.
  Period = count >= 0 && count <= static_cast<int16_t>(kWaveTableSize) ? static_cast<uint16_t>(count)
                                                                         : uint16_t{kWaveTableSize};
  Amplitude = static_cast<uint16_t>(amplitude);
  if (Period == 0) return;
  // The title builds the same wave every frame: the cosines of a period are
  // kept until another period is asked for (the same values, so the same table).
  static std::array<double, kWaveTableSize> cosines{};
  static uint16_t cosinesPeriod = 0;
  if (cosinesPeriod != Period) {
    const double step = 2.0 * std::numbers::pi / Period;
    for (uint16_t i = 0; i < Period; ++i) cosines[i] = std::cos(i * step);
    cosinesPeriod = Period;
  }
  for (uint16_t i = 0; i < Period; ++i) {
    const double value = std::round(Amplitude * cosines[i]);
    // |value| <= 65535; the entry keeps its low 16 bits, as a 16-bit store does.
    WaveTable[i] = static_cast<int16_t>(static_cast<int32_t>(value));
  }
}

void WaveEffect::DrawWave(uint8_t fromPage, uint8_t toPage, uint8_t mode) {
  RowPlan plan{PageBase(fromPage), PageBase(toPage), 0, 0, 0, Width, Height};
  const bool onPages = plan.from != nullptr && plan.to != nullptr && plan.height > 0 &&
                       OnPage(SourceX, SourceY, plan.width, plan.height) &&
                       OnPage(DestX, DestY, plan.width, plan.height);
  if (onPages) {
    plan.sourceTop = static_cast<size_t>(SourceY * kPageWidth + SourceX);
    plan.destinationTop = static_cast<size_t>(DestY * kPageWidth + DestX);
    plan.firstRow = static_cast<uint16_t>(Scroll % plan.height);
  }

  NextPhase();

  if (onPages) {
    switch (mode) {
      case kWaveCopy:
        ForEachRow(plan, [&](const uint8_t* s, uint8_t* d, int32_t) { CopyRow(s, d, plan.width); });
        break;
      case kWaveShifted: {
        // A Shift past the width leaves every row out in CopyRowRotated.
        const uint16_t shift = Shift;
        ForEachRow(plan, [&](const uint8_t* s, uint8_t* d, int32_t) { CopyRowRotated(s, d, shift, plan.width); });
        break;
      }
      case kWaveRipple: {
        if (Period > kWaveTableSize) break;
        // The rotation of every table entry this drawing uses, checked
        // before a row is written; row i uses entry (i + Phase) mod Period.
        const uint16_t period = Period;
        const uint16_t firstEntry = static_cast<uint16_t>(pc::Mod<uint32_t>(Phase, period));
        std::array<uint16_t, kWaveTableSize> rotation{};
        const int used = std::min<int>(plan.height, period);
        bool inRow = true;
        for (int j = 0, k = firstEntry; j < used; ++j, k = k + 1 == period ? 0 : k + 1) {
          const auto ku = static_cast<size_t>(k);
          const int16_t s = WrapShift(static_cast<int16_t>(WaveTable[ku] + Shift));
          if (s < 0 || s > plan.width) {
            inRow = false;
            break;
          }
          rotation[ku] = static_cast<uint16_t>(s);
        }
        if (!inRow) break;
        size_t k = firstEntry;
        ForEachRow(plan, [&](const uint8_t* s, uint8_t* d, int32_t) {
          CopyRowRotated(s, d, rotation[k], plan.width);
          if (++k == period) k = 0;
        });
        break;
      }
      case kWaveHooked:
        if (const RowProcedure hook = Wave.RowHook) {
          ForEachRow(plan, [hook](const uint8_t* s, uint8_t* d, int32_t i) { hook(s, d, i); });
        }
        break;
      default:
        break;
    }
  }

  EndDraw();
}

void WaveEffect::EndDraw() {}

void WaveEffect::NextPhase() { Phase = static_cast<uint16_t>(pc::Mod<uint32_t>(Phase + 1u, Period)); }

int16_t WaveEffect::WrapShift(int16_t v) const {
  const int32_t width = Width;
  int32_t r = v;
  if (r < 0) {
    r += width;
  } else if (r > width - 1) {
    r -= width;
  }
  return static_cast<int16_t>(r);
}

void CopyRow(const uint8_t* source, uint8_t* destination, uint16_t n) { std::memmove(destination, source, n); }

void CopyRowRotated(const uint8_t* source, uint8_t* destination, uint16_t s, uint16_t n) {
  if (s > n) return;
  std::memmove(destination, source + s, static_cast<size_t>(n - s));
  std::memmove(destination + (n - s), source, s);
}

void WaveInit() { Wave.RowHook = DoNothing; }

}  // namespace video
