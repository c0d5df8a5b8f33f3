// The window host, on SDL2.
#include "host/window/window_host.h"

#include <SDL.h>
#ifdef VORNA_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/frame.h"
#include "host/common/host_keys.h"
#include "host/common/scan_codes.h"
#include "host/common/screen_geometry.h"
#include "host/guide/screen_guide.h"
#include "host/window/capture.h"
#include "host/window/launch.h"
#include "host/window/note.h"
#include "host/window/scaler.h"
#include "host/window/window_icon.h"
#include "shell/screen_view.h"

namespace host {

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr pc::Nanos kPumpInterval = pc::kMillisecond / 2;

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
  const DriverPoint d = OutputToDriver({g.box.x, g.box.y, g.box.w, g.box.h}, (x + 0.5) * g.outW / g.winW,
                                       (y + 0.5) * g.outH / g.winH);
  return {d.x, d.y};
}

// The window point at the middle of a driver position: ToDriver gives it back.
SDL_Point FromDriver(const Geometry& g, int dx, int dy) {
  const double px = g.box.x + (dx + 0.5) * g.box.w / (pc::Cursor::kMaxX + 1);
  const double py = g.box.y + (dy + 0.5) * g.box.h / (pc::Cursor::kMaxY + 1);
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

// SDL hides a window before it destroys it, and on X11 then waits for the
// server to report it unmapped. A window another program has destroyed never
// is (under a window manager the report may never come): one of our own in
// the queue ends that wait, so the process goes on to its end.
void ReleaseLostWindow(SDL_Window* window) {
#ifdef VORNA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!windowGone && XGetWindowAttributes(display, info.info.x11.window, &attributes) != 0) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = display;
  unmapped.xunmap.event = unmapped.xunmap.window = info.info.x11.window;
  XPutBackEvent(display, &unmapped);
#else
  (void)window;
#endif
}

// SDL sets an X window's title through the character locale, which this
// program leaves at "C": the window manager's UTF-8 name would keep the first
// title, WM_NAME would get the UTF-8 bytes as Latin-1, and Xlib would leak
// the failed conversion. On X11 both are set here instead, from the UTF-8
// title, WM_NAME with '?' for letters outside Latin-1. False elsewhere.
bool SetX11Title(SDL_Window* window, const std::string& utf8) {
#ifdef VORNA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  std::string latin1;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t c = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3Fu);
    latin1 += c < 0x100 ? static_cast<char>(c) : '?';
    i += length;
  }
  const auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes(utf8),
                  static_cast<int>(utf8.size()));
  XChangeProperty(display, info.info.x11.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes(latin1),
                  static_cast<int>(latin1.size()));
  XFlush(display);
  return true;
#else
  (void)window;
  (void)utf8;
  return false;
#endif
}

// Whether the window's X display has a window manager, which is what carries
// out a full-screen request: SDL then only believes the window covers the
// screen and draws a crop into it. The root names the manager's check window,
// which names itself; errors on a stale name are ours to ignore here.
#ifdef VORNA_HAVE_X11
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
std::optional<Window> CheckWindow(Display* display, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<Window> named;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = *reinterpret_cast<Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return named;
}
#endif
bool WithoutWindowManager(SDL_Window* window) {
#ifdef VORNA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  XSync(display, False);
  const XErrorHandler before = XSetErrorHandler(IgnoreXError);
  const std::optional<Window> manager = CheckWindow(display, DefaultRootWindow(display), check);
  const bool runs = manager && CheckWindow(display, *manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(before);
  return !runs;
#else
  (void)window;
  return false;
#endif
}

// The system's reason at the end of a capture's error ("cannot write F: No
// space left on device"), short enough to show over the picture.
std::string ShortReason(const std::string& error) {
  const size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

// A renderer that draws with the processor (SDL's own, or OpenGL on Mesa's
// llvmpipe) spends far more of it than scaling the frame ourselves does.
bool RendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0 || std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The GL renderer's context is current once it is made: ask it who draws.
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
}

}  // namespace

