// The keyboard and its controller.
#include "pc/keyboard_controller.h"

namespace pc {

void KeyboardController::LoadNext() {
  if (queue_.empty()) return;
  output_ = queue_.front();
  queue_.pop_front();
}

void KeyboardController::WriteData(uint8_t value) {
  queue_.push_back(0xFA);                     // every command is acknowledged
  if (value == 0xFF) queue_.push_back(0xAA);  // reset: the self-test passed
}

}  // namespace pc
