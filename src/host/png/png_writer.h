// Writing pictures as PNG files: the host's frames, and the tools' pictures
// and sheets, through one encoder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/common/frame.h"

namespace host {

// Rows top to bottom, no gap between them: three bytes (red, green, blue) a
// pixel, four with `alpha`, or with a palette (up to 256 triples of red,
// green, blue) one index a pixel.
struct PngImage {
  int width = 0;
  int height = 0;
  std::span<const uint8_t> pixels;
  std::span<const uint8_t> palette = {};
  bool alpha = false;
};

// The PNG file's bytes; false when the image does not hold width x height
// pixels. libpng says nothing of its own on standard error.
bool EncodePng(const PngImage& image, std::vector<uint8_t>& out);

// Returns false (and leaves no partial file behind) when the file cannot be
// written or the image does not hold width x height pixels.
bool WritePng(const std::string& path, const PngImage& image);
bool WritePng(const std::string& path, const FramePixels& pixels);

}  // namespace host