struct WindowHost::Impl {
  explicit Impl(const WindowOptions& o) : options(o) {}
  WindowOptions options;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;  // 320 x 200, nearest
  SDL_Texture* scaled = nullptr;   // an integer multiple of it, nearest, then fitted smoothly
  int scaledW = 0, scaledH = 0;
  // Without a GPU the host scales the frame into the window's surface itself
  // (VORNA_DRAW=host or renderer chooses for measuring).
  bool hostScales = false;
  FrameScaler scaler;
  SDL_Surface* canvas = nullptr;  // the scaled frame when the window's surface has another format
  bool fullscreen = false;
  // Without a window manager, full screen is the window itself moved and
  // sized over the display; `windowed` is where it goes back to.
  bool covering = false;
  SDL_Rect windowed{};
  bool dirty = true;  // the window needs a new present (resized, exposed)
  pc::Nanos lastPump = -pc::kSecond;
  FrameCache frames;
  // VORNA_TRACE_FRAMES=1: a line on standard error for every frame put on
  // the screen, for the performance scripts.
  bool traceFrames = [] {
    const char* v = std::getenv("VORNA_TRACE_FRAMES");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();

  // Input. A key is held once its make code has gone to the keyboard.
  HeldKeys held;
  HostKeys hostKeys;
  uint16_t buttons = 0;       // bit 0 left, 1 right, 2 middle
  uint64_t programMoves = 0;  // the driver's count of the program's moves, as last followed
  SDL_Point pointer{-1, -1};  // where the last motion put the reader's pointer
  bool warpPending = false;   // our own pointer move's motion has not come yet
  SDL_Point warpTo{};
  pc::Nanos warpAt = 0;

  void Open();
  void ShowFirst(int w, int h);
  void SetFullscreen(bool on);
  void HandleEvent(pc::FrontPanel& panel, const SDL_Event& e);
  void Draw();
  void DrawScaled();
  bool OutputSize(int& w, int& h) const;
  pc::Nanos RealClock() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }
  // Real time, but virtual while travelling; after a journey it goes on
  // from where the virtual clock stopped.
  pc::Nanos Clock() const { return travel.Going() ? travelNow : RealClock() - realBehind; }
  bool GetGeometry(Geometry& g) const;
  // Where the picture lies in an output of w x h.
  SDL_Rect Place(int w, int h) const {
    const PictureBox b = options.integer ? IntegerBox(w, h) : FitLetterbox(w, h);
    return {b.x, b.y, b.w, b.h};
  }
  void Key(pc::FrontPanel& panel, const SDL_KeyboardEvent& k);
  void PassKey(pc::FrontPanel& panel, int usage, bool down);
  void Wheel(pc::FrontPanel& panel, const SDL_MouseWheelEvent& w);
  void Command(pc::FrontPanel& panel, HostCommand command);
  void SetTitle(const std::string& note, pc::Nanos lasting);
  void ShowTitle();
  // The place the reader is at, in the title: "VORNA #0 – Programowanie VGA (3/3)".
  void FollowPlace();
  std::string placeTitle = "VORNA #0";
  uint32_t placeSerial = 0;
  std::string titleNote;  // the host's note after the place, while it lasts

  // A journey to the place asked for, on virtual time: the program gets the
  // key and clicks a reader would give it, the window stays black.
  Travel travel;
  std::deque<TravelInput> travelInput;
  pc::Nanos travelNow = 0;
  pc::Nanos realBehind = 0;  // the real clock less the clock the machine sees
  void TravelPump(pc::FrontPanel& panel);
  void TravelSleep(pc::Nanos deadline);
  void DrawBlack();
  void FinishRecording();
  // Screenshots and recordings.
  GifRecorder recorder;
  pc::Nanos titleUntil = -1;  // when a note in the title goes
  // The same note over the picture for two seconds, drawn at the output's size.
  std::string note;
  pc::Nanos noteUntil = -1;
  SDL_Texture* noteTexture = nullptr;  // the renderer's copy of the note as last drawn
  std::string noteTextureText;
  NoteBox noteTextureBox;
  void DrawNoteTexture(const SDL_Rect& box);
  void ReleaseAll(pc::FrontPanel& panel);
  void PointerAt(pc::FrontPanel& panel, int x, int y);
  void FollowProgramMove(pc::FrontPanel& panel);
};

