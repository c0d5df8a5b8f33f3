// The VGA as far as the system uses it: screen memory, the BIOS mode byte and
// the 256-register DAC with its write-index and data ports.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

class Vga {
 public:
  using Dac = std::array<uint8_t, 768>;

  Vga();
  uint8_t* Memory() { return memory_.data(); }
  const uint8_t* Memory() const { return memory_.data(); }
  uint8_t Mode() const { return mode_; }
  // The BIOS mode switch: every mode set clears screen memory.
  void SetMode(uint8_t mode);
  bool GraphicsMode() const { return mode_ == 0x13; }

  void WriteIndex(uint8_t index);  // port 3C8h
  void WriteData(uint8_t value);   // port 3C9h: low 6 bits kept, index advances after blue
  void LoadBlock(uint16_t first, uint16_t count, const uint8_t* table);
  const Dac& Colours() const { return dac_; }

  // Counts every complete pass over all 256 registers, and keeps each when
  // `traceLoads` is set: how the tests watch fades.
  bool traceLoads = false;
  std::vector<Dac> loads;

 private:
  void NoteWrite();
  std::array<uint8_t, 65536> memory_{};
  Dac dac_{};
  uint8_t mode_ = 3;
  uint8_t index_ = 0;
  uint8_t component_ = 0;
  int written_ = 0;  // data bytes since the last index write
};

}  // namespace pc
