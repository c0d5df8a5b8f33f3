// A plain reading of a PCX file, written apart from the loader and built
// without the fuzzer's instrumentation: what LoadPcx must leave behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

struct Expected {
  bool shortRead = false;  // the run time's short-read error, 100
  uint16_t result = 0;     // 0 loaded, 1 old version, 255 no marker
  std::vector<uint8_t> page;
  std::array<uint8_t, 768> palette{};
};

// The page and the palette as a load of the file leaves them, from `before`
// in every page byte and `oldColour` in every palette byte.
Expected PlainDecode(const uint8_t* data, size_t size, uint8_t before, uint8_t oldColour);

}  // namespace fuzz
