// The keyboard and its controller: the bytes of scan code set 1 queue up and
// are handed to the processor one interrupt (line 1) per byte through port 60h.
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

class KeyboardController {
 public:
  // From the host: one byte from the keyboard (make, break or E0h prefix).
  void Send(uint8_t byte) { queue_.push_back(byte); }
  bool Pending() const { return !queue_.empty(); }
  // Moves the next queued byte into the output register; the machine then
  // raises line 1.
  void LoadNext();

  uint8_t ReadData() const { return output_; }  // port 60h
  void WriteData(uint8_t value);                // port 60h: a command to the keyboard
  uint8_t ReadStatus() const { return queue_.empty() ? 0x1C : 0x1D; }  // port 64h

 private:
  std::deque<uint8_t> queue_;
  uint8_t output_ = 0;
};

}  // namespace pc
