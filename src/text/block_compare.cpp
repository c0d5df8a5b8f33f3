// Byte-block equality, compared from the last byte towards the first.
#include "text/block_compare.h"

namespace text {

bool BlocksEqual(const void* a, const void* b, uint16_t n) {
  const auto* left = static_cast<const uint8_t*>(a);
  const auto* right = static_cast<const uint8_t*>(b);
  for (uint16_t i = n; i > 0; --i) {
    if (left[i - 1] != right[i - 1]) return false;
  }
  return true;
}

}  // namespace text
