// The frame scaled to the window by the processor.
#include "host/window/scaler.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace host {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// `w` 256ths of b and the rest of a, per channel, rounded to nearest: the
// way a renderer's 8-bit linear filter steps from one texel to the next.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  constexpr uint32_t kHalf = 0x00800080u;
  const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + kHalf) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + kHalf) & 0xFF00FF00u;
  return rb | ag;
}

// A row of Blend(a[i], b[i], w), four pixels a step where SSE2 is there.
void BlendRow(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t n, uint32_t w) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i zero = _mm_setzero_si128();
  // 255 * 256 + 128 fits 16 bits unsigned: the sums never wrap.
  auto lanes = [&](__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = lanes(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = Blend(a[i], b[i], w);
}

// The integer multiple of `source` at or above `box`, as the renderer path has it.
int Multiple(int box, int source) { return std::clamp((box + source - 1) / source, 1, 12); }

// Each of source[first..last] `K` times: an exact multiple across.
template <int K>
void Repeat(const uint32_t* source, int first, int last, uint32_t* out) {
  for (int c = first; c <= last; ++c) {
    const uint32_t p = source[c];
    for (int j = 0; j < K; ++j) *out++ = p;
  }
}

}  // namespace

std::vector<FrameScaler::Tap> FrameScaler::MakeTaps(int outSize, int multiple, int sourceSize) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(outSize, 0)));
  const int64_t scaled = int64_t{multiple} * sourceSize;
  for (int i = 0; i < outSize; ++i) {
    // The output pixel's centre in the scaled picture, less half a texel, in
    // 256ths to the nearest: ((i + 1/2) * scaled / out - 1/2) * 256.
    const int64_t num = ((2 * int64_t{i} + 1) * scaled - outSize) * 256;
    const int64_t at = num >= 0 ? (num + outSize) / (2 * int64_t{outSize}) : -1;
    Tap& t = taps[static_cast<size_t>(i)];
    if (at < 0) continue;  // before the first texel's centre: the edge texel alone
    const int64_t s0 = at >> 8;
    const int64_t s1 = std::min(s0 + 1, scaled - 1);
    t.first = static_cast<uint16_t>(s0 / multiple);
    t.second = static_cast<uint16_t>(s1 / multiple);
    t.weight = t.first == t.second ? 0 : static_cast<uint16_t>(at & 0xFF);
    if (t.weight == 0) t.second = t.first;
  }
  return taps;
}

void FrameScaler::SetOutput(int width, int height, bool integer) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_ && integer == integer_) return;
  width_ = width;
  height_ = height;
  integer_ = integer;
  PictureBox b = FitLetterbox(width, height);
  if (const PictureBox whole = IntegerBox(width, height); integer && whole.x >= 0 && whole.y >= 0) b = whole;
  box_ = b;
  columns_ = MakeTaps(box_.w, Multiple(box_.w, kFrameWidth), kFrameWidth);
  columnFirst_.resize(columns_.size());
  columnsBlend_ = false;
  for (size_t x = 0; x < columns_.size(); ++x) {
    columnFirst_[x] = columns_[x].first;
    columnsBlend_ = columnsBlend_ || columns_[x].weight != 0;
  }
  rows_ = MakeTaps(box_.h, Multiple(box_.h, kFrameHeight), kFrameHeight);
  scaledRows_.assign(static_cast<size_t>(box_.w) * kFrameHeight, kBlack);
  haveLast_ = false;
}

bool FrameScaler::RepeatColumns(const uint32_t* source, int x0, int x1, uint32_t* out) const {
  const int k = box_.w / kFrameWidth;
  if (k * kFrameWidth != box_.w || x0 % k != 0 || (x1 + 1) % k != 0) return false;
  const int first = x0 / k, last = x1 / k;
  out += x0;
  switch (k) {
    case 1: Repeat<1>(source, first, last, out); return true;
    case 2: Repeat<2>(source, first, last, out); return true;
    case 3: Repeat<3>(source, first, last, out); return true;
    case 4: Repeat<4>(source, first, last, out); return true;
    case 5: Repeat<5>(source, first, last, out); return true;
    case 6: Repeat<6>(source, first, last, out); return true;
    default: return false;
  }
}

