#include "tests/plain_decode/plain_decode.h"

namespace fuzz {

Expected PlainDecode(const uint8_t* data, size_t size, uint8_t before, uint8_t oldColour) {
  Expected e;
  e.page.assign(64000, before);
  e.palette.fill(oldColour);
  if (size < 2) {
    e.shortRead = true;
    return e;
  }
  if (data[1] < 5) {
    e.result = 1;
    return e;
  }
  // The picture data lie between the 128-byte header and the trailer: the
  // marker 769 bytes before the end, then 768 palette bytes. Runs carry over
  // chunk ends; what decodes past the page is dropped.
  const int64_t marker = static_cast<int64_t>(size) - 769;
  size_t out = 0;
  unsigned pending = 0;
  for (int64_t i = 128; i < marker && out < e.page.size(); ++i) {
    const uint8_t b = data[i];
    unsigned count = 0;
    if (pending > 0) {
      count = pending;
      pending = 0;
    } else if (b < 0xC0) {
      count = 1;
    } else {
      pending = b - 0xC0u;
    }
    for (unsigned k = 0; k < count && out < e.page.size(); ++k) e.page[out++] = b;
  }
  if (marker < 0 || data[marker] != 0x0C) {
    e.result = 255;
    return e;
  }
  for (size_t i = 0; i < e.palette.size(); ++i) {
    e.palette[i] = static_cast<uint8_t>(data[static_cast<size_t>(marker) + 1 + i] >> 2);
  }
  return e;
}

}  // namespace fuzz
