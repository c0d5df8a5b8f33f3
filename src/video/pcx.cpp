// The PCX picture loader and the raw palette file reader.
#include "video/pcx.h"

#include <algorithm>
#include <cstring>

#include "pc/dos_file.h"
#include "pc/pc.h"

namespace video {

PcxState Pcx;

namespace {

constexpr int64_t kHeaderSize = 128;
constexpr int64_t kTrailerSize = 769;  // marker and 768 palette bytes
constexpr uint8_t kCountFlag = 0xC0;

// After a successful open the run time checks every operation: a failure
// ends the program with its error code.
void Check(uint16_t code) {
  if (code != 0) pc::RunError(code);
}

// A block read of exactly `count` bytes; fewer is the run time's read error.
void ReadExact(pc::DosFile& file, void* buffer, size_t count) {
  size_t done = 0;
  Check(file.Read(buffer, count, done));
  if (done != count) pc::RunError(pc::kErrorReadPastEnd);
}

// Gives the read buffer back however the load ends, a run-time error included.
struct BufferHold {
  BufferHold() { Pcx.PcxBuffer = static_cast<uint8_t*>(pc::GetMem(kPcxBufferSize)); }
  ~BufferHold() {
    if (Pcx.PcxBuffer != nullptr) pc::FreeMem(Pcx.PcxBuffer, kPcxBufferSize);
    Pcx.PcxBuffer = nullptr;
  }
  BufferHold(const BufferHold&) = delete;
  BufferHold& operator=(const BufferHold&) = delete;
};

}  // namespace

void DecodeChunk() {
  const uint8_t* data = Pcx.PcxBuffer;
  const uint16_t length = std::min(Pcx.ChunkLength, kPcxBufferSize);
  // The decoder's state in locals for the pass: written through the page,
  // the module's variables would be read back after every byte.
  uint8_t* const page = Video.ActivePageBase;
  unsigned offset = Pcx.DecodeOffset;
  unsigned pending = Pcx.PendingRun;
  // Bytes past the page's 64000 are dropped: a file that decodes to more
  // must not reach beyond it.
  constexpr unsigned kEnd = kPageSize;
  for (uint16_t i = 0; i < length; ++i) {
    const uint8_t b = data[i];
    if (pending > 0) {
      const unsigned n = std::min(pending, kEnd - offset);
      std::memset(page + offset, b, n);
      offset += n;
      pending = 0;
    } else if (b < kCountFlag) {
      if (offset < kEnd) page[offset++] = b;
    } else {
      pending = b - kCountFlag;
    }
  }
  Pcx.DecodeOffset = static_cast<uint16_t>(offset);
  Pcx.PendingRun = static_cast<uint8_t>(pending);
}

uint16_t LoadPcx(std::string_view name) {
  pc::DosFile file;
  if (const uint16_t code = file.Open(name); code != 0) return code;
  const BufferHold hold;

  uint8_t header[2];
  ReadExact(file, header, sizeof header);
  if (header[1] < 5) {
    Check(file.Close());
    return kPcxOldVersion;
  }

  int64_t size = 0;
  Check(file.Size(size));
  const int64_t palettePosition = size - kTrailerSize;
  Check(file.Seek(kHeaderSize));
  int64_t position = kHeaderSize;
  Pcx.PendingRun = 0;
  Pcx.DecodeOffset = 0;

  // A file too short to hold any picture data between its header and its
  // trailer decodes nothing.
  if (palettePosition >= kHeaderSize) {
    bool atEnd = false;
    do {
      size_t done = 0;
      Check(file.Read(Pcx.PcxBuffer, kPcxBufferSize, done));
      Pcx.ChunkLength = static_cast<uint16_t>(done);
      position += static_cast<int64_t>(done);
      // The marker and the palette are never decoded as picture data.
      if (position > palettePosition) {
        Pcx.ChunkLength = static_cast<uint16_t>(Pcx.ChunkLength - (position - palettePosition));
      }
      DecodeChunk();
      Check(file.AtEnd(atEnd));
    } while (!atEnd && position < palettePosition);
  }

  // No room for a trailer at all: the same as a missing marker.
  if (palettePosition < 0) {
    Check(file.Close());
    return kPcxNoPalette;
  }
  Check(file.Seek(palettePosition));
  uint8_t marker = 0;
  ReadExact(file, &marker, 1);
  if (marker != kPcxPaletteMarker) {
    Check(file.Close());
    return kPcxNoPalette;
  }
  Palette palette;
  ReadExact(file, palette.data(), palette.size());
  // The file keeps 8 bits of each colour, the DAC takes 6.
  for (size_t i = 0; i < palette.size(); ++i) Pcx.LoadedPalette[i] = static_cast<uint8_t>(palette[i] >> 2);
  Check(file.Close());
  return kPcxLoaded;
}

uint16_t LoadPaletteFile(std::string_view name, std::span<uint8_t> buffer, uint16_t count) {
  pc::DosFile file;
  if (const uint16_t code = file.Open(name); code != 0) return code;
  // Never more than the buffer holds, whatever the count.
  const size_t wanted = std::min<size_t>(size_t{count} * 3, buffer.size());
  size_t done = 0;
  uint16_t result = file.Read(buffer.data(), wanted, done);
  if (result == 0 && done < wanted) result = pc::kErrorReadPastEnd;
  const uint16_t closed = file.Close();
  return result != 0 ? result : closed;
}

}  // namespace video
