#include "pc/keyboard_controller.h"

namespace pc {

namespace {
constexpr uint8_t kPrefix = 0xE0;
}

void KeyboardController::Send(uint8_t byte) {
  queue_.push_back({byte, true});
  ++changes_;
}

bool KeyboardController::LoadNext(InputGate& gate, Nanos now) {
  if (queue_.empty()) return false;
  const Byte first = queue_.front();
  if (first.fromKey) {
    if (first.value == kPrefix) {
      // The prefix waits with the code it belongs to, so the two stay together.
      if (queue_.size() > 1 && queue_[1].fromKey && gate.Holds(InputGate::KeyId(true, queue_[1].value), now)) {
        return false;
      }
      afterPrefix_ = true;
    } else {
      const uint32_t id = InputGate::KeyId(afterPrefix_, first.value);
      if (!afterPrefix_ && gate.Holds(id, now)) return false;
      gate.Applied(id, now);
      afterPrefix_ = false;
    }
  }
  output_ = first.value;
  queue_.pop_front();
  ++changes_;
  return true;
}

void KeyboardController::WriteData(uint8_t value) {
  queue_.push_back({0xFA, false});                     // every command is acknowledged
  if (value == 0xFF) queue_.push_back({0xAA, false});  // reset: the self-test passed
  ++changes_;
}

}  // namespace pc
