// Loading pictures: PCX files decoded straight into the active page with
// their palette kept in LoadedPalette, and raw palette files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "video/video.h"

namespace video {

constexpr uint16_t kPcxBufferSize = 32767;
constexpr uint8_t kPcxPaletteMarker = 0x0C;

struct PcxState {
  uint8_t* PcxBuffer = nullptr;  // the read buffer, held only during one LoadPcx
  uint8_t PendingRun = 0;        // run still to be written with the next chunk's first byte
  uint16_t ChunkLength = 0;      // picture bytes of the current chunk
  uint16_t DecodeOffset = 0;     // where in the active page the next byte goes
  Palette LoadedPalette{};       // palette of the last picture whose marker was found
};

// The loader's state; `Pcx = PcxState{}` is the program-start state.
extern PcxState Pcx;

// Result codes of LoadPcx besides the DOS code of a failed open.
constexpr uint16_t kPcxLoaded = 0;
constexpr uint16_t kPcxOldVersion = 1;
constexpr uint16_t kPcxNoPalette = 255;

// Decodes the picture file into the 64000 bytes of the active page and its
// palette, shifted to 6 bits, into LoadedPalette.
uint16_t LoadPcx(std::string_view name);

// Reads `count` RGB entries of a raw palette file into `buffer`: 0 when all
// came, 100 when the file held fewer (the rest of the buffer stays as it
// was), another code when the file could not be opened, read or closed.
uint16_t LoadPaletteFile(std::string_view name, std::span<uint8_t> buffer, uint16_t count);

// One pass of the run-length decoder over the first ChunkLength bytes of
// PcxBuffer, carrying PendingRun and DecodeOffset to the next chunk.
void DecodeChunk();

}  // namespace video
