// Hot spots, background refreshes, the page-number box and the page pause.
#include "shell/screen_layout.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/pc.h"
#include "shell/shell_state.h"
#include "text/font.h"
#include "video/video.h"

namespace shell {

namespace {

// The stored pointer against the rectangle, in this order, then the left
// button as it is now.
bool PointerClicks(const HotRect& r) {
  const int16_t x = Shell.MouseX, y = Shell.MouseY;
  if (x < r.left) return false;
  if (x > r.right) return false;
  if (y < r.top) return false;
  if (y > r.bottom) return false;
  return input::MouseButtonDown(1);
}

// Both tests run every time, the button's even when the key already holds:
// each test of the pointer is a driver call, as in the program.
bool HotSpot(bool keyHeld, const HotRect& r) {
  bool result = false;
  if (keyHeld) result = true;
  if (PointerClicks(r)) result = true;
  return result;
}

// The arrows are the keypad's 4, 6 and 8 (column 2 of their pairs); the
// grey arrows send the same codes after E0h.
constexpr size_t kKeypad = 2;

}  // namespace

bool HotSpotLogo() { return HotSpot(false, kLogoRect); }
bool HotSpotExit() { return HotSpot(input::Keyboard.EscDown != 0, kExitRect); }
bool HotSpotPrevPage() { return HotSpot(input::Keyboard.PairKeys[4][kKeypad] != 0, kPrevPageRect); }
bool HotSpotNextPage() { return HotSpot(input::Keyboard.PairKeys[6][kKeypad] != 0, kNextPageRect); }
bool HotSpotSectionMenu() { return HotSpot(input::Keyboard.PairKeys[8][kKeypad] != 0, kSectionMenuRect); }
bool HotSpotMainMenu() { return HotSpot(false, kMainMenuRect); }
bool MenuSlot(int slot) { return HotSpot(false, MenuSlotRect(slot)); }

void ShowPageBackground() {
  int16_t x = 0, y = 0;
  input::MouseRead(x, y);
  input::MouseHide();
  video::CopyPage(2, 1);
  input::MouseMoveTo(kCursorHomeX, kCursorHomeY);
  input::MouseShow();
  input::MouseMoveTo(x, y);
}

void ShowMenuBackground() {
  input::MouseHide();
  input::MouseMoveTo(kCursorHomeX, kCursorHomeY);
  video::CopyPage(2, 1);
  input::MouseShow();
}

void DrawPageLabel(std::string_view label) {
  video::DrawFrame(49, 180, 78, 196, 9);
  video::FillBox(49, 180, 77, 195, 255);
  text::DrawFontText(55, 185, 13, label);
}

void PauseBriefly() { pc::BiosWait(kPauseMicroseconds); }

}  // namespace shell
