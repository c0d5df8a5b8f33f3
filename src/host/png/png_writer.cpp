// Writing pictures as PNG files with libpng.
#include "host/png/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace host {

namespace {

// libpng's own handlers print to standard error; a caller reports failures in its own words.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and the encoding goes on; only errors reach Fail.
void Ignore(png_structp, png_const_charp) {}

// Takes libpng's output piece by piece and joins the pieces at the end of the vector given to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need destroying.
bool Encode(png_structp png, png_infop info, std::vector<uint8_t>* out, const PngImage& image,
            const std::vector<png_color>& palette, png_bytep* rows) {
  // An error in a libpng call below comes back here with a non-zero value, and the picture is
  // given up.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               !palette.empty() ? PNG_COLOR_TYPE_PALETTE
               : image.alpha    ? PNG_COLOR_TYPE_RGB_ALPHA
                                : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette must be set before png_write_info, which writes it out ahead of the image data.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool EncodePng(const PngImage& image, std::vector<uint8_t>& out) {
  out.clear();
  const size_t perPixel = !image.palette.empty() ? 1 : image.alpha ? 4 : 3;
  // The row pointers below rely on this exact size: a 2 x 3 picture with alpha must hold 2 * 3 * 4
  // = 24 bytes. A palette must be whole triples and cannot go with alpha.
  if (image.width <= 0 || image.height <= 0 || image.palette.size() % 3 != 0 || image.palette.size() > 256 * 3 ||
      (image.alpha && !image.palette.empty()) ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * perPixel) {
    return false;
  }
  std::vector<png_color> palette(image.palette.size() / 3);
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
  }
  // libpng takes rows as pointers to writable bytes, though it only reads them.
  std::vector<png_byte> bytes(image.pixels.begin(), image.pixels.end());
  // The rows point into bytes, so that vector must not change until Encode is done. Both live out
  // here because a longjmp inside Encode would skip their destructors.
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  const size_t stride = static_cast<size_t>(image.width) * perPixel;
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = &bytes[y * stride];

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = png != nullptr && info != nullptr && Encode(png, info, &out, image, palette, rows.data());
  // Accepts null for either pointer, so this one call also cleans up after a failed creation.
  png_destroy_write_struct(&png, &info);
  // An error halfway leaves the pieces already appended, which are no whole PNG.
  if (!ok) out.clear();
  return ok;
}

bool WritePng(const std::string& path, const PngImage& image) {
  std::vector<uint8_t> bytes;
  // Encoding comes before the file is opened, so a bad picture leaves an existing file untouched.
  if (!EncodePng(image, bytes)) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as well, since buffered
  // bytes may reach the disk only then.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

bool WritePng(const std::string& path, const FramePixels& pixels) {
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x123456 gives 12h, 34h, 56h.
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return WritePng(path, PngImage{kFrameWidth, kFrameHeight, rgb});
}

}  // namespace host