WindowHost::WindowHost(std::string folder, const WindowOptions& options)
    : PosixHost(PosixFolder(std::move(folder)), PosixText(1, true)), impl_(std::make_unique<Impl>(options)) {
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
  // A recording ends whole, however the program ends.
  if (impl_->recorder.Active()) {
    impl_->recorder.Stop();
    impl_->FinishRecording();
  }
  if (impl_->noteTexture != nullptr) SDL_DestroyTexture(impl_->noteTexture);
  if (impl_->canvas != nullptr) SDL_FreeSurface(impl_->canvas);
  if (impl_->scaled != nullptr) SDL_DestroyTexture(impl_->scaled);
  if (impl_->picture != nullptr) SDL_DestroyTexture(impl_->picture);
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) {
    ReleaseLostWindow(impl_->window);
    SDL_DestroyWindow(impl_->window);
  }
  SDL_Quit();
}

void WindowHost::Impl::Open() {
  int w = kDefaultWidth, h = kDefaultHeight;
  SDL_Rect usable;
  if (options.width > 0 && options.height > 0) {
    w = options.width;  // the reader's own size, as asked
    h = options.height;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
    const PictureBox fit = FitLetterbox(usable.w, usable.h);
    w = fit.w;
    h = fit.h;
  }
  fullscreen = options.fullscreen;
  // Shown only once it is known how full screen is to be had.
  window = SDL_CreateWindow("VORNA #0", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN} : Uint32{0}));
  if (window == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SetWindowIcon(window);
  const char* draw = std::getenv("VORNA_DRAW");
  const std::string choice = draw != nullptr ? draw : "";
  if (choice != "host") renderer = SDL_CreateRenderer(window, -1, 0);
  const bool drawHere =
      choice == "host" || (choice != "renderer" && (renderer == nullptr || RendersInSoftware(renderer)));
  if (options.verbose) std::fprintf(stderr, "vorna: %s\n", DrawingPathLine(renderer, drawHere, choice).c_str());
  if (drawHere) {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    // SDL would otherwise back the surface with a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) == nullptr) {
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    hostScales = true;
    SDL_ShowCursor(SDL_DISABLE);
    ShowFirst(w, h);
    return;
  }
  if (renderer == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kFrameWidth, kFrameHeight);
  if (picture == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);
  ShowFirst(w, h);
}

// A window opened in full screen is shown once its renderer is made (which
// may make the window again): only then can it be moved over the display.
void WindowHost::Impl::ShowFirst(int w, int h) {
  dirty = true;
  if (!fullscreen) return;
  SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
  windowed.w = w;
  windowed.h = h;
  const bool cover = WithoutWindowManager(window);
  if (cover) SDL_SetWindowFullscreen(window, 0);
  SDL_ShowWindow(window);
  if (cover) {
    fullscreen = false;
    SetFullscreen(true);
  }
}

void WindowHost::Impl::SetFullscreen(bool on) {
  if (on == fullscreen) return;
  if (on) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
  }
  SDL_Rect screen;
  if (on && WithoutWindowManager(window) && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
    covering = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
  } else if (!on && covering) {
    covering = false;
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  } else {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  fullscreen = on;
  dirty = true;
}

