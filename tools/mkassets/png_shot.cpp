// PNG shots through libpng, in the colours the VGA shows for the palette.
#include "png_shot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "pcx_writer.h"

namespace mkassets {

namespace {

// libpng reports errors by longjmp, so nothing here may need destroying.
bool Encode(png_structp png, png_infop info, FILE* file, png_bytep* rows, int width, int height) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePngShot(const std::string& path, const Picture& picture, int scale) {
  const int width = kWidth * scale, height = kHeight * scale;
  std::vector<png_byte> pixels(static_cast<size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t colour = static_cast<size_t>(picture.pixels[static_cast<size_t>((y / scale) * kWidth + x / scale)]) * 3;
      const size_t at = static_cast<size_t>((y * width + x) * 3);
      for (size_t c = 0; c < 3; ++c) pixels[at + c] = EightBit(picture.palette[colour + c]);
    }
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = &pixels[y * static_cast<size_t>(width) * 3];

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr && Encode(png, info, file, rows.data(), width, height);
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace mkassets
