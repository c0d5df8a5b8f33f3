// The DAC's colours as a screen shows them: six bits a channel widened to eight.
#pragma once

#include <cstdint>

namespace host {

// Full range, 63 becomes 255: the six bits with their top bits repeated below
// them, so a shift right by 2 gives the DAC value back exactly.
constexpr uint8_t Widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace host
