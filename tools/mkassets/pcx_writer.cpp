// The PCX encoder: header, run-length encoded lines and palette trailer.
#include "pcx_writer.h"

#include <cstddef>

#include "host/common/dac_colour.h"

namespace mkassets {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr int kMaxRun = 63;

void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> EncodePcx(const Picture& picture) {
  std::vector<uint8_t> out(kHeaderSize, 0);
  out[0] = 0x0A;  // ZSoft
  out[1] = 5;     // version 5: 256-colour palette at the end
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel and plane
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, kWidth - 1);
  PutWord(out, 10, kHeight - 1);
  PutWord(out, 12, 72);  // resolution in dots per inch
  PutWord(out, 14, 72);
  // The 16-colour header palette: the picture's first sixteen colours, for
  // readers that look there.
  for (size_t i = 0; i < 48; ++i) out[16 + i] = host::Widen(picture.palette[i]);
  out[64] = 0;  // reserved
  out[65] = 1;  // one plane
  PutWord(out, 66, kWidth);  // bytes per line
  PutWord(out, 68, 1);       // palette of colours, not greys
  PutWord(out, 70, kWidth);  // the screen the picture was made on
  PutWord(out, 72, kHeight);

  // Runs stop at line ends, as other PCX writers do. A single byte of C0h or
  // more must be written as a run of one, or a reader would take it for a count.
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* line = &picture.pixels[static_cast<size_t>(y * kWidth)];
    int x = 0;
    while (x < kWidth) {
      const uint8_t value = line[x];
      int run = 1;
      while (x + run < kWidth && run < kMaxRun && line[x + run] == value) ++run;
      if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(value);
      x += run;
    }
  }

  out.push_back(0x0C);
  for (uint8_t v : picture.palette) out.push_back(host::Widen(v));
  return out;
}

std::vector<uint8_t> RawPalette(const Picture& picture) {
  return {picture.palette.begin(), picture.palette.end()};
}

}  // namespace mkassets