void WindowHost::Impl::DrawScaled() {
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // made again after a resize
  if (surface == nullptr) return;
  scaler.SetOutput(surface->w, surface->h, options.integer);
  const uint32_t format = surface->format->format;
  SDL_Surface* target = surface;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
    if (canvas == nullptr || canvas->w != surface->w || canvas->h != surface->h) {
      if (canvas != nullptr) SDL_FreeSurface(canvas);
      canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (canvas == nullptr) return;
      dirty = true;
    }
    target = canvas;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  PictureBox r = scaler.Draw(frames.Shown(), static_cast<uint32_t*>(target->pixels), target->pitch / 4, dirty);
  if (!note.empty() && !r.Empty()) {
    // Over what the scaler just wrote; the box is opaque, so drawing it again is harmless.
    const NoteBox n = PlaceNote(note, scaler.Box());
    DrawNote(note, n, static_cast<uint32_t*>(target->pixels), target->pitch / 4, target->w, target->h);
    const int x1 = std::max(r.x + r.w, n.x + n.w), y1 = std::max(r.y + r.h, n.y + n.h);
    r.x = std::min(r.x, n.x);
    r.y = std::min(r.y, n.y);
    r.w = std::min(x1, target->w) - r.x;
    r.h = std::min(y1, target->h) - r.y;
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  dirty = false;
  if (r.Empty()) return;
  SDL_Rect rect{r.x, r.y, r.w, r.h};
  if (target != surface) {
    SDL_Rect to = rect;
    SDL_BlitSurface(canvas, &rect, surface, &to);
  }
  SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

bool WindowHost::Impl::OutputSize(int& w, int& h) const {
  if (hostScales) {
    SDL_GetWindowSizeInPixels(window, &w, &h);
    return true;
  }
  return SDL_GetRendererOutputSize(renderer, &w, &h) == 0;
}

void WindowHost::Impl::Draw() {
  if (hostScales) {
    DrawScaled();
    return;
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const SDL_Rect box = Place(outW, outH);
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
  SDL_UpdateTexture(picture, nullptr, frames.Shown().data(), kFrameWidth * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (options.integer) {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &box);  // nearest, by whole multiples
  } else if (scaled != nullptr && SDL_SetRenderTarget(renderer, scaled) == 0) {
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, scaled, nullptr, &box);
  } else {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &box);
  }
  DrawNoteTexture(box);
  SDL_RenderPresent(renderer);
  dirty = false;
}

void WindowHost::Impl::DrawNoteTexture(const SDL_Rect& box) {
  if (note.empty()) return;
  const NoteBox n = PlaceNote(note, {box.x, box.y, box.w, box.h});
  if (n.Empty()) return;
  if (noteTexture == nullptr || note != noteTextureText || n.w != noteTextureBox.w || n.h != noteTextureBox.h) {
    if (noteTexture != nullptr) SDL_DestroyTexture(noteTexture);
    noteTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n.w, n.h);
    if (noteTexture == nullptr) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(n.w) * static_cast<size_t>(n.h));
    NoteBox at = n;
    at.x = at.y = 0;
    DrawNote(note, at, pixels.data(), n.w, n.w, n.h);
    SDL_UpdateTexture(noteTexture, nullptr, pixels.data(), n.w * 4);
    SDL_SetTextureBlendMode(noteTexture, SDL_BLENDMODE_NONE);
    noteTextureText = note;
  }
  noteTextureBox = n;
  const SDL_Rect to{n.x, n.y, n.w, n.h};
  SDL_RenderCopy(renderer, noteTexture, nullptr, &to);
}

pc::Nanos WindowHost::Now() { return impl_->Clock(); }

void WindowHost::Impl::HandleEvent(pc::FrontPanel& panel, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      panel.RequestStop(0);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) panel.RequestStop(0);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        dirty = true;
      }
      // Keys and buttons released while another window has the focus are
      // never seen: let go of them all now, so that no flag stays stuck.
      // A pointer that leaves the window comes as motion to the window's
      // edge, which ToDriver clamps: the cursor waits at the picture's edge.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll(panel);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(panel, e.key);
      break;
    case SDL_MOUSEMOTION:
      PointerAt(panel, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEWHEEL:
      Wheel(panel, e.wheel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                           : e.button.button == SDL_BUTTON_RIGHT  ? 2
                           : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                  : 0;
      PointerAt(panel, e.button.x, e.button.y);
      buttons = static_cast<uint16_t>(e.type == SDL_MOUSEBUTTONDOWN ? buttons | bit : buttons & ~bit);
      panel.Buttons(buttons);
      break;
    }
    default:
      break;
  }
}

bool WindowHost::Impl::GetGeometry(Geometry& g) const {
  if (window == nullptr || (renderer == nullptr && !hostScales)) return false;
  SDL_GetWindowSize(window, &g.winW, &g.winH);
  if (!OutputSize(g.outW, g.outH)) return false;
  if (g.winW <= 0 || g.winH <= 0 || g.outW <= 0 || g.outH <= 0) return false;
  g.box = Place(g.outW, g.outH);
  return g.box.w > 0 && g.box.h > 0;
}

