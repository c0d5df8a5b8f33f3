// SDL's own loader and blitter, as yardsticks.
#include "peer_yardsticks.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <string>

namespace yardstick {

bool DecodePcxWithSdlImage(std::span<const uint8_t> file) {
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (rw == nullptr) return false;
  SDL_Surface* surface = IMG_LoadPCX_RW(rw);
  // IMG_LoadPCX_RW leaves the stream open, so it is closed here before the result is looked at,
  // whether or not the decode worked.
  SDL_RWclose(rw);
  if (surface == nullptr) return false;
  SDL_FreeSurface(surface);
  return true;
}

// Owns the two surface headers only: both are made over the caller's pixels, which SDL_FreeSurface
// leaves alone.
struct SdlBlit::Surfaces {
  SDL_Surface* screen = nullptr;
  SDL_Surface* frame = nullptr;
  Surfaces() = default;
  Surfaces(const Surfaces&) = delete;
  Surfaces& operator=(const Surfaces&) = delete;
  ~Surfaces() {
    if (screen != nullptr) SDL_FreeSurface(screen);
    if (frame != nullptr) SDL_FreeSurface(frame);
  }
};

SdlBlit::SdlBlit(const pc::Vga& vga, host::FramePixels& out) : s_(std::make_unique<Surfaces>()) {
  // SDL only reads a source surface: the screen is not written through it.
  void* memory = const_cast<uint8_t*>(vga.Memory());
  using host::kFrameHeight, host::kFrameWidth;
  s_->screen = SDL_CreateRGBSurfaceWithFormatFrom(memory, kFrameWidth, kFrameHeight, 8, kFrameWidth,
                                                  SDL_PIXELFORMAT_INDEX8);
  // The pitch counts bytes, so four for each pixel: 320 pixels give 1280.
  s_->frame = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), kFrameWidth, kFrameHeight, 32, kFrameWidth * 4,
                                                 SDL_PIXELFORMAT_ARGB8888);
  // A throw here skips ~SdlBlit, but s_ is already built and frees whichever surface was made.
  if (s_->screen == nullptr || s_->frame == nullptr) {
    throw std::runtime_error(std::string("SDL surfaces: ") + SDL_GetError());
  }
  SDL_Color colours[256];
  const auto& dac = vga.Colours();
  for (size_t i = 0; i < 256; ++i) {
    // Three DAC bytes make a colour: entry 2 comes from bytes 6, 7 and 8.
    colours[i] = {host::Widen(dac[i * 3]), host::Widen(dac[i * 3 + 1]), host::Widen(dac[i * 3 + 2]), 255};
  }
  SDL_SetPaletteColors(s_->screen->format->palette, colours, 0, 256);
}

// Defaulted here because unique_ptr can only delete Surfaces where the type is complete.
SdlBlit::~SdlBlit() = default;

// Null rectangles mean the whole surface.
void SdlBlit::Blit() { SDL_BlitSurface(s_->screen, nullptr, s_->frame, nullptr); }

}  // namespace yardstick