PictureBox FrameScaler::Draw(const FramePixels& frame, uint32_t* out, int pitch, bool whole) {
  if (width_ == 0 || height_ == 0) return {};
  whole = whole || !haveLast_;
  // The source rectangle that changed.
  int top = 0, bottom = kFrameHeight - 1, left = 0, right = kFrameWidth - 1;
  if (!whole) {
    top = kFrameHeight;
    bottom = -1;
    left = kFrameWidth;
    right = -1;
    for (int y = 0; y < kFrameHeight; ++y) {
      const uint32_t* a = &frame[static_cast<size_t>(y * kFrameWidth)];
      const uint32_t* b = &last_[static_cast<size_t>(y * kFrameWidth)];
      if (std::memcmp(a, b, kFrameWidth * sizeof *a) == 0) continue;
      top = std::min(top, y);
      bottom = y;
      int l = 0, r = kFrameWidth - 1;
      while (a[l] == b[l]) ++l;
      while (a[r] == b[r]) --r;
      left = std::min(left, l);
      right = std::max(right, r);
    }
    if (bottom < 0) return {};
  }
  last_ = frame;
  haveLast_ = true;

  // The output columns and rows that sample the changed source: taps grow
  // with the position, so they form one span each way.
  int x0 = 0, x1 = box_.w - 1, y0 = 0, y1 = box_.h - 1;
  if (!whole) {
    while (x0 < box_.w && columns_[static_cast<size_t>(x0)].second < left) ++x0;
    while (x1 >= 0 && columns_[static_cast<size_t>(x1)].first > right) --x1;
    while (y0 < box_.h && rows_[static_cast<size_t>(y0)].second < top) ++y0;
    while (y1 >= 0 && rows_[static_cast<size_t>(y1)].first > bottom) --y1;
    if (x0 > x1 || y0 > y1) return {};
  }

  const size_t boxW = static_cast<size_t>(box_.w);
  for (int r = top; r <= bottom; ++r) {
    const uint32_t* src = &frame[static_cast<size_t>(r * kFrameWidth)];
    uint32_t* dst = &scaledRows_[static_cast<size_t>(r) * boxW];
    if (columnsBlend_) {
      for (int x = x0; x <= x1; ++x) {
        const Tap& t = columns_[static_cast<size_t>(x)];
        dst[x] = t.weight == 0 ? src[t.first] : Blend(src[t.first], src[t.second], t.weight);
      }
    } else if (!RepeatColumns(src, x0, x1, dst)) {
      for (int x = x0; x <= x1; ++x) dst[x] = src[columnFirst_[static_cast<size_t>(x)]];
    }
  }
  const size_t span = static_cast<size_t>(x1 - x0 + 1);
  for (int y = y0; y <= y1; ++y) {
    const Tap& t = rows_[static_cast<size_t>(y)];
    const uint32_t* a = &scaledRows_[t.first * boxW + static_cast<size_t>(x0)];
    uint32_t* dst = out + static_cast<ptrdiff_t>(box_.y + y) * pitch + box_.x + x0;
    if (t.weight == 0) {
      std::memcpy(dst, a, span * sizeof *dst);
    } else {
      BlendRow(a, &scaledRows_[t.second * boxW + static_cast<size_t>(x0)], dst, span, t.weight);
    }
  }

  if (!whole) return {box_.x + x0, box_.y + y0, x1 - x0 + 1, y1 - y0 + 1};
  // The borders around the box, black.
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
    if (y < box_.y || y >= box_.y + box_.h) {
      std::fill(row, row + width_, kBlack);
    } else {
      std::fill(row, row + box_.x, kBlack);
      std::fill(row + box_.x + box_.w, row + width_, kBlack);
    }
  }
  return {0, 0, width_, height_};
}

}  // namespace host
