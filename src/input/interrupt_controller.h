// The interrupt controller as the keyboard and timer handlers see it: each
// handler writes the end-of-interrupt byte to its command port before it returns.
#pragma once

#include <cstdint>

namespace input {

constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

}  // namespace input
