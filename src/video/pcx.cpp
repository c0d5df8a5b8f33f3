// The PCX picture loader and the raw palette file reader.
#include "video/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The chunk decodes here first and its bytes go to the page in one copy:
// the loop then writes 16 bytes for every stretch and run, whatever their
// length, and what lies past the decoded end never reaches the page.
constexpr size_t kSpare = 16;
alignas(64) uint8_t decoded[kPageSize + kSpare];

// Of the 64 bytes from `data`: bit k set where byte k is C1h..FFh (a count
// that takes the next byte, unless taken itself), and where it is C0h.
void Classify(const uint8_t* data, uint64_t& counts, uint64_t& zeros) {
  counts = zeros = 0;
#ifdef __SSE2__
  const __m128i flag = _mm_set1_epi8(static_cast<char>(kCountFlag));
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
    const auto high = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, flag), v)));
    const auto zero = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, flag)));
    counts |= uint64_t{high & ~zero} << (16 * k);
    zeros |= uint64_t{zero} << (16 * k);
  }
#else
  for (int k = 0; k < 64; ++k) {
    counts |= uint64_t{data[k] > kCountFlag} << k;
    zeros |= uint64_t{data[k] == kCountFlag} << k;
  }
#endif
}

void Copy16(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 16); }

// The rest of a stretch of at most 64 bytes after its first 16, in blocks of 16.
void CopyRest(uint8_t* to, const uint8_t* from, unsigned n) {
  for (unsigned k = 16; k < n; k += 16) Copy16(to + k, from + k);
}

// Sixteen copies of every byte value: a run's fill is one load, not a
// multiply and a broadcast.
struct FillTable {
  alignas(16) uint8_t rows[256][16];
  constexpr FillTable() : rows{} {
    for (unsigned b = 0; b < 256; ++b)
      for (auto& x : rows[b]) x = static_cast<uint8_t>(b);
  }
};
constexpr FillTable kFills;

void Fill16(uint8_t* to, uint8_t b) { std::memcpy(to, kFills.rows[b], 16); }

}  // namespace

void DecodeChunk() {
  const uint8_t* data = Pcx.PcxBuffer;
  const size_t length = std::min(Pcx.ChunkLength, kPcxBufferSize);
  uint8_t* const page = Video.ActivePageBase;
  unsigned offset = Pcx.DecodeOffset;
  unsigned pending = Pcx.PendingRun;
  const unsigned start = offset;
  // Bytes past the page's 64000 are dropped: a file that decodes to more
  // must not reach beyond it.
  constexpr unsigned kEnd = kPageSize;
  size_t i = 0;
  if (pending > 0 && length > 0) {  // a count at the end of the last chunk
    const unsigned n = std::min(pending, kEnd - offset);
    std::memset(decoded + offset, data[0], n);
    offset += n;
    pending = 0;
    i = 1;
  }
  auto literal = [&](size_t from, size_t n) {
    std::memcpy(decoded + offset, data + from, kSpare);
    const unsigned kept = static_cast<unsigned>(std::min<size_t>(n, kEnd - offset));
    if (n > kSpare) std::memcpy(decoded + offset, data + from, kept);
    offset += kept;
  };
  auto run = [&](unsigned count, uint8_t b) {
    Fill16(decoded + offset, b);
    const unsigned kept = std::min(count, kEnd - offset);
    if (count > kSpare) std::memset(decoded + offset, b, kept);
    offset += kept;
  };
  // 64 bytes at a time, while 16 more can be read past them. Which bytes are
  // counts is worked out for the whole block: within a row of C1h..FFh bytes
  // every other one is a count, starting with the first that no count took,
  // so the block's bytes are not read one after another to find them.
  constexpr uint64_t kEven = 0x5555555555555555u;
  constexpr unsigned kBlockReach = 64 * 64 + kSpare;  // 64 bytes decode to less than 64 runs of 63
  uint64_t taken = 0;  // 1: the block's first byte is the last block's last count's
  for (size_t base = i; base + 64 + kSpare <= length; base += 64) {
    uint64_t high, zeros;
    Classify(data + base, high, zeros);
    high &= ~taken;
    const uint64_t starts = high & ~(high << 1);
    const uint64_t evenRows = high & ~(high + (starts & kEven));
    const uint64_t counts = (evenRows & kEven) | (high & ~evenRows & ~kEven);
    const uint64_t values = counts << 1 | taken;
    // A C0h that no count takes starts no run and takes nothing: rare, and
    // left to the plain loop below.
    if ((zeros & ~values) != 0) break;
    size_t at = base + static_cast<size_t>(taken);
    if (offset + kBlockReach <= kEnd) {
      // Far from the page's end: no clamping, so the output position waits
      // on nothing but an addition from one stretch or run to the next.
      // Pointers rather than positions: one instruction less for each use.
      const uint8_t* const block = data + base;
      const uint8_t* from = data + at;
      uint8_t* to = decoded + offset;
      for (uint64_t c = counts; c != 0; c &= c - 1) {
        const uint8_t* const count = block + std::countr_zero(c);
        // The stretch before the count, often none: copied whatever its
        // length, as the run's bytes overwrite what an empty one wrote.
        const auto n = static_cast<unsigned>(count - from);
        const unsigned r = count[0] - kCountFlag;
        const uint8_t b = count[1];
        Copy16(to, from);
        if (n > kSpare) CopyRest(to, from, n);
        Fill16(to + n, b);
        if (r > kSpare) {  // at most 63: no call to memset
          Fill16(to + n + 16, b);
          Fill16(to + n + 32, b);
          Fill16(to + n + 48, b);
        }
        // One addition carries the position from one count to the next.
        to += n + r;
        from = count + 2;
      }
      if (from < block + 64) {
        const auto n = static_cast<unsigned>(block + 64 - from);
        Copy16(to, from);
        if (n > kSpare) CopyRest(to, from, n);
        to += n;
      }
      offset = static_cast<unsigned>(to - decoded);
    } else {
      for (uint64_t c = counts; c != 0; c &= c - 1) {
        const size_t count = base + static_cast<size_t>(std::countr_zero(c));
        if (count > at) literal(at, count - at);
        run(data[count] - kCountFlag, data[count + 1]);
        at = count + 2;
      }
      if (at < base + 64) literal(at, base + 64 - at);
    }
    taken = counts >> 63;
    i = base + 64 + static_cast<size_t>(taken);
  }
  // The chunk's last bytes one at a time; a count here may be its last byte.
  for (; i < length; ++i) {
    const uint8_t b = data[i];
    if (pending > 0) {
      const unsigned n = std::min(pending, kEnd - offset);
      std::memset(decoded + offset, b, n);
      offset += n;
      pending = 0;
    } else if (b < kCountFlag) {
      if (offset < kEnd) decoded[offset++] = b;
    } else {
      pending = b - kCountFlag;
    }
  }
  if (offset > start) std::memcpy(page + start, decoded + start, offset - start);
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
      // The end-of-file test costs the host two calls: not made once the
      // palette's position is reached, which stops the loop anyway.
      if (position < palettePosition) Check(file.AtEnd(atEnd));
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
