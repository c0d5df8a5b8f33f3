// A resident mouse driver answering interrupt 33h functions 1 to 4, with the
// position in mode 13h units (x 0..639, y 0..199) and the show/hide counter.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/clock.h"
#include "pc/front_panel.h"
#include "pc/input_gate.h"
#include "pc/pc.h"

namespace pc {

class MouseDriver {
 public:
  static constexpr int16_t kMaxX = Cursor::kMaxX;
  static constexpr int16_t kMaxY = Cursor::kMaxY;

  void Call(Registers& regs);  // interrupt 33h

  // From the host: where the pointer is and which buttons are held
  // (bit 0 left, 1 right, 2 middle). Positions are clamped to the range.
  // Button changes queue up and reach the driver's state through
  // ApplyQueued, each when the gate lets it pass, and a press only once the
  // program has read the position the motion before it led to. Motion takes
  // effect at once, unless a button change is waiting: then it waits behind
  // it, so that a press is seen where it was made and a release where it
  // ended.
  void MoveTo(int x, int y);
  void SetButtons(uint16_t mask);
  void ApplyQueued(InputGate& gate, Nanos now);
  // The buttons last handed over by the host, applied or not.
  uint16_t HostButtons() const;
  bool Pending() const { return !queue_.empty(); }

  int16_t X() const { return x_; }
  int16_t Y() const { return y_; }
  uint16_t Buttons() const { return buttons_; }
  bool CursorVisible() const { return counter_ == 0; }
  int Counter() const { return counter_; }
  // Bumped whenever the program itself moves the cursor (function 4), so a
  // host can move the reader's pointer along.
  uint64_t programMoves = 0;
  // Bumped by every change of position or buttons, from the host or applied.
  uint64_t Changes() const { return changes_; }
  void Reset() { *this = MouseDriver{}; }

 private:
  bool Place(int x, int y);  // true when the position changed
  int16_t x_ = 0, y_ = 0;
  uint16_t buttons_ = 0;
  int counter_ = -1;  // hidden, as after a driver reset
  // Host input not yet applied, oldest first: button masks, and the motion
  // that came after one of them.
  struct Queued {
    bool move;
    int16_t x, y;
    uint16_t buttons;
  };
  std::deque<Queued> queue_;
  // A press applied but not yet reported by a status call.
  bool unreported_ = false;
  // The position changed since the program last asked for it.
  bool moveUnread_ = false;
  bool hasRead_ = false;  // the program has asked for the position and buttons
  uint64_t changes_ = 0;
};

}  // namespace pc
