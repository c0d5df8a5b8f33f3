/*
 * Scans the interrupt lines from 0 upward both to pick one and to retire one, so the lowest number
 * wins.
 */
#include "pc/pic.h"

namespace pc {

int Pic::Next() const {
  for (int line = 0; line < 8; ++line) {
    // Tested before the request, so a line in service holds back itself and all later ones.
    if (inService_ & (1u << line)) return -1;
    if ((requested_ & ~mask_) & (1u << line)) return line;
  }
  return -1;
}

void Pic::Acknowledge(int line) {
  requested_ = static_cast<uint8_t>(requested_ & ~(1u << line));
  inService_ = static_cast<uint8_t>(inService_ | (1u << line));
}

void Pic::EndOfInterrupt() {
  for (int line = 0; line < 8; ++line) {
    if (inService_ & (1u << line)) {
      inService_ = static_cast<uint8_t>(inService_ & ~(1u << line));
      return;
    }
  }
}

}  // namespace pc
