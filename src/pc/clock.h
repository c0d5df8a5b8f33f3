// Time on the PC's clock, in nanoseconds since the machine was switched on,
// and the two rates the hardware keeps: the VGA frame and the timer chip.
#pragma once

#include <cstdint>

namespace pc {

using Nanos = int64_t;
constexpr Nanos kMicrosecond = 1000;
constexpr Nanos kMillisecond = 1000 * kMicrosecond;
constexpr Nanos kSecond = 1000 * kMillisecond;

// a * b / c without overflow for the magnitudes of a run (years of nanoseconds).
constexpr int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  __extension__ using Wide = __int128;
  return static_cast<int64_t>(static_cast<Wide>(a) * b / c);
}

// Mode 13h: a 25.175 MHz dot clock, 800 dots a line and 449 lines a frame,
// 70.086 frames a second. A frame is 14368000000 / 1007 ns; frame k starts
// when its vertical retrace starts.
constexpr int64_t kFrameNumerator = 14'368'000'000;
constexpr int64_t kFrameDenominator = 1007;
constexpr Nanos kRetraceLength = 2 * 800 * kSecond / 25'175'000;  // two lines of sync

// The first nanosecond of frame k (rounded up, so that FrameAt(FrameStart(k)) == k).
constexpr Nanos FrameStart(int64_t frame) {
  return MulDiv(frame, kFrameNumerator, kFrameDenominator) +
         (MulDiv(frame, kFrameNumerator, 1) % kFrameDenominator != 0 ? 1 : 0);
}
constexpr int64_t FrameAt(Nanos t) { return MulDiv(t, kFrameDenominator, kFrameNumerator); }
constexpr bool RetraceActive(Nanos t) { return t - FrameStart(FrameAt(t)) < kRetraceLength; }

// The interval timer's input clock.
constexpr int64_t kTimerClock = 1'193'180;

}  // namespace pc
