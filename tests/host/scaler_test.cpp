// The host's own scaling of the frame to the window.
#include "host/window/scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using host::FramePixels;
using host::FrameScaler;
using PixelRect = host::PictureBox;

constexpr uint32_t kBlack = 0xFF000000u;
// Its top byte is 0x12 while frame pixels and borders have 0xFF there, so no drawn pixel can be
// taken for an unwritten one.
constexpr uint32_t kUntouched = 0x12345678u;

std::unique_ptr<FramePixels> RandomFrame(uint32_t seed) {
  auto f = std::make_unique<FramePixels>();
  std::mt19937 rng(seed);
  for (auto& p : *f) p = 0xFF000000u | (rng() & 0xFFFFFFu);
  return f;
}

// The rule written out pixel by pixel: nearest-neighbour to the integer
// multiple at or above the box, then the linear filter's two taps, in
// 256ths to the nearest, across first and then down.
struct Tap {
  int first, second, weight;
};
Tap ReferenceTap(int i, int out, int source) {
  // Rounds the ratio up, then keeps it within 1 to 12. A box smaller than the frame gets 1.
  const int k = std::clamp((out + source - 1) / source, 1, 12);
  const double scaled = static_cast<double>(k) * source;
  const double at = ((i + 0.5) * scaled / out - 0.5) * 256;
  // Happens only past the cap of 12, where the enlarged row is shorter than the output and the
  // first pixels fall before its first centre.
  if (at < 0) return {0, 0, 0};
  const long fixed = std::lround(at);
  // The second tap stops at the last enlarged pixel, so the right and bottom edges repeat it
  // instead of reading beyond the frame.
  const long s0 = fixed / 256, s1 = std::min<long>(s0 + 1, static_cast<long>(scaled) - 1);
  const int a = static_cast<int>(s0 / k), b = static_cast<int>(s1 / k);
  // Two taps inside the same source pixel have nothing to blend.
  return {a, b, a == b ? 0 : static_cast<int>(fixed % 256)};
}
uint32_t Mix(uint32_t a, uint32_t b, int w) {
  uint32_t r = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t x = a >> shift & 0xFF, y = b >> shift & 0xFF;
    // Each channel is mixed separately, and the 128 rounds to the nearest: 255 and 0 at weight 128
    // give 128. Opaque pixels stay opaque, since 255 mixed with 255 is 255 at any weight.
    r |= ((x * static_cast<uint32_t>(256 - w) + y * static_cast<uint32_t>(w) + 128) >> 8) << shift;
  }
  return r;
}
std::vector<uint32_t> Reference(const FramePixels& f, int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w * h), kBlack);
  FrameScaler boxOf;
  boxOf.SetOutput(w, h);
  // The box comes from the scaler itself, so this reference checks pixels only. The box has its
  // own test with figures written out.
  const PixelRect box = boxOf.Box();
  for (int y = 0; y < box.h; ++y) {
    const Tap ty = ReferenceTap(y, box.h, host::kFrameHeight);
    for (int x = 0; x < box.w; ++x) {
      const Tap tx = ReferenceTap(x, box.w, host::kFrameWidth);
      // Each row is blended and rounded before the two are blended down. The other order could
      // round differently by one.
      auto across = [&](int row) {
        const uint32_t* r = &f[static_cast<size_t>(row * host::kFrameWidth)];
        return Mix(r[tx.first], r[tx.second], tx.weight);
      };
      out[static_cast<size_t>((box.y + y) * w + box.x + x)] = Mix(across(ty.first), across(ty.second), ty.weight);
    }
  }
  return out;
}

// Sizes and margins round down: 700x900 gives a height of 525 and a top margin of 187 out of
// 187.5. Whole multiples keep the frame's own 320x200 shape, so 960x720 holds it three times as
// 960x600, with 60 rows above.
TEST(ScalerTest, TheBoxIsTheLargestCentred4To3RectangleOrWholeMultiples) {
  struct Case {
    int w, h;
    bool integer;
    PixelRect box;
  } cases[] = {
      {960, 720, false, {0, 0, 960, 720}},   {1200, 600, false, {200, 0, 800, 600}},
      {700, 900, false, {0, 187, 700, 525}}, {1001, 750, false, {0, 0, 1000, 750}},
      {3, 2, false, {0, 0, 2, 2}},           {0, 0, false, {0, 0, 0, 0}},
      {960, 720, true, {0, 60, 960, 600}},   {1280, 960, true, {0, 80, 1280, 800}},
      // Whole multiples that would not fit the output: the smooth box instead.
      {200, 150, true, {0, 0, 200, 150}},
  };
  for (const Case& c : cases) {
    FrameScaler scaler;
    scaler.SetOutput(c.w, c.h, c.integer);
    const PixelRect b = scaler.Box();
    EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
    EXPECT_EQ(b.w, c.box.w) << c.w << "x" << c.h;
    EXPECT_EQ(b.h, c.box.h) << c.w << "x" << c.h;
  }
}

