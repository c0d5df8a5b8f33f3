// The window host, on SDL2.
#include "host/window_host.h"

#include <SDL.h>
#ifdef VORNA_HAVE_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "host/frame.h"
#include "host/scan_codes.h"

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

// How long motion that comes before our own pointer move is thrown away
// when the move's own motion never shows up.
constexpr pc::Nanos kWarpSettle = 150 * pc::kMillisecond;

// The window in points and in output pixels (they differ on high-density
// displays), and where the picture lies in the output.
struct Geometry {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_Rect box{};
};

// A point of the window in mouse-driver units (x 0..639, y 0..199) through
// the picture's letterbox; outside the picture it clamps to its edge.
SDL_Point ToDriver(const Geometry& g, int x, int y) {
  const double px = (x + 0.5) * g.outW / g.winW - g.box.x;
  const double py = (y + 0.5) * g.outH / g.winH - g.box.y;
  const double dx = std::floor(px * (pc::MouseDriver::kMaxX + 1) / g.box.w);
  const double dy = std::floor(py * (pc::MouseDriver::kMaxY + 1) / g.box.h);
  return {static_cast<int>(std::clamp(dx, 0.0, double{pc::MouseDriver::kMaxX})),
          static_cast<int>(std::clamp(dy, 0.0, double{pc::MouseDriver::kMaxY}))};
}

// The window point at the middle of a driver position: ToDriver gives it back.
SDL_Point FromDriver(const Geometry& g, int dx, int dy) {
  const double px = g.box.x + (dx + 0.5) * g.box.w / (pc::MouseDriver::kMaxX + 1);
  const double py = g.box.y + (dy + 0.5) * g.box.h / (pc::MouseDriver::kMaxY + 1);
  return {static_cast<int>(std::floor(px * g.winW / g.outW)),
          static_cast<int>(std::floor(py * g.winH / g.outH))};
}

// Another program may destroy the window under us (xdotool windowclose, a
// window manager gone wrong). The X server then answers every call on it with
// BadWindow or BadDrawable, and Xlib's own handler would end the process at
// once, past the exit steps. Such an answer means the window is closed.
bool windowGone = false;
#ifdef VORNA_HAVE_X11
XErrorHandler previousXErrorHandler = nullptr;
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    windowGone = true;
    return 0;
  }
  return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}
#endif

// Before SDL's video starts: SDL's own handler then passes on to ours, and
// SDL puts ours back, not Xlib's, before it closes its connections.
void WatchForWindowLoss() {
#ifdef VORNA_HAVE_X11
  previousXErrorHandler = XSetErrorHandler(OnXError);
#endif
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
  FrameSource shownSource;  // what `shown` was made of
  // VORNA_TRACE_FRAMES=1: a line on standard error for every frame put on
  // the screen, for the performance scripts.
  bool traceFrames = [] {
    const char* v = std::getenv("VORNA_TRACE_FRAMES");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();

  // Input. A key is held once its make code has gone to the keyboard.
  std::array<bool, SDL_NUM_SCANCODES> held{};
  bool enterIsHosts = false;  // Enter went down with Alt: its repeats and release are ours
  uint16_t buttons = 0;       // bit 0 left, 1 right, 2 middle
  uint64_t programMoves = 0;  // the driver's count of the program's moves, as last followed
  SDL_Point pointer{-1, -1};  // where the last motion put the reader's pointer
  bool warpPending = false;   // our own pointer move's motion has not come yet
  SDL_Point warpTo{};
  pc::Nanos warpAt = 0;

  void Open();
  void HandleEvent(pc::Machine& machine, const SDL_Event& e);
  void Draw();
  pc::Nanos Clock() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }
  bool GetGeometry(Geometry& g) const;
  void Key(pc::Machine& machine, const SDL_KeyboardEvent& k);
  void ReleaseAll(pc::Machine& machine);
  void PointerAt(pc::Machine& machine, int x, int y);
  void FollowProgramMove(pc::Machine& machine);
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {
  // Ctrl+C and SIGTERM are the program's to handle, not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  }
  WatchForWindowLoss();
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
      // Keys and buttons released while another window has the focus are
      // never seen: let go of them all now, so that no flag stays stuck.
      // A pointer that leaves the window comes as motion to the window's
      // edge, which ToDriver clamps: the cursor waits at the picture's edge.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll(machine);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(machine, e.key);
      break;
    case SDL_MOUSEMOTION:
      PointerAt(machine, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                           : e.button.button == SDL_BUTTON_RIGHT  ? 2
                           : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                  : 0;
      PointerAt(machine, e.button.x, e.button.y);
      buttons = static_cast<uint16_t>(e.type == SDL_MOUSEBUTTONDOWN ? buttons | bit : buttons & ~bit);
      if (machine.mouse.Buttons() != buttons) {
        machine.mouse.SetButtons(buttons);
        machine.InputChanged();
      }
      break;
    }
    default:
      break;
  }
}

bool WindowHost::Impl::GetGeometry(Geometry& g) const {
  if (window == nullptr || renderer == nullptr) return false;
  SDL_GetWindowSize(window, &g.winW, &g.winH);
  if (SDL_GetRendererOutputSize(renderer, &g.outW, &g.outH) != 0) return false;
  if (g.winW <= 0 || g.winH <= 0 || g.outW <= 0 || g.outH <= 0) return false;
  g.box = Letterbox(g.outW, g.outH);
  return g.box.w > 0 && g.box.h > 0;
}

