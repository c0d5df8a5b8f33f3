#include "pc/mouse_driver.h"

#include <algorithm>

namespace pc {

bool MouseDriver::Place(int x, int y) {
  const auto nx = static_cast<int16_t>(std::clamp(x, 0, static_cast<int>(kMaxX)));
  const auto ny = static_cast<int16_t>(std::clamp(y, 0, static_cast<int>(kMaxY)));
  const bool moved = nx != x_ || ny != y_;
  x_ = nx;
  y_ = ny;
  return moved;
}

void MouseDriver::MoveTo(int x, int y) {
  if (queue_.empty()) {
    if (Place(x, y)) {
      ++changes_;
      moveUnread_ = true;
    }
    return;
  }
  const auto qx = static_cast<int16_t>(std::clamp(x, 0, static_cast<int>(kMaxX)));
  const auto qy = static_cast<int16_t>(std::clamp(y, 0, static_cast<int>(kMaxY)));
  // Motion after motion in the queue: only where it ended matters.
  if (queue_.back().move) {
    queue_.back().x = qx;
    queue_.back().y = qy;
  } else {
    queue_.push_back({true, qx, qy, 0});
  }
  ++changes_;
}

uint16_t MouseDriver::HostButtons() const {
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
    if (!it->move) return it->buttons;
  }
  return buttons_;
}

void MouseDriver::SetButtons(uint16_t mask) {
  mask = static_cast<uint16_t>(mask & 7u);
  if (mask == HostButtons()) return;
  queue_.push_back({false, 0, 0, mask});
  ++changes_;
}

void MouseDriver::ApplyQueued(InputGate& gate, Nanos now) {
  while (!queue_.empty()) {
    if (queue_.front().move) {
      if (Place(queue_.front().x, queue_.front().y)) {
        ++changes_;
        moveUnread_ = true;
      }
      queue_.pop_front();
      continue;
    }
    const uint16_t next = queue_.front().buttons;
    const auto changed = static_cast<uint16_t>(next ^ buttons_);
    // The program keeps the position it read and tests the button with a
    // call of its own after it: a press that passed with its motion not yet
    // read would be tested at the place before it.
    if ((next & ~buttons_) != 0 && moveUnread_ && hasRead_) return;
    for (uint32_t bit = 0; bit < 3; ++bit) {
      if ((changed & (1u << bit)) != 0 && gate.Holds(InputGate::kButtonBase + bit, now)) return;
    }
    for (uint32_t bit = 0; bit < 3; ++bit) {
      if ((changed & (1u << bit)) != 0) gate.Applied(InputGate::kButtonBase + bit, now);
    }
    // A press, once the program reads the driver: before that it has no
    // position of its own to put back.
    if ((next & ~buttons_) != 0 && hasRead_) unreported_ = true;
    buttons_ = next;
    queue_.pop_front();
    ++changes_;
  }
}

void MouseDriver::Call(Registers& regs) {
  switch (regs.ax) {
    case 1:  // show cursor: the counter rises to its top value, 0, and no further
      if (counter_ < 0) ++counter_;
      break;
    case 2:  // hide cursor
      --counter_;
      break;
    case 3:  // position and buttons
      unreported_ = false;
      moveUnread_ = false;
      hasRead_ = true;
      regs.bx = buttons_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      break;
    case 4:  // set position
      // A press the program has not been told of yet (a tap that came while
      // it redrew, about to put its cursor back) is reported where it was
      // made: until then the program's move gives way.
      if (unreported_) break;
      // So does a press still held back by the gate: it is made where the
      // cursor is now.
      if (!queue_.empty() && !queue_.front().move && (queue_.front().buttons & ~buttons_) != 0) break;
      // Motion the host gave since its last button change is older than
      // this call: the program's position stands. Motion in front of a
      // waiting button change stays, as the place where that press or
      // release was made.
      if (!queue_.empty() && queue_.back().move) queue_.pop_back();
      (void)Place(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
      ++programMoves;
      break;
    default:
      break;  // functions the system never asks for leave the registers alone
  }
}

}  // namespace pc
