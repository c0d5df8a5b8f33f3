#include "pc/pit.h"

namespace pc {

void Pit::WriteMode(uint8_t value) {
  // Only counter 0 with low-then-high access is wired up; other counters
  // (the speaker's, the refresh) have no effect on the machine's time.
  if ((value >> 6) != 0) return;
  mode_ = value;
  highByteNext_ = false;
}

void Pit::WriteCounter0(uint8_t value, Nanos now) {
  if (!highByteNext_) {
    low_ = value;
    highByteNext_ = true;
    return;
  }
  highByteNext_ = false;
  divisor_ = static_cast<uint16_t>(low_ | (value << 8));
  Restart(now);
}

void Pit::Restart(Nanos now) {
  start_ = now;
  ticks_ = 0;
}

Nanos Pit::NextTick() const {
  return start_ + MulDiv((ticks_ + 1) * static_cast<int64_t>(Period()), kSecond, kTimerClock);
}

void Pit::SkipTo(Nanos now) {
  // Whole periods since the counter was loaded, less one for the rounding of
  // NextTick; the loop then takes the step or two to the first tick after now.
  const int64_t periods = MulDiv(now - start_, kTimerClock, kSecond * static_cast<int64_t>(Period()));
  if (periods - 1 > ticks_) ticks_ = periods - 1;
  while (NextTick() <= now) ++ticks_;
}

}  // namespace pc