void WindowHost::Impl::Key(pc::Machine& machine, const SDL_KeyboardEvent& k) {
  const bool down = k.type == SDL_KEYDOWN;
  if (k.keysym.scancode == SDL_SCANCODE_RETURN) {
    // Alt+Enter is the host's own key: never passed to the program.
    if (down && k.repeat == 0 && (k.keysym.mod & KMOD_ALT) != 0) {
      enterIsHosts = true;
      if (window != nullptr) {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        dirty = true;
      }
      return;
    }
    if (enterIsHosts) {
      if (!down) enterIsHosts = false;
      return;
    }
  }
  // By physical place, whatever the desktop's layout.
  const auto code = KeyByUsbUsage(static_cast<int>(k.keysym.scancode));
  if (!code) return;
  const auto i = static_cast<size_t>(k.keysym.scancode);
  if (down) {
    // Auto-repeat sends the make code again, as the keyboard does.
    for (uint8_t b : MakeBytes(*code)) machine.keyboard.Send(b);
    held[i] = true;
  } else {
    if (!held[i]) return;  // went down before the window had the keyboard
    held[i] = false;
    for (uint8_t b : BreakBytes(*code)) machine.keyboard.Send(b);
  }
  machine.InputChanged();
}

void WindowHost::Impl::ReleaseAll(pc::Machine& machine) {
  bool changed = false;
  for (size_t i = 0; i < held.size(); ++i) {
    if (!held[i]) continue;
    held[i] = false;
    if (const auto code = KeyByUsbUsage(static_cast<int>(i))) {
      for (uint8_t b : BreakBytes(*code)) machine.keyboard.Send(b);
      changed = true;
    }
  }
  enterIsHosts = false;
  if (buttons != 0) {
    buttons = 0;
    machine.mouse.SetButtons(0);
    changed = true;
  }
  if (changed) machine.InputChanged();
}

void WindowHost::Impl::PointerAt(pc::Machine& machine, int x, int y) {
  pointer = {x, y};
  if (warpPending) {
    // Motion queued before our own move would pull the cursor back to
    // where the pointer was: skip it until the move's own motion comes.
    if (x == warpTo.x && y == warpTo.y) {
      warpPending = false;
      return;
    }
    if (Clock() - warpAt < kWarpSettle) return;
    warpPending = false;
  }
  Geometry g;
  if (!GetGeometry(g)) return;
  const SDL_Point d = ToDriver(g, x, y);
  if (d.x == machine.mouse.X() && d.y == machine.mouse.Y()) return;
  machine.mouse.MoveTo(d.x, d.y);
  machine.InputChanged();
}

void WindowHost::Impl::FollowProgramMove(pc::Machine& machine) {
  if (machine.mouse.programMoves == programMoves) return;
  programMoves = machine.mouse.programMoves;
  // Only a pointer over the window is moved: the reader may be busy elsewhere.
  if (window == nullptr || SDL_GetMouseFocus() != window) return;
  Geometry g;
  if (!GetGeometry(g)) return;
  const SDL_Point to = FromDriver(g, machine.mouse.X(), machine.mouse.Y());
  if (to.x == pointer.x && to.y == pointer.y) return;  // there already: no motion would come
  SDL_WarpMouseInWindow(window, to.x, to.y);
  pointer = to;
  warpPending = true;
  warpTo = to;
  warpAt = Clock();
}

void WindowHost::Pump(pc::Machine& machine) {
  const pc::Nanos now = Now();
  if (now - impl_->lastPump < kPumpInterval) return;
  impl_->lastPump = now;
  impl_->FollowProgramMove(machine);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) impl_->HandleEvent(machine, e);
  if (windowGone) machine.RequestStop(0);  // as if the reader had closed it
}

void WindowHost::Sleep(pc::Machine& machine, pc::Nanos deadline) {
  const pc::Nanos left = deadline - Now();
  if (left <= 0) return;
  impl_->FollowProgramMove(machine);
  // One wake-up per wait: rounded up to whole milliseconds rather than a
  // short sleep after it, which costs a second wake-up and a second look at
  // the queue for nothing. The machine catches up with what it oversleeps.
  const auto ms = static_cast<int>((left + pc::kMillisecond - 1) / pc::kMillisecond);
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms) != 0) {
    impl_->HandleEvent(machine, e);
    impl_->lastPump = -pc::kSecond;  // take the rest of the queue at once
  } else {
    impl_->lastPump = Now();  // the queue was just found empty
  }
  if (windowGone) machine.RequestStop(0);
}

void WindowHost::Frame(pc::Machine& machine) { Present(machine); }

void WindowHost::Present(pc::Machine& machine) {
  Impl& s = *impl_;
  if (windowGone) return;  // nothing left to draw on
  if (s.window == nullptr) {
    if (!machine.vga.GraphicsMode()) return;  // the window opens with the first mode 13h
    try {
      s.Open();
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "vorna: %s\n", e.what());
      throw pc::ProgramEnd{1, 0};
    }
  }
  // A reader looking at a page: nothing to make, compare or draw.
  if (!s.dirty && s.shownValid && s.shownSource.Matches(machine)) return;
  s.shownSource.Take(machine);
  RenderFrame(machine, s.pixels);
  if (!s.dirty && s.shownValid && s.pixels == s.shown) return;
  s.shown = s.pixels;
  s.shownValid = true;
  s.Draw();
  if (s.traceFrames) {
    // The wall clock, which a script can read too; "blank" for a frame of one colour.
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    const bool blank = std::all_of(s.shown.begin(), s.shown.end(), [&](uint32_t p) { return p == s.shown[0]; });
    std::fprintf(stderr, "vorna-frame %lld at %lld%s\n", static_cast<long long>(pc::FrameAt(machine.Now())),
                 static_cast<long long>(at), blank ? " blank" : "");
  }
}

}  // namespace host
