// Our PCX encoder: a version 5 file of one 8-bit plane, run-length encoded
// line by line, with the 256-colour palette trailer.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace mkassets {

// The trailer carries the palette in 8 bits per channel with the 6-bit value's
// top bits repeated below it (63 becomes 255), so a shift right by 2 gives the
// DAC value back exactly.
uint8_t EightBit(uint8_t sixBit);

std::vector<uint8_t> EncodePcx(const Picture& picture);

// The raw palette file: 256 entries of red, green, blue, 0..63.
std::vector<uint8_t> RawPalette(const Picture& picture);

}  // namespace mkassets
