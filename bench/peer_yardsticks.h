// SDL's own ways of doing what two hot paths do, for vorna-bench to time in
// the same run: SDL_image's PCX loader, and SDL's 8-bit to ARGB8888 blit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "host/common/frame.h"
#include "pc/vga.h"

namespace yardstick {

// Decodes a whole PCX file held in memory into a new surface, then frees it;
// false when SDL_image refuses the file.
bool DecodePcxWithSdlImage(std::span<const uint8_t> file);

// Screen memory as an 8-bit surface with the DAC as its palette, blitted to
// a 320 x 200 ARGB8888 surface over `out`. The palette is set once: the
// frame's own conversion keeps its tables while the DAC stays the same.
class SdlBlit {
 public:
  SdlBlit(const pc::Vga& vga, host::FramePixels& out);  // throws std::runtime_error
  ~SdlBlit();
  SdlBlit(const SdlBlit&) = delete;
  SdlBlit& operator=(const SdlBlit&) = delete;
  void Blit();

 private:
  struct Surfaces;
  std::unique_ptr<Surfaces> s_;
};

}  // namespace yardstick
