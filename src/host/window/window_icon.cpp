// The icon travels inside the program, drawn by tools/mkassets at build time,
// so that a window started from anywhere carries it.
#include "host/window/window_icon.h"

#include <SDL.h>

namespace host {

namespace {
#include "vorna_icon.inc"
}  // namespace

void SetWindowIcon(SDL_Window* window) {
  // SDL copies the pixels, so the surface may point into the constant array.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kIconPixels), kIconSize, kIconSize,
                                         32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;  // a window without an icon still shows the magazine
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace host
