#include "pc/input_gate.h"

#include <algorithm>

namespace pc {

bool InputGate::Holds(uint32_t id, Nanos now) {
  if (!Reading(now)) {
    pending_.clear();
    return false;
  }
  std::erase_if(pending_, [&](const Change& c) { return c.seenAt != kNever && now - c.seenAt >= kSeenFor; });
  return std::any_of(pending_.begin(), pending_.end(), [&](const Change& c) { return c.id == id; });
}

void InputGate::Applied(uint32_t id, Nanos now) {
  if (!Reading(now)) return;
  pending_.push_back({id, kNever});
}

void InputGate::StatusCall(Nanos now) {
  lastStatus_ = now;
  for (Change& c : pending_) {
    if (c.seenAt == kNever) c.seenAt = now;
  }
}

void InputGate::ButtonsReported(Nanos now) {
  for (Change& c : pending_) {
    if (c.seenAt == kNever && c.id >= kButtonBase) c.seenAt = now;
  }
}

Nanos InputGate::NextRelease(Nanos now) const {
  if (pending_.empty() || !Reading(now)) return kNever;
  // Only times still to come: a change already free waits for nothing.
  Nanos next = lastStatus_ + kReading + 1;  // when the program will count as not reading
  for (const Change& c : pending_) {
    if (c.seenAt != kNever && c.seenAt + kSeenFor > now) next = std::min(next, c.seenAt + kSeenFor);
  }
  return next;
}

}  // namespace pc
