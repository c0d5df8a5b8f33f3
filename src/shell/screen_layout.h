// Where the reader can click on the main picture, which keys stand in for its
// buttons, the bare background before each screen, the page-number box and
// the pause after each page.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

// A hit rectangle in mouse-driver units, every bound inclusive.
struct HotRect {
  int16_t left, right, top, bottom;
};

constexpr HotRect kLogoRect{5, 70, 15, 20};
constexpr HotRect kExitRect{482, 532, 180, 193};
constexpr HotRect kPrevPageRect{244, 274, 180, 193};
constexpr HotRect kNextPageRect{298, 326, 180, 193};
constexpr HotRect kSectionMenuRect{376, 406, 180, 193};
constexpr HotRect kMainMenuRect{428, 458, 180, 194};

// Where the cursor is parked: between the previous-page and next-page buttons.
constexpr int16_t kCursorHomeX = 286;
constexpr int16_t kCursorHomeY = 186;

// The pause after each page, on the PC's clock.
constexpr uint32_t kPauseMicroseconds = 160'000;

// MenuSlot k (1..6): x 232..242, y 59 + 10k .. 64 + 10k.
constexpr HotRect MenuSlotRect(int slot) {
  return {232, 242, static_cast<int16_t>(59 + 10 * slot), static_cast<int16_t>(64 + 10 * slot)};
}

bool HotSpotLogo();
bool HotSpotExit();
bool HotSpotPrevPage();
bool HotSpotNextPage();
bool HotSpotSectionMenu();
bool HotSpotMainMenu();
bool MenuSlot(int slot);

void ShowPageBackground();
void ShowMenuBackground();
void DrawPageLabel(std::string_view label);
void PauseBriefly();

}  // namespace shell
