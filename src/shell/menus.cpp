// The main menu, the section menus, the credits picture and RunSection.
#include "shell/menus.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "input/mouse.h"
#include "pc/pc.h"
#include "shell/catalogue.h"
#include "shell/main_program.h"
#include "shell/main_screen.h"
#include "shell/reader.h"
#include "shell/screen_layout.h"
#include "shell/screen_view.h"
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

// A menu line's bytes, padded as the catalogue gives them, in storage of its
// own that lasts as long as the program.
struct MenuLineBytes {
  std::array<char, 64> bytes{};
  size_t size = 0;
};

constexpr MenuLineBytes Padded(uint8_t lead, std::string_view bullet, std::string_view text, uint8_t trail) {
  MenuLineBytes line;
  const auto put = [&line](char c) {
    if (line.size == line.bytes.size()) throw "a menu line is longer than its storage";
    line.bytes[line.size++] = c;
  };
  for (int i = 0; i < lead; ++i) put(' ');
  for (const char c : bullet) put(c);
  for (const char c : text) put(c);
  for (int i = 0; i < trail; ++i) put(' ');
  return line;
}

// A menu's heading and entry lines, from the catalogue: section 0 is the main
// menu, 2..5 the section menus.
struct MenuLines {
  MenuLineBytes heading;
  std::array<MenuLineBytes, 6> entries{};
  uint8_t count = 0;
};

constexpr MenuLines BuildMenuLines(int section) {
  MenuLines m;
  if (section == 0) {
    m.heading = Padded(kMainMenuHeading.lead, {}, kMainMenuHeading.text, kMainMenuHeading.trail);
    for (const CatalogueSection& s : kSections) {
      m.entries[m.count++] = Padded(kMenuEntryLead, kMenuBullet, s.name, s.nameTrail);
    }
    return m;
  }
  const PaddedText& heading = kSections[static_cast<size_t>(section - 1)].heading;
  m.heading = Padded(heading.lead, {}, heading.text, heading.trail);
  for (const CatalogueEntry& e : kCatalogue) {
    if (e.section == section) m.entries[m.count++] = Padded(kMenuEntryLead, kMenuBullet, e.title, e.menuTrail);
  }
  return m;
}

constexpr std::array<MenuLines, 5> kMenuLines = {
    BuildMenuLines(0), BuildMenuLines(2), BuildMenuLines(3), BuildMenuLines(4), BuildMenuLines(5),
};

constexpr std::string_view View(const MenuLineBytes& line) { return {line.bytes.data(), line.size}; }

constexpr Menu MenuOf(const MenuLines& lines) {
  Menu menu{};
  menu.heading = View(lines.heading);
  menu.count = lines.count;
  for (size_t k = 0; k < lines.count; ++k) menu.entries[k] = View(lines.entries[k]);
  return menu;
}

constexpr std::array<Menu, 5> kMenus = {
    MenuOf(kMenuLines[0]), MenuOf(kMenuLines[1]), MenuOf(kMenuLines[2]), MenuOf(kMenuLines[3]), MenuOf(kMenuLines[4]),
};

const std::array<Menu, 5>& Menus() { return kMenus; }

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
    DescribeMainMenu();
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
  DescribeCreditsPicture();
  // On the PCs of its day the loading took about this long, so the click on the
  // logo was over before the first poll; a button kept down still ends it then.
  pc::BiosWait(kCreditsShownMicroseconds);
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
  DescribeSectionMenu(section);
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
