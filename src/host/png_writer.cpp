// Writing frames as PNG files with libpng.
#include "host/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace host {

namespace {

// libpng reports errors by longjmp, so nothing here may need destroying.
bool Encode(png_structp png, png_infop info, FILE* file, png_bytep* rows) {
  // A libpng error in the calls below jumps back here, and the caller closes and removes the file.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const FramePixels& pixels) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // With null handlers libpng uses its own: they print the message, and an error then jumps to
  // Encode's setjmp.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The pixel bytes and row pointers are kept here, outside Encode, so a longjmp cannot skip their
  // destructors.
  std::vector<png_byte> rows(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rows[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
    rows[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rows[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
  }
  std::vector<png_bytep> rowPointers(kFrameHeight);
  for (size_t y = 0; y < rowPointers.size(); ++y) rowPointers[y] = &rows[y * kFrameWidth * 3];
  bool ok = png != nullptr && info != nullptr && Encode(png, info, file, rowPointers.data());
  // Copes with null pointers, so it also serves when a creation above failed.
  png_destroy_write_struct(&png, &info);
  // Closing comes first in the test so that it happens even after a failed encoding; its own
  // failure also removes the file.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace host
