// Byte-block equality, compared from the last byte towards the first.
#pragma once

#include <cstdint>

namespace text {

// True when the first n bytes of a and b are equal; n = 0 gives true.
bool BlocksEqual(const void* a, const void* b, uint16_t n);

}  // namespace text
