// The web host, on Emscripten's html5 layer and the page's own script.
#include "host/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "host/common/scan_codes.h"
#include "host/web/dom_keys.h"
#include "shell/screen_view.h"

// The page's side (vorna_library.js).
extern "C" {
void vorna_js_wait(int ms);  // suspends until ms have passed or input came
void vorna_js_present(const uint8_t* rgba);
void vorna_js_text(const char* utf8, int length);
void vorna_js_clear_text();
void vorna_js_error(const char* utf8, int length);
void vorna_js_wake();
void vorna_js_idle();  // the program waits for input with its picture shown
}

namespace host {

namespace {

// Longer than any wait of the machine's (a frame, a timer tick): a gap
// beyond it is the page having been stopped.
constexpr double kLongestStepMs = 100;

}  // namespace

WebHost::WebHost(std::string folder) : PosixHost(PosixFolder(std::move(folder)), PosixText(1, false)) {}

pc::Nanos WebHost::Now() {
  // Travelling, the clock moves only as the machine sleeps.
  if (travel_.Going()) return travelNow_;
  const double real = emscripten_get_now();
  if (lastRealMs_ >= 0) clockMs_ += std::clamp(real - lastRealMs_, 0.0, kLongestStepMs);
  lastRealMs_ = real;
  return static_cast<pc::Nanos>(clockMs_ * 1e6);
}

void WebHost::Queue(Input input) {
  queue_.push_back(input);
  vorna_js_wake();
}

bool WebHost::Open(std::string_view place) {
  const auto target = ParseHashPlace(place);
  if (!target) return false;
  // Whatever the reader held goes first; what the journey does is its own.
  ReleaseAll();
  if (!travel_.Going()) travelNow_ = Now();
  travel_ = Travel(*target);
  vorna_js_wake();
  return true;
}

void WebHost::TravelPump(pc::FrontPanel& panel) {
  if (!queue_.empty()) return;
  std::vector<TravelInput> next;
  travel_.Look(shell::ShownScreen(), Now(), next);
  for (const TravelInput& in : next) {
    const auto kind = in.kind == TravelInput::Kind::kKey    ? Input::Kind::kByte
                      : in.kind == TravelInput::Kind::kMove ? Input::Kind::kMove
                                                            : Input::Kind::kButtons;
    queue_.push_back({kind, in.a, in.b, in.due});
  }
  if (travel_.Going()) return;
  // Real time again, from where the journey's clock stopped; the arrived
  // screen goes on the canvas at once.
  queue_.clear();
  clockMs_ = static_cast<double>(travelNow_) / 1e6 + 1e-6;  // never behind the journey's clock
  lastRealMs_ = emscripten_get_now();
  Frame(panel);
}

void WebHost::Pump(pc::FrontPanel& panel) {
  const pc::Nanos now = Now();
  while (!queue_.empty() && queue_.front().due <= now) {
    const Input in = queue_.front();
    queue_.pop_front();
    switch (in.kind) {
      case Input::Kind::kByte: panel.Key(static_cast<uint8_t>(in.a)); break;
      case Input::Kind::kMove: panel.PointerTo(in.a, in.b); break;
      case Input::Kind::kButtons: panel.Buttons(static_cast<uint16_t>(in.a)); break;
    }
  }
  if (travel_.Going()) TravelPump(panel);
}

void WebHost::Sleep(pc::FrontPanel&, pc::Nanos deadline) {
  if (travel_.Going()) {
    // No waiting on the way: the clock goes on to the deadline, or to the
    // journey's next input.
    if (!queue_.empty()) deadline = std::min(deadline, queue_.front().due);
    travelNow_ = std::max(travelNow_, deadline);
    return;
  }
  const pc::Nanos now = Now();
  if (!queue_.empty()) {
    if (queue_.front().due <= now) return;
    deadline = std::min(deadline, queue_.front().due);
  }
  const pc::Nanos left = deadline - now;
  if (left <= 0) return;
  // Whole milliseconds, rounded up: one wake-up per wait.
  vorna_js_wait(static_cast<int>((left + pc::kMillisecond - 1) / pc::kMillisecond));
}

void WebHost::Begin() {
  travel_ = Travel();
  ReleaseAll();
  queue_.clear();
  frames_.Forget();
}

void WebHost::Frame(pc::FrontPanel& panel) {
  // Nothing of the way to a place is shown.
  if (travel_.Going()) return;
  // The same test as the window's: an unchanged screen costs one comparison.
  if (!frames_.Update(panel)) return;
  const FramePixels& shown = frames_.Shown();
  for (size_t i = 0; i < shown.size(); ++i) {
    const uint32_t p = shown[i];
    rgba_[i * 4] = static_cast<uint8_t>(p >> 16);
    rgba_[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    rgba_[i * 4 + 2] = static_cast<uint8_t>(p);
    rgba_[i * 4 + 3] = 0xFF;
  }
  vorna_js_present(rgba_.data());
}

bool WebHost::ScreenShown(const pc::FrontPanel& panel) {
  // On the way every frame counts: the machine's clock is the journey's.
  if (travel_.Going()) return false;
  const bool shown = frames_.Current(panel);
  // Asked only by a poll that waits for input: the page's tests wait for this.
  if (shown) vorna_js_idle();
  return shown;
}

uint16_t WebHost::WriteText(std::string_view utf8) {
  vorna_js_text(utf8.data(), static_cast<int>(utf8.size()));
  return 0;
}

uint16_t WebHost::ClearText() {
  vorna_js_clear_text();
  return 0;
}

void WebHost::ReportRunError(std::string_view line) {
  vorna_js_error(line.data(), static_cast<int>(line.size()));
}

WebHost::KeyAnswer WebHost::Key(int usage, bool down, bool repeat, HostKeys::Mods mods) {
  if (!KeyByUsbUsage(usage)) return KeyAnswer::kIgnored;
  if (travel_.Going()) return KeyAnswer::kTaken;  // the way there is the journey's
  // The window's own keys, held back the same way: Alt+Enter is the page's
  // full screen; the capture keys have nothing to keep in a page.
  std::vector<KeyPass> pass;
  const HostCommand command = hostKeys_.Feed(usage, down, repeat, mods, pass);
  for (const KeyPass& p : pass) {
    for (uint8_t b : held_.Pass(p.usage, p.down)) Queue({Input::Kind::kByte, b, 0, 0});
  }
  switch (command) {
    case HostCommand::ToggleFullscreen: return KeyAnswer::kFullscreen;
    case HostCommand::Screenshot:
    case HostCommand::ToggleRecording: return KeyAnswer::kIgnored;
    case HostCommand::Nothing: break;
  }
  return KeyAnswer::kTaken;
}

void WebHost::ReleaseAll() {
  if (travel_.Going()) return;
  for (uint8_t b : held_.ReleaseAll()) Queue({Input::Kind::kByte, b, 0, 0});
  hostKeys_.Reset();
  if (buttons_ != 0) {
    buttons_ = 0;
    Queue({Input::Kind::kButtons, 0, 0, 0});
  }
}

void WebHost::Pointer(double x, double y, int buttons) {
  if (travel_.Going()) return;
  // The motion first, then the buttons: the program sees where a press was.
  // Only when the reader's pointer moved: after the program's own MouseMoveTo
  // the arrow stays where the program put it, and a press where the pointer
  // rests meets the arrow, until the reader moves again.
  if (x != pointerX_ || y != pointerY_) {
    pointerX_ = x;
    pointerY_ = y;
    const DriverPoint d = OutputToDriver(box_, x, y);
    Queue({Input::Kind::kMove, d.x, d.y, 0});
  }
  buttons &= 7;
  if (buttons != buttons_) {
    buttons_ = buttons;
    Queue({Input::Kind::kButtons, buttons, 0, 0});
  }
}

void WebHost::Click(int x, int y) {
  // A button the reader holds is theirs: the click would let it go.
  if (buttons_ != 0) return;
  Queue({Input::Kind::kMove, std::clamp(x, 0, int{pc::Cursor::kMaxX}), std::clamp(y, 0, int{pc::Cursor::kMaxY}), 0});
  Queue({Input::Kind::kButtons, 1, 0, 0});
  Queue({Input::Kind::kButtons, 0, 0, 0});
  // The reader's own pointer is not where the click went: its next report
  // brings the arrow back under it.
  pointerX_ = pointerY_ = -1;
}

PictureBox WebHost::Fit(int w, int h) {
  pointerX_ = pointerY_ = -1;  // the same page point is somewhere else on the picture now
  box_ = FitLetterbox(std::max(w, 1), std::max(h, 1));
  box_.w = std::max(box_.w, 1);
  box_.h = std::max(box_.h, 1);
  return box_;
}

}  // namespace host