void WindowHost::Impl::Key(pc::FrontPanel& panel, const SDL_KeyboardEvent& k) {
  const bool down = k.type == SDL_KEYDOWN;
  std::vector<KeyPass> pass;
  const HostCommand command =
      hostKeys.Feed(static_cast<int>(k.keysym.scancode), down, k.repeat != 0,
                    {(k.keysym.mod & KMOD_CTRL) != 0, (k.keysym.mod & KMOD_ALT) != 0,
                     (k.keysym.mod & KMOD_SHIFT) != 0},
                    pass);
  for (const KeyPass& p : pass) PassKey(panel, p.usage, p.down);
  Command(panel, command);
}

void WindowHost::Impl::PassKey(pc::FrontPanel& panel, int usage, bool down) {
  // By physical place, whatever the desktop's layout.
  for (uint8_t b : held.Pass(usage, down)) panel.Key(b);
}

void WindowHost::Impl::Command(pc::FrontPanel& panel, HostCommand command) {
  switch (command) {
    case HostCommand::Nothing:
      break;
    case HostCommand::ToggleFullscreen:
      if (window != nullptr) SetFullscreen(!fullscreen);
      break;
    case HostCommand::Screenshot: {
      std::string error;
      const std::filesystem::path saved =
          SaveScreenshot(panel, ShotsFolder(options.shotsDir), error);
      if (saved.empty()) {
        std::fprintf(stderr, "vorna: screenshot: %s\n", error.c_str());
        SetTitle("screenshot failed: " + ShortReason(error), 2 * pc::kSecond);
      } else {
        std::fprintf(stderr, "vorna: saved %s\n", saved.c_str());
        SetTitle("saved " + saved.filename().string(), 2 * pc::kSecond);
      }
      break;
    }
    case HostCommand::ToggleRecording: {
      if (recorder.Active()) {
        recorder.Stop();
        FinishRecording();
        break;
      }
      const std::filesystem::path folder = ShotsFolder(options.shotsDir);
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      std::string error;
      if (!recorder.Start(NumberedPath(folder, NextFreeNumber(folder), ".gif"), error)) {
        std::fprintf(stderr, "vorna: recording: %s\n", error.c_str());
        SetTitle("recording failed: " + ShortReason(error), 2 * pc::kSecond);
        break;
      }
      std::fprintf(stderr, "vorna: recording %s\n", recorder.Path().c_str());
      recorder.Frame(panel, pc::FrameAt(panel.Now()));
      SetTitle("recording", -1);
      break;
    }
  }
}

// The recorder has stopped (by the key, by itself, at the end, on a failed
// write): say where the file is, or why there is none.
void WindowHost::Impl::FinishRecording() {
  if (!recorder.Saved()) {
    std::fprintf(stderr, "vorna: recording: %s\n", recorder.Error().c_str());
    SetTitle("recording failed: " + ShortReason(recorder.Error()), 2 * pc::kSecond);
    return;
  }
  std::fprintf(stderr, "vorna: saved %s\n", recorder.Path().c_str());
  SetTitle("saved " + recorder.Path().filename().string(), 2 * pc::kSecond);
}

void WindowHost::Impl::SetTitle(const std::string& text, pc::Nanos lasting) {
  titleUntil = lasting < 0 ? -1 : Clock() + lasting;
  if (!text.empty()) {
    note = text;
    noteUntil = Clock() + 2 * pc::kSecond;
    dirty = true;
  }
  titleNote = text;
  ShowTitle();
}

void WindowHost::Impl::ShowTitle() {
  if (window == nullptr || windowGone) return;
  const std::string title = titleNote.empty() ? placeTitle : placeTitle + " (" + titleNote + ")";
  if (!SetX11Title(window, title)) SDL_SetWindowTitle(window, title.c_str());
}