// Exact multiples, steps across, down, both, a box smaller than the frame,
// multiples past the fast cases, borders on either side.
TEST(ScalerTest, AWholeDrawFollowsTheRuleAndBlacksTheBorders) {
  const auto frame = RandomFrame(1);
  const std::pair<int, int> sizes[] = {{960, 720}, {640, 400}, {800, 600}, {1000, 700}, {700, 900},
                                       {333, 251}, {200, 150}, {2560, 1600}, {1920, 1080}, {320, 240}};
  for (const auto& [w, h] : sizes) {
    FrameScaler scaler;
    scaler.SetOutput(w, h);
    std::vector<uint32_t> out(static_cast<size_t>(w * h), kUntouched);
    const PixelRect r = scaler.Draw(*frame, out.data(), w, true);
    // A whole draw reports the entire output, borders included, and not just the box.
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
    const std::vector<uint32_t> want = Reference(*frame, w, h);
    size_t wrong = 0, at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      // Counts every wrong pixel but remembers only the first, so a bad size gives one message
      // instead of thousands.
      if (out[i] != want[i] && wrong++ == 0) at = i;
    }
    EXPECT_EQ(wrong, 0u) << w << "x" << h << ", first at " << at % static_cast<size_t>(w) << ","
                         << at / static_cast<size_t>(w);
  }
}

// After any change, what a partial draw leaves is what a whole draw of the
// new frame gives, everything it changed lies in the rectangle it returns,
// and nothing outside the output's rows is written.
TEST(ScalerTest, APartialDrawUpdatesExactlyWhatTheChangeReaches) {
  // Opposite corners, a block, a stripe of full width, a column of full height and the whole
  // frame. The changes pile up, each drawn over the result of the one before.
  struct Change {
    int x, y, w, h;
  } changes[] = {{0, 0, 1, 1}, {319, 199, 1, 1}, {100, 50, 40, 30}, {0, 120, 320, 3}, {17, 0, 2, 200}, {0, 0, 320, 200}};
  const std::pair<int, int> sizes[] = {{960, 720}, {1000, 700}, {1920, 1080}, {333, 251}};
  for (const auto& [w, h] : sizes) {
    // Five spare pixels at the end of each row expose a write that runs past the output's width.
    const int pitch = w + 5;
    FrameScaler scaler;
    scaler.SetOutput(w, h);
    auto frame = RandomFrame(2);
    std::vector<uint32_t> out(static_cast<size_t>(pitch * h), kUntouched);
    // Partial draws build on what is already in the buffer, so it has to hold one whole picture
    // first.
    scaler.Draw(*frame, out.data(), pitch, true);
    uint32_t seed = 3;
    for (const Change& c : changes) {
      const std::vector<uint32_t> before = out;
      const auto fresh = RandomFrame(seed++);
      for (int y = c.y; y < c.y + c.h; ++y) {
        for (int x = c.x; x < c.x + c.w; ++x) {
          const size_t i = static_cast<size_t>(y * host::kFrameWidth + x);
          (*frame)[i] = (*fresh)[i];
        }
      }
      // Draw is told only that it need not be whole. It is given no list of changes and has to
      // find them by comparison with what it drew last.
      const PixelRect r = scaler.Draw(*frame, out.data(), pitch, false);
      ASSERT_FALSE(r.Empty());
      const std::vector<uint32_t> want = Reference(*frame, w, h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < pitch; ++x) {
          const size_t i = static_cast<size_t>(y * pitch + x);
          if (x >= w) {
            ASSERT_EQ(out[i], kUntouched) << "past the row's end at " << x << "," << y;
            continue;
          }
          ASSERT_EQ(out[i], want[static_cast<size_t>(y * w + x)]) << w << "x" << h << " at " << x << "," << y;
          const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
          if (!inside) {
            // The caller may copy only the returned rectangle to the window, so a change outside
            // it would be lost.
            ASSERT_EQ(out[i], before[i]) << "changed outside the rectangle at " << x << "," << y;
          }
        }
      }
    }
    // The same frame again: nothing to draw.
    const std::vector<uint32_t> before = out;
    EXPECT_TRUE(scaler.Draw(*frame, out.data(), pitch, false).Empty());
    EXPECT_EQ(out, before);
  }
}

TEST(ScalerTest, ANewSizeDrawsWhole) {
  FrameScaler scaler;
  const auto frame = RandomFrame(4);
  scaler.SetOutput(640, 480);
  std::vector<uint32_t> out(640 * 480);
  scaler.Draw(*frame, out.data(), 640, true);
  scaler.SetOutput(800, 600);
  std::vector<uint32_t> bigger(800 * 600, kUntouched);
  // Although no whole draw is asked for, the new size calls for one: the new buffer holds nothing
  // of the earlier picture.
  const PixelRect r = scaler.Draw(*frame, bigger.data(), 800, false);
  EXPECT_EQ(r.w, 800);
  EXPECT_EQ(r.h, 600);
  EXPECT_EQ(bigger, Reference(*frame, 800, 600));
}

}  // namespace
