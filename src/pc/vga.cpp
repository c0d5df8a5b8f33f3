// The VGA: screen memory, mode byte and DAC.
#include "pc/vga.h"

#include <algorithm>

namespace pc {

Vga::Vga() = default;

void Vga::SetMode(uint8_t mode) {
  mode_ = mode;
  memory_.fill(0);
}

void Vga::WriteIndex(uint8_t index) {
  index_ = index;
  component_ = 0;
  written_ = 0;
}

void Vga::WriteData(uint8_t value) {
  dac_[static_cast<size_t>(index_) * 3 + component_] = static_cast<uint8_t>(value & 0x3F);
  if (++component_ == 3) {
    component_ = 0;
    ++index_;  // wraps from 255 to 0, as the hardware's 8-bit index does
  }
  if (++written_ == 768) {
    written_ = 0;
    NoteWrite();
  }
}

void Vga::LoadBlock(uint16_t first, uint16_t count, const uint8_t* table) {
  for (uint16_t i = 0; i < count; ++i) {
    const size_t reg = (first + i) & 0xFFu;
    for (size_t c = 0; c < 3; ++c) dac_[reg * 3 + c] = static_cast<uint8_t>(table[i * 3u + c] & 0x3F);
  }
  if (first == 0 && count == 256) NoteWrite();
}

void Vga::NoteWrite() {
  if (traceLoads) loads.push_back(dac_);
}

}  // namespace pc
