/*
 * Builds the picture tests' fixture files and reads them back on its own terms. Pixels go through
 * Encode into run-length data, PcxFile wraps those in header, marker and palette, and WriteFile
 * puts the result in the working folder, which a ScratchFolder has moved to a temporary place.
 * ReadPcx goes the other way, from file bytes to header fields, pixels and palette. File failures
 * throw, so a test cannot go on with a fixture it failed to open.
 */
#include "tests/pictures/picture_files.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pictures_test {

// The working folder belongs to the whole process, so nested objects must go in reverse order for
// each to restore the right one.
ScratchFolder::ScratchFolder() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "vorna-pictures-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  // mkdtemp has replaced the X's in the pattern itself, so only now does it hold the real name.
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // Leaves the folder before deleting it; the error_code forms keep the destructor from throwing.
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Encode(const Bytes& pixels) {
  Bytes out;
  for (size_t i = 0; i < pixels.size();) {
    size_t run = 1;
    while (i + run < pixels.size() && run < 63 && pixels[i + run] == pixels[i]) ++run;
    // A lone C5h becomes C1h C5h, since it would otherwise read as a count; a lone 11h stands as
    // itself, and three of them become C3h 11h.
    if (run > 1 || pixels[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
    out.push_back(pixels[i]);
    i += run;
  }
  return out;
}

Bytes PcxFile(const Bytes& data, const Palette8& palette, uint8_t version, uint8_t marker) {
  Bytes file;
  file.reserve(128 + data.size() + 769);
  file.resize(128, 0);
  file[0] = 0x0A;
  file[1] = version;
  file[2] = 1;
  file[3] = 8;
  // Words are stored low byte first: 319 is 13Fh, so 3Fh, then 01h.
  file[8] = 319 & 0xFF;
  file[9] = 319 >> 8;
  file[10] = 199;
  file[65] = 1;
  file[66] = 320 & 0xFF;
  file[67] = 320 >> 8;
  file[68] = 1;
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(marker);
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

Palette8 CountingPalette() {
  Palette8 p;
  // Three full cycles from 255 down to 0: byte 251 is 4, byte 256 is 255 again.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(255 - i % 256);
  return p;
}

namespace {

// The caller must make sure that at + 1 lies inside the file.
int Word(const Bytes& file, size_t at) { return file[at] | (file[at + 1] << 8); }

}  // namespace

PcxReading ReadPcx(const Bytes& file) {
  PcxReading r;
  if (file.size() < 128) return r;
  r.manufacturer = file[0];
  r.version = file[1];
  r.encoding = file[2];
  r.bitsPerPixel = file[3];
  r.xMin = Word(file, 4);
  r.yMin = Word(file, 6);
  r.xMax = Word(file, 8);
  r.yMax = Word(file, 10);
  r.planes = file[65];
  r.bytesPerLine = Word(file, 66);
  r.paletteType = Word(file, 68);
  const int lines = r.yMax - r.yMin + 1;
  size_t at = 128;
  for (int y = 0; y < lines && at < file.size(); ++y) {
    int x = 0;
    while (x < r.bytesPerLine && at < file.size()) {
      const uint8_t b = file[at++];
      int run = 1;
      uint8_t value = b;
      if (b >= 0xC0 && at < file.size()) {
        run = b & 0x3F;
        value = file[at++];
      }
      // Such a run is still kept whole, and the next line counts from 0 again.
      if (x + run > r.bytesPerLine) r.linesEndWithRuns = false;
      for (int i = 0; i < run; ++i, ++x) r.pixels.push_back(value);
    }
  }
  // From 897 bytes on, the trailer cannot overlap the header.
  if (file.size() >= 128 + 769 && file[file.size() - 769] == 0x0C) {
    r.hasTrailer = true;
    std::copy(file.end() - 768, file.end(), r.palette.begin());
  }
  return r;
}

double Contrast(const uint8_t* a, const uint8_t* b) {
  const auto luminance = [](const uint8_t* c) {
    const auto linear = [](uint8_t v) {
      const double s = v / 63.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  };
  const double la = luminance(a), lb = luminance(b);
  // The order of the colours does not matter; black against white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace pictures_test
