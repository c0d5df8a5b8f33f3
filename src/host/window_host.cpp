// The window host, on SDL2.
#include "host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/frame.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr pc::Nanos kPumpInterval = pc::kMillisecond / 2;

// The largest 4:3 rectangle inside w x h, centred: a VGA monitor's shape.
SDL_Rect Letterbox(int w, int h) {
  SDL_Rect r{0, 0, w, h};
  if (w * 3 > h * 4) {
    r.w = h * 4 / 3;
  } else {
    r.h = w * 3 / 4;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

}  // namespace

struct WindowHost::Impl {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;  // 320 x 200, nearest
  SDL_Texture* scaled = nullptr;   // an integer multiple of it, nearest, then fitted smoothly
  int scaledW = 0, scaledH = 0;
  bool fullscreen = false;
  bool dirty = true;  // the window needs a new present (resized, exposed)
  pc::Nanos lastPump = -pc::kSecond;
  FramePixels pixels{};
  FramePixels shown{};
  bool shownValid = false;

  void Open();
  void HandleEvent(pc::Machine& machine, const SDL_Event& e);
  void Draw();
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {
  // Ctrl+C and SIGTERM are the program's to handle, not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  }
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("no display: ") + SDL_GetError());
    }
    return;
  }
  // Without a display SDL would fall back on its invisible offscreen driver;
  // a reader is better told that there is nothing to show the magazine on.
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
    reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  throw std::runtime_error("no display to open a window on (" + reasons + ")");
}

WindowHost::~WindowHost() {
  if (impl_->scaled != nullptr) SDL_DestroyTexture(impl_->scaled);
  if (impl_->picture != nullptr) SDL_DestroyTexture(impl_->picture);
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

void WindowHost::Impl::Open() {
  int w = kDefaultWidth, h = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
    const SDL_Rect fit = Letterbox(usable.w, usable.h);
    w = fit.w;
    h = fit.h;
  }
  window = SDL_CreateWindow("VORNA #0", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kFrameWidth, kFrameHeight);
  if (picture == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);
  dirty = true;
}

void WindowHost::Impl::Draw() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const SDL_Rect box = Letterbox(outW, outH);
  // Sharp pixels without shimmer: nearest-neighbour up to the integer
  // multiple at or above the box, then one smooth step down to its size.
  const int kx = std::clamp((box.w + kFrameWidth - 1) / kFrameWidth, 1, 12);
  const int ky = std::clamp((box.h + kFrameHeight - 1) / kFrameHeight, 1, 12);
  if (scaled == nullptr || scaledW != kx * kFrameWidth || scaledH != ky * kFrameHeight) {
    if (scaled != nullptr) SDL_DestroyTexture(scaled);
    scaledW = kx * kFrameWidth;
    scaledH = ky * kFrameHeight;
    scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaledW,
                               scaledH);
    if (scaled != nullptr) SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(picture, nullptr, shown.data(), kFrameWidth * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (scaled != nullptr && SDL_SetRenderTarget(renderer, scaled) == 0) {
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, scaled, nullptr, &box);
  } else {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &box);
  }
  SDL_RenderPresent(renderer);
  dirty = false;
}

pc::Nanos WindowHost::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              impl_->start)
      .count();
}

void WindowHost::Impl::HandleEvent(pc::Machine& machine, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      machine.RequestStop(0);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) machine.RequestStop(0);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        dirty = true;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
        // The host's own key: never passed to the program.
        if (e.key.repeat == 0 && window != nullptr) {
          fullscreen = !fullscreen;
          SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          dirty = true;
        }
      }
      break;
    default:
      break;
  }
}

void WindowHost::Pump(pc::Machine& machine) {
  const pc::Nanos now = Now();
  if (now - impl_->lastPump < kPumpInterval) return;
  impl_->lastPump = now;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) impl_->HandleEvent(machine, e);
}

void WindowHost::Sleep(pc::Machine& machine, pc::Nanos deadline) {
  const pc::Nanos left = deadline - Now();
  if (left <= 0) return;
  if (left >= pc::kMillisecond) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(left / pc::kMillisecond)) != 0) {
      impl_->HandleEvent(machine, e);
      impl_->lastPump = -pc::kSecond;  // take the rest of the queue at once
    }
    return;
  }
  std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

void WindowHost::Frame(pc::Machine& machine) { Present(machine); }

void WindowHost::Present(pc::Machine& machine) {
  Impl& s = *impl_;
  if (s.window == nullptr) {
    if (!machine.vga.GraphicsMode()) return;  // the window opens with the first mode 13h
    try {
      s.Open();
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "vorna: %s\n", e.what());
      throw pc::ProgramEnd{1, 0};
    }
  }
  RenderFrame(machine, s.pixels);
  if (!s.dirty && s.shownValid && s.pixels == s.shown) return;
  s.shown = s.pixels;
  s.shownValid = true;
  s.Draw();
}

}  // namespace host
