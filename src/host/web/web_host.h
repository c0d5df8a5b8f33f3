// The web host: the PC's screen on a page's canvas, compiled with Emscripten.
// The program's blocking loop is suspended by Asyncify while it waits, so the
// page's own events run; they queue input here and wake the sleep at once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/common/frame.h"
#include "host/common/host_keys.h"
#include "host/common/posix_host.h"
#include "host/common/scan_codes.h"
#include "host/common/screen_geometry.h"
#include "host/guide/travel.h"
#include "pc/front_panel.h"

namespace host {

class WebHost : public PosixHost {
 public:
  // The five data files lie in `folder` of the in-memory file system.
  explicit WebHost(std::string folder);

  pc::Nanos Now() override;
  void Pump(pc::FrontPanel& panel) override;
  void Sleep(pc::FrontPanel& panel, pc::Nanos deadline) override;
  void Frame(pc::FrontPanel& panel) override;
  bool ScreenShown(const pc::FrontPanel& panel) override;
  uint16_t WriteText(std::string_view utf8) override;
  uint16_t ClearText() override;
  void ReportRunError(std::string_view line) override;

  // A new run begins: nothing held, the next frame drawn whatever it shows.
  void Begin();

  // Takes the reader to a place named as the address names it ("2-4/3",
  // "2", "menu"), as a reader would go, on virtual time and with nothing
  // drawn until the arrival. False for a name that is no place of the issue.
  bool Open(std::string_view place);

  // What the page reports. Key: by its place's USB usage, with the modifiers
  // down; the answer says whether the program takes the key, and whether it
  // was the host's own Alt+Enter (the page then toggles full screen).
  enum class KeyAnswer { kIgnored = 0, kTaken = 1, kFullscreen = 2 };
  KeyAnswer Key(int usage, bool down, bool repeat, HostKeys::Mods mods);
  // The pointer at (x, y) in page pixels of the picture's area, with the
  // buttons down as PointerEvent.buttons gives them (bit 0 left, 1 right, 2 middle).
  void Pointer(double x, double y, int buttons);
  // A click for the reader at (x, y) in driver units, from the page's own
  // help (a hot spot's button, a tap near one): the pointer goes there, then
  // the left button goes down and up, through the same queue as the mouse.
  void Click(int x, int y);
  // The picture's area is w x h page pixels: where the picture goes in it.
  PictureBox Fit(int w, int h);
  // The page lost the keyboard (focus elsewhere, a hidden tab): let go of all.
  void ReleaseAll();

 private:
  struct Input {
    enum class Kind : uint8_t { kByte, kMove, kButtons } kind;
    int a, b;
    pc::Nanos due;  // not handed over before this time
  };
  void Queue(Input input);
  // While travelling: the journey's next input, the arrival.
  void TravelPump(pc::FrontPanel& panel);

  // The clock: performance.now(), but a stall (a hidden tab, a busy page)
  // counts as one short step, so the machine resumes where it stopped
  // instead of racing through what it missed.
  double lastRealMs_ = -1;
  double clockMs_ = 0;

  std::deque<Input> queue_;
  Travel travel_;  // the reader's own input waits while it goes
  pc::Nanos travelNow_ = 0;  // the clock while travelling
  HeldKeys held_;
  HostKeys hostKeys_;
  int buttons_ = 0;
  double pointerX_ = -1, pointerY_ = -1;  // the reader's pointer, last seen
  PictureBox box_{0, 0, 640, 480};

  FrameCache frames_;
  std::vector<uint8_t> rgba_ = std::vector<uint8_t>(kFrameWidth * kFrameHeight * 4);
};

// The one host of the page, for the page's event handlers.
WebHost& PageHost();

}  // namespace host
