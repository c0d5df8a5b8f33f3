// Our PCX encoder: a version 5 file of one 8-bit plane, run-length encoded
// line by line, with the 256-colour palette trailer.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace mkassets {

// The trailer carries the palette in 8 bits per channel, widened as a screen
// shows the DAC's colours (host::Widen), so a shift right by 2 gives the DAC
// value back exactly.
std::vector<uint8_t> EncodePcx(const Picture& picture);

// The raw palette file: 256 entries of red, green, blue, 0..63.
std::vector<uint8_t> RawPalette(const Picture& picture);

}  // namespace mkassets
