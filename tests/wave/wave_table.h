// The wave table the title uses (amplitude 10, period 50), entries 0..49,
// written out once for the wave tests to hold the effect against, and a
// picture as it looks under that wave.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wave_test {

constexpr int16_t kTable50x10[50] = {10, 10, 10, 9,  9,  8,  7,  6,  5,  4,  3,  2,  1,  -1, -2, -3, -4,
                                     -5, -6, -7, -8, -9, -9, -10, -10, -10, -10, -10, -9, -9, -8, -7, -6, -5,
                                     -4, -3, -2, -1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  9,  10, 10};

// A 320 x 200 picture under the amplitude-10 wave at phase p: row y turned
// left by entry (y + p) mod 50 of the table.
inline std::vector<uint8_t> UnderTheWave(std::vector<uint8_t> frame, int phase) {
  for (int y = 0; y < 200; ++y) {
    const int entry = kTable50x10[(y + phase) % 50];
    auto row = frame.begin() + y * 320;
    std::rotate(row, row + (entry < 0 ? entry + 320 : entry), row + 320);
  }
  return frame;
}

}  // namespace wave_test
