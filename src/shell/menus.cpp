// The main menu, the section menus, the credits picture and RunSection.
#include "shell/menus.h"

#include <array>
#include <deque>
#include <string>

#include "input/mouse.h"
#include "shell/main_program.h"
#include "shell/main_screen.h"
#include "shell/reader.h"
#include "shell/screen_layout.h"
#include "shell/shell_state.h"
#include "text/mag_text.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/video.h"

namespace shell {

namespace {

constexpr int16_t kMenuX = 37;
constexpr int16_t kHeadingY = 50;
constexpr int16_t SlotRow(int slot) { return static_cast<int16_t>(60 + 10 * slot); }

// A menu line as leading blanks, text and trailing blanks; texts in Mazovia
// bytes ("\x86" is ą). Every entry is 20 blanks, the bullet, 3 blanks and the title.
struct LineSpec {
  int lead;
  std::string_view text;
  int trail;
};

struct MenuSpec {
  LineSpec heading;
  LineSpec entries[6];
  uint8_t count;
};

constexpr MenuSpec kMenuSpecs[5] = {
    {{20, "___  VORNA # 0 ___", 0},
     {{20, "^   Od redakcji", 0}, {20, "^   K\x86" "cik kodera", 0}, {20, "^   K\x86" "cik gracza", 0},
      {20, "^   Software", 0}, {20, "^   Hyde Park", 0}, {20, "^   Greety", 0}},
     6},
    {{19, "... K\x86" "CIK KODERA ...", 0},
     {{20, "^   Metody kompresji", 0}, {20, "^   Wirusy !", 8}, {20, "^   Sortowanie", 6},
      {20, "^   Programowanie VGA", 0}},
     4},
    {{19, "... K\x86" "CIK GRACZA ...", 3},
     {{20, "^   Rise of the Triad", 1}, {20, "^   Rally Championship", 0}, {20, "^   Battle Isle 2", 5},
      {20, "^   Wings of glory", 4}, {20, "^   Newsy", 13}, {20, "^   TOP 10", 12}},
     6},
    {{22, "... SOFTWARE ...", 3},
     {{20, "^   Norton Commander v5.0", 0}, {20, "^   BitCom for Windows", 0},
      {20, "^   Sharewarowe rodzynki", 0}, {20, "^   Conversion Artist", 0}},
     4},
    {{22, "... Hyde PaRk ...", 5},
     {{20, "^   Radiowy shit !", 6}, {20, "^   Moja lekcja informy", 1}, {20, "^   Grypsy", 14},
      {20, "^   Dowcipy", 13}},
     4},
};

std::string_view Store(const LineSpec& line) {
  static std::deque<std::string> lines;  // stable addresses for the views
  lines.push_back(std::string(static_cast<size_t>(line.lead), ' ') + std::string(line.text) +
                  std::string(static_cast<size_t>(line.trail), ' '));
  return lines.back();
}

const std::array<Menu, 5>& Menus() {
  static const std::array<Menu, 5> menus = [] {
    std::array<Menu, 5> built{};
    for (size_t m = 0; m < built.size(); ++m) {
      built[m].heading = Store(kMenuSpecs[m].heading);
      built[m].count = kMenuSpecs[m].count;
      for (int k = 0; k < built[m].count; ++k) built[m].entries[k] = Store(kMenuSpecs[m].entries[k]);
    }
    return built;
  }();
  return menus;
}

void DrawMenu(const Menu& menu) {
  text::DrawMagText(kMenuX, kHeadingY, menu.heading);
  for (int k = 1; k <= menu.count; ++k) text::DrawMagText(kMenuX, SlotRow(k), menu.entries[k - 1]);
}

}  // namespace

const Menu& MainMenuTable() { return Menus()[0]; }
const Menu& SectionMenuTable(uint8_t section) { return Menus().at(section - 1u); }

void MainMenu(uint8_t& choice) {
  for (;;) {
    video::SetActivePage(1);
    ShowPageBackground();
    choice = 0;
    bool logo = false;
    DrawMenu(MainMenuTable());
    for (;;) {
      input::MouseRead(Shell.MouseX, Shell.MouseY);
      for (int k = 1; k <= 6; ++k) {
        if (MenuSlot(k)) choice = static_cast<uint8_t>(k);
      }
      if (HotSpotLogo()) logo = true;
      if (choice != 0 || HotSpotExit() || logo) break;
    }
    if (!logo) break;
    ShowCreditsPicture();
    LoadMainScreen();
  }
  if (HotSpotExit()) ExitWithCredits();
}

void ShowCreditsPicture() {
  // Cleared first, so a missing palette file fades to black, not to noise.
  video::Palette palette{};
  video::SetActivePage(2);
  input::MouseHide();
  video::LoadPcx("gfxs.dat");
  video::LoadPaletteFile("gfx_s.dat", palette, 256);
  video::FadeIn(1, palette);
  video::CopyPage(2, 1);
  input::MouseShow();
  while (!input::MouseButtonDown(1)) {
  }
  video::SetActivePage(1);
  input::MouseHide();
  input::MouseMoveTo(kCursorHomeX, kCursorHomeY);
  input::MouseShow();
}

void SectionMenu(uint8_t section, uint8_t& choice) {
  const Menu& menu = SectionMenuTable(section);
  ShowMenuBackground();
  choice = 0;
  DrawMenu(menu);
  for (;;) {
    input::MouseRead(Shell.MouseX, Shell.MouseY);
    for (int k = 1; k <= menu.count; ++k) {
      if (MenuSlot(k)) choice = static_cast<uint8_t>(k);
    }
    if (choice != 0 || HotSpotExit() || HotSpotSectionMenu() || HotSpotMainMenu()) break;
  }
  if (HotSpotExit()) ExitWithCredits();
}

void RunSection(uint8_t section) {
  for (;;) {
    SectionMenu(section, Shell.SectionChoice);
    if (Shell.SectionChoice == 0) return;
    ReadArticle(section, Shell.SectionChoice);
    if (Shell.BackToMainMenu) return;
  }
}

}  // namespace shell
