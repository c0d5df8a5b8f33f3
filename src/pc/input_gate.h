// Holds back a change of a key or a button until the program has had the
// chance to see the one before it, so that a press and its release that
// arrive together (a touchpad tap, a remote desktop, a macro key) are both
// seen, as a 1995 keyboard and mouse driver would have made sure.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "pc/clock.h"

namespace pc {

class InputGate {
 public:
  // A change counts as seen once a driver status call has begun after it and
  // a whole frame has passed since: the program's tests of one pass, which
  // all follow a status call within microseconds, then all see it.
  static constexpr Nanos kSeenFor = kFrameNumerator / kFrameDenominator;
  // A program that has not asked the mouse driver for this long is not
  // reading input (a fade, the exit screen): changes then pass at once.
  static constexpr Nanos kReading = 500 * kMillisecond;
  static constexpr Nanos kNever = std::numeric_limits<Nanos>::max();

  // Keys by their scan code without the break bit, 0x100 up for E0h codes;
  // buttons from kButtonBase up, by bit.
  static constexpr uint32_t kButtonBase = 0x1000;
  static constexpr uint32_t KeyId(bool prefixed, uint8_t code) {
    return (prefixed ? 0x100u : 0u) | (code & 0x7Fu);
  }

  // Whether a change of `id` must wait for now.
  bool Holds(uint32_t id, Nanos now);
  // A change of `id` has reached the program's view of the device.
  void Applied(uint32_t id, Nanos now);
  // The program has begun asking the mouse driver for the pointer and
  // buttons: it has looked at its key flags since the changes before now.
  void StatusCall(Nanos now);
  // The driver has answered that call: its answer carried the buttons.
  void ButtonsReported(Nanos now);
  // The first time a change held now will pass without a status call.
  Nanos NextRelease(Nanos now) const;
  // A run begins: the program is about to look at its input (the title's
  // first poll comes after its picture is loaded), so it counts as reading.
  void Started(Nanos now) {
    pending_.clear();
    lastStatus_ = now;
  }
  void Reset() { *this = InputGate{}; }

 private:
  bool Reading(Nanos now) const { return lastStatus_ != kNever && now - lastStatus_ <= kReading; }

  struct Change {
    uint32_t id;
    Nanos seenAt;  // kNever until a status call began after it
  };
  std::vector<Change> pending_;
  Nanos lastStatus_ = kNever;
};

}  // namespace pc