void WindowHost::Impl::FollowPlace() {
  const shell::ScreenView& view = shell::ShownScreen();
  if (view.serial == placeSerial) return;
  placeSerial = view.serial;
  std::string title = TitleOf(view);
  if (title == placeTitle) return;
  placeTitle = std::move(title);
  ShowTitle();
}

void WindowHost::Impl::TravelPump(pc::FrontPanel& panel) {
  while (!travelInput.empty() && travelInput.front().due <= travelNow) {
    GiveTo(panel, travelInput.front());
    travelInput.pop_front();
  }
  // The reader's own input waits for the arrival; closing the window does
  // not. Nothing is held by the reader to let go of on a focus change, and
  // the journey's own press must stay down.
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST)) {
      HandleEvent(panel, e);
    }
  }
  if (!travelInput.empty()) return;
  std::vector<TravelInput> next;
  travel.Look(shell::ShownScreen(), travelNow, next);
  travelInput.insert(travelInput.end(), next.begin(), next.end());
  if (travel.Going()) return;
  // Real time again, from where the journey's clock stopped; the arrived
  // screen is drawn at the next frame.
  travelInput.clear();
  realBehind = RealClock() - travelNow;
  lastPump = -pc::kSecond;
  dirty = true;
}

void WindowHost::Impl::TravelSleep(pc::Nanos deadline) {
  if (!travelInput.empty()) deadline = std::min(deadline, travelInput.front().due);
  travelNow = std::max(travelNow, deadline);
}

void WindowHost::Impl::DrawBlack() {
  if (hostScales) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window); surface != nullptr) {
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(window);
    }
  } else {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
  }
  dirty = false;
}

// A notch of the wheel is a short tap of an arrow: down, Right (next page);
// up, Left (previous page). Make and break go together; the keyboard's queue
// lets the program see the press before the release.
void WindowHost::Impl::Wheel(pc::FrontPanel& panel, const SDL_MouseWheelEvent& w) {
  int notches = w.y;
  if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  const int usage = notches < 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
  if (held.Held(usage)) return;  // the key itself is down: a tap would let it go
  const auto code = KeyByUsbUsage(usage);
  if (!code) return;
  for (int i = 0; i < std::min(std::abs(notches), 8); ++i) {
    for (uint8_t b : MakeBytes(*code)) panel.Key(b);
    for (uint8_t b : BreakBytes(*code)) panel.Key(b);
  }
}

void WindowHost::Impl::ReleaseAll(pc::FrontPanel& panel) {
  for (uint8_t b : held.ReleaseAll()) panel.Key(b);
  hostKeys.Reset();
  buttons = 0;
  panel.Buttons(0);
}

void WindowHost::Impl::PointerAt(pc::FrontPanel& panel, int x, int y) {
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
  panel.PointerTo(d.x, d.y);
}

void WindowHost::Impl::FollowProgramMove(pc::FrontPanel& panel) {
  if (panel.ProgramMoves() == programMoves) return;
  programMoves = panel.ProgramMoves();
  // Only a pointer over the window is moved: the reader may be busy elsewhere.
  if (window == nullptr || SDL_GetMouseFocus() != window) return;
  Geometry g;
  if (!GetGeometry(g)) return;
  const pc::Cursor cursor = panel.Pointer();
  const SDL_Point to = FromDriver(g, cursor.x, cursor.y);
  if (to.x == pointer.x && to.y == pointer.y) return;  // there already: no motion would come
  SDL_WarpMouseInWindow(window, to.x, to.y);
  pointer = to;
  warpPending = true;
  warpTo = to;
  warpAt = Clock();
}

void WindowHost::StartAt(const Place& place) {
  impl_->travel = Travel(place);
  impl_->travelNow = impl_->RealClock();
}

void WindowHost::Pump(pc::FrontPanel& panel) {
  if (impl_->travel.Going()) {
    impl_->TravelPump(panel);
    if (windowGone) panel.RequestStop(0);
    return;
  }
  const pc::Nanos now = Now();
  if (now - impl_->lastPump < kPumpInterval) return;
  impl_->lastPump = now;
  if (impl_->titleUntil >= 0 && now >= impl_->titleUntil) impl_->SetTitle("", -1);
  impl_->FollowProgramMove(panel);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) impl_->HandleEvent(panel, e);
  if (windowGone) panel.RequestStop(0);  // as if the reader had closed it
}

