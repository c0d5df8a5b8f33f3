// The interval timer's counter 0, the one wired to interrupt line 0:
// mode byte on port 43h, divisor low byte then high byte on port 40h.
#pragma once

#include <cstdint>

#include "pc/clock.h"

namespace pc {

class Pit {
 public:
  // The divisor as the chip counts it: 0 stands for 65536.
  uint32_t Period() const { return divisor_ == 0 ? 65536u : divisor_; }
  uint16_t Divisor() const { return divisor_; }
  uint8_t ModeByte() const { return mode_; }

  void WriteMode(uint8_t value);                  // port 43h
  void WriteCounter0(uint8_t value, Nanos now);  // port 40h

  Nanos NextTick() const;
  void TickTaken() { ++ticks_; }
  // The ticks due by `now` are past: the next is the first after it.
  void SkipTo(Nanos now);

 private:
  void Restart(Nanos now);
  uint8_t mode_ = 0x36;
  uint16_t divisor_ = 0;  // the BIOS's standard rate, 18.2 Hz
  bool highByteNext_ = false;
  uint8_t low_ = 0;
  Nanos start_ = 0;     // when the counter was last loaded
  int64_t ticks_ = 0;   // ticks taken since then
};

}  // namespace pc
