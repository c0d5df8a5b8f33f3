// Byte-block equality.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "text/block_compare.h"

namespace {

TEST(BlocksEqual, ComparesExactlyTheFirstNBytes) {
  struct Case {
    const char* what;
    int differAt;  // -1: the blocks are the same
    uint16_t n;
    bool equal;
  };
  const Case cases[] = {
      {"nothing to compare", 0, 0, true},
      {"same bytes", -1, 32, true},
      {"first byte differs", 0, 32, false},
      {"a middle byte differs", 13, 32, false},
      {"last byte differs", 31, 32, false},
      {"difference beyond n", 20, 20, true},
      {"one byte, the same", -1, 1, true},
      {"one byte, different", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<uint8_t, 32> a{};
    std::array<uint8_t, 32> b{};
    // The odd factor 37 gives 32 different byte values, so a comparison at the wrong offsets would
    // not pass as equal.
    for (size_t i = 0; i < a.size(); ++i) a[i] = b[i] = static_cast<uint8_t>(i * 37 + 5);
    // One flipped bit is enough to make the byte differ. With the change at index 20 and n 20,
    // only bytes 0 to 19 count, so the answer is still equal.
    if (c.differAt >= 0) b[static_cast<size_t>(c.differAt)] ^= 0x40;
    EXPECT_EQ(text::BlocksEqual(a.data(), b.data(), c.n), c.equal);
    // Swapping the blocks must not change the answer.
    EXPECT_EQ(text::BlocksEqual(b.data(), a.data(), c.n), c.equal);
  }
}

TEST(BlocksEqual, ZeroLengthNeedsNoBlockAtAll) {
  EXPECT_TRUE(text::BlocksEqual(nullptr, nullptr, 0));
}

}  // namespace
