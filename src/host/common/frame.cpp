#include "host/common/frame.h"

#include <bit>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/common/screen_geometry.h"

namespace host {

namespace {

// The colour of every pair of neighbouring pixels, the first in the low
// half (the lower address): a frame is then one look-up and one write per
// pair. Made again only when the DAC changes, so a still palette (the
// title's wave, a page being read) never pays for it; a fade pays once a step.
class PairColours {
 public:
  const uint64_t* For(const pc::Colours& dac) {
    if (pairs_ == nullptr) pairs_ = std::make_unique<uint64_t[]>(kPairs);
    else if (dac == dac_) return pairs_.get();
    dac_ = dac;
    std::array<uint32_t, 256> colour;
    for (size_t i = 0; i < 256; ++i) {
      colour[i] = 0xFF000000u | static_cast<uint32_t>(Widen(dac[i * 3]) << 16) |
                  static_cast<uint32_t>(Widen(dac[i * 3 + 1]) << 8) | Widen(dac[i * 3 + 2]);
    }
    for (size_t second = 0; second < 256; ++second) {
      const uint64_t high = uint64_t{colour[second]} << 32;
      uint64_t* row = &pairs_[second << 8];
      for (size_t first = 0; first < 256; ++first) row[first] = high | colour[first];
    }
    return pairs_.get();
  }

 private:
  static constexpr size_t kPairs = 256 * 256;
  pc::Colours dac_{};
  std::unique_ptr<uint64_t[]> pairs_;
};

}  // namespace

void RenderFrame(const pc::FrontPanel& panel, FramePixels& out) {
  if (!panel.GraphicsMode()) {
    out.fill(0xFF000000u);
    return;
  }
  static_assert(std::endian::native == std::endian::little, "the low half of a pair comes first");
  static PairColours pairColours;
  const uint64_t* pairs = pairColours.For(panel.Dac());
  const uint8_t* screen = panel.Screen();
  static_assert(kFrameWidth * kFrameHeight % 8 == 0);
  // Eight pixels a read of screen memory, two pairs a write: the write port,
  // not the look-ups, bounds a loop of one pair a write. The pictures are
  // drawn in flat colours, so eight pixels like the eight before them are
  // written again from registers without a look-up.
#ifdef __SSE2__
  uint64_t last = ~uint64_t{0};
  __m128d low = _mm_setzero_pd(), high = _mm_setzero_pd();
#pragma GCC unroll 2
  for (size_t i = 0; i < out.size(); i += 8) {
    uint64_t indices;  // eight pixels, the first in the low byte
    std::memcpy(&indices, screen + i, sizeof indices);
    if (indices != last) {
      last = indices;
      const auto* p1 = reinterpret_cast<const double*>(&pairs[indices & 0xFFFF]);
      const auto* p2 = reinterpret_cast<const double*>(&pairs[indices >> 16 & 0xFFFF]);
      const auto* p3 = reinterpret_cast<const double*>(&pairs[indices >> 32 & 0xFFFF]);
      const auto* p4 = reinterpret_cast<const double*>(&pairs[indices >> 48]);
      low = _mm_loadh_pd(_mm_load_sd(p1), p2);
      high = _mm_loadh_pd(_mm_load_sd(p3), p4);
    }
    _mm_storeu_pd(reinterpret_cast<double*>(&out[i]), low);
    _mm_storeu_pd(reinterpret_cast<double*>(&out[i + 4]), high);
  }
#else
  for (size_t i = 0; i < out.size(); i += 8) {
    uint64_t indices;  // eight pixels, the first in the low byte
    std::memcpy(&indices, screen + i, sizeof indices);
    const uint64_t four[] = {pairs[indices & 0xFFFF], pairs[indices >> 16 & 0xFFFF], pairs[indices >> 32 & 0xFFFF],
                             pairs[indices >> 48]};
    std::memcpy(&out[i], four, sizeof four);
  }
#endif
  const pc::Cursor cursor = panel.Pointer();
  if (cursor.visible) DrawCursor(out, cursor.x, cursor.y);
}

void DrawCursor(FramePixels& out, int driverX, int driverY) {
  const int left = driverX / 2;
  for (int row = 0; row < 16; ++row) {
    const int y = driverY + row;
    if (y < 0 || y >= kFrameHeight) continue;
    for (int col = 0; kCursorArrow[static_cast<size_t>(row)][col] != '\0'; ++col) {
      const int x = left + col;
      if (x < 0 || x >= kFrameWidth) continue;
      const char c = kCursorArrow[static_cast<size_t>(row)][col];
      if (c == '.') continue;
      out[static_cast<size_t>(y * kFrameWidth + x)] = c == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
}

bool FrameSource::Matches(const pc::FrontPanel& panel) const {
  if (!taken_ || panel.GraphicsMode() != graphics_) return false;
  if (!graphics_) return true;  // black, whatever screen memory holds
  const pc::Cursor cursor = panel.Pointer();
  if (cursor.visible != cursor_) return false;
  if (cursor_ && (cursor.x != cursorX_ || cursor.y != cursorY_)) return false;
  return panel.Dac() == dac_ && std::memcmp(panel.Screen(), screen_.data(), screen_.size()) == 0;
}

void FrameSource::Take(const pc::FrontPanel& panel) {
  taken_ = true;
  graphics_ = panel.GraphicsMode();
  const pc::Cursor cursor = panel.Pointer();
  cursor_ = cursor.visible;
  cursorX_ = cursor.x;
  cursorY_ = cursor.y;
  dac_ = panel.Dac();
  std::memcpy(screen_.data(), panel.Screen(), screen_.size());
}

bool FrameCache::Update(const pc::FrontPanel& panel, bool force) {
  if (!force && Current(panel)) return false;
  source_.Take(panel);
  RenderFrame(panel, pixels_);
  if (!force && valid_ && pixels_ == shown_) return false;
  shown_ = pixels_;
  valid_ = true;
  return true;
}

}  // namespace host
