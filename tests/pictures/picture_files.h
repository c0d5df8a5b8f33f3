// Fixture files for the picture tests: a scratch folder to work in, PCX files
// built byte by byte, and a plain PCX reader to hold the loader against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures_test {

using Bytes = std::vector<uint8_t>;
using Palette8 = std::array<uint8_t, 768>;  // as a PCX trailer holds it

// A fresh folder that the test works in; the old working folder comes back
// and the folder goes when the object does.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& name, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// Run-length encodes pixels as the format allows: runs of up to 63, crossing
// line ends, a single byte of C0h or more written as a run of one.
Bytes Encode(const Bytes& pixels);

// A PCX file: a 128-byte header with the given version, `data` as the
// picture data, then the marker byte and the palette.
Bytes PcxFile(const Bytes& data, const Palette8& palette, uint8_t version = 5,
              uint8_t marker = 0x0C);

// A palette whose bytes run through every value.
Palette8 CountingPalette();

// A plain reading of a PCX file by its header: each line decoded on its own.
struct PcxReading {
  uint8_t manufacturer = 0, version = 0, encoding = 0, bitsPerPixel = 0, planes = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0, bytesPerLine = 0, paletteType = 0;
  bool linesEndWithRuns = true;  // no run reaches over a line end
  Bytes pixels;                  // 64000 for a 320 x 200 picture
  bool hasTrailer = false;
  Palette8 palette{};
};
PcxReading ReadPcx(const Bytes& file);

// Contrast ratio of two DAC colours (channels 0..63), as for text on screens.
double Contrast(const uint8_t* a, const uint8_t* b);

}  // namespace pictures_test
