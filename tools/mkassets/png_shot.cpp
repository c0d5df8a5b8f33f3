// PNG shots through the host's PNG writer, in the colours the VGA shows for the palette.
#include "png_shot.h"

#include <vector>

#include "host/common/dac_colour.h"
#include "host/png/png_writer.h"

namespace mkassets {

bool WritePngShot(const std::string& path, const Picture& picture, int scale) {
  const int width = kWidth * scale, height = kHeight * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t colour = static_cast<size_t>(picture.pixels[static_cast<size_t>((y / scale) * kWidth + x / scale)]) * 3;
      const size_t at = static_cast<size_t>((y * width + x) * 3);
      for (size_t c = 0; c < 3; ++c) pixels[at + c] = host::Widen(picture.palette[colour + c]);
    }
  }
  return host::WritePng(path, host::PngImage{width, height, pixels});
}

}  // namespace mkassets
