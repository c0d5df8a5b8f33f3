// The keyboard and its controller: the bytes of scan code set 1 queue up and
// are handed to the processor one interrupt (line 1) per byte through port 60h.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/clock.h"
#include "pc/input_gate.h"

namespace pc {

class KeyboardController {
 public:
  // From the host: one byte from the keyboard (make, break or E0h prefix).
  void Send(uint8_t byte);
  bool Pending() const { return !queue_.empty(); }
  // Moves the next queued byte into the output register, unless the gate
  // holds back the key it belongs to; true when a byte was loaded and the
  // machine is to raise line 1.
  bool LoadNext(InputGate& gate, Nanos now);

  uint8_t ReadData() const { return output_; }  // port 60h
  void WriteData(uint8_t value);                // port 60h: a command to the keyboard
  uint8_t ReadStatus() const { return queue_.empty() ? 0x1C : 0x1D; }  // port 64h

  // Bumped by every byte that arrives or reaches the output register.
  uint64_t Changes() const { return changes_; }
  void Reset() { *this = KeyboardController{}; }

 private:
  struct Byte {
    uint8_t value;
    bool fromKey;  // false for the controller's own answers to commands
  };
  std::deque<Byte> queue_;
  uint8_t output_ = 0;
  bool afterPrefix_ = false;  // the byte loaded last was an E0h prefix
  uint64_t changes_ = 0;
};

}  // namespace pc