void WindowHost::Sleep(pc::FrontPanel& panel, pc::Nanos deadline) {
  if (impl_->travel.Going()) {
    impl_->TravelSleep(deadline);
    return;
  }
  const pc::Nanos left = deadline - Now();
  if (left <= 0) return;
  impl_->FollowProgramMove(panel);
  // One wake-up per wait: rounded up to whole milliseconds rather than a
  // short sleep after it, which costs a second wake-up and a second look at
  // the queue for nothing. The machine catches up with what it oversleeps.
  const auto ms = static_cast<int>((left + pc::kMillisecond - 1) / pc::kMillisecond);
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms) != 0) {
    impl_->HandleEvent(panel, e);
    impl_->lastPump = -pc::kSecond;  // take the rest of the queue at once
  } else {
    impl_->lastPump = Now();  // the queue was just found empty
  }
  if (windowGone) panel.RequestStop(0);
}

void WindowHost::Frame(pc::FrontPanel& panel) { Present(panel); }

std::optional<WindowState> WindowHost::LastWindow() const {
  const Impl& s = *impl_;
  if (s.window == nullptr) return std::nullopt;
  WindowState state;
  state.fullscreen = s.fullscreen;
  if (s.fullscreen) {
    state.width = s.windowed.w;
    state.height = s.windowed.h;
  } else {
    SDL_GetWindowSize(s.window, &state.width, &state.height);
  }
  if (state.width <= 0 || state.height <= 0) return std::nullopt;
  return state;
}

namespace {

const char* Reason(uint16_t code) {
  switch (code) {
    case pc::kDosFileNotFound: return "no such file";
    case pc::kDosPathNotFound: return "no such folder";
    case pc::kDosAccessDenied: return "not a readable file";
    default: return "cannot be opened";
  }
}

}  // namespace

uint16_t WindowHost::OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) {
  const uint16_t code = PosixHost::OpenFile(name, file);
  if (code != 0 && reported_.insert(std::string(name)).second) {
    std::error_code ec;
    std::string folder = std::filesystem::absolute(Folder().Path(), ec).lexically_normal().string();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::fprintf(stderr, "vorna: %.*s in %s: %s\n", static_cast<int>(name.size()), name.data(),
                 folder.c_str(), Reason(code));
  }
  return code;
}

void WindowHost::Present(pc::FrontPanel& panel) {
  Impl& s = *impl_;
  if (windowGone) return;  // nothing left to draw on
  if (s.window == nullptr) {
    if (!panel.GraphicsMode()) return;  // the window opens with the first mode 13h
    try {
      s.Open();
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "vorna: %s\n", e.what());
      throw pc::ProgramEnd{1, 0};
    }
  }
  if (s.travel.Going()) {
    if (s.dirty) s.DrawBlack();
    return;
  }
  s.FollowPlace();
  if (s.recorder.Active()) {
    s.recorder.Frame(panel, pc::FrameAt(panel.Now()));
    if (!s.recorder.Active()) s.FinishRecording();  // 60 s are up, or the disk is full
  }
  if (s.noteUntil >= 0 && s.Clock() >= s.noteUntil) {
    s.note.clear();
    s.noteUntil = -1;
    s.dirty = true;  // the picture again where the note was
  }
  // A reader looking at a page: nothing to make, compare or draw.
  if (!s.frames.Update(panel, s.dirty)) return;
  s.Draw();
  if (s.traceFrames) {
    // The wall clock, which a script can read too; "blank" for a frame of one colour.
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    const FramePixels& shown = s.frames.Shown();
    const bool blank = std::all_of(shown.begin(), shown.end(), [&](uint32_t p) { return p == shown[0]; });
    std::fprintf(stderr, "vorna-frame %lld at %lld%s\n", static_cast<long long>(pc::FrameAt(panel.Now())),
                 static_cast<long long>(at), blank ? " blank" : "");
  }
}

}  // namespace host
