// The main menu of six sections, the section menus of sections 2 to 5, the
// credits picture behind the logo, and the loop that holds a reader inside
// one section.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

// A menu: its heading and up to six entries, drawn at column 37.
struct Menu {
  std::string_view heading;
  std::string_view entries[6];
  uint8_t count;
};

// The least time the credits picture is on the screen before the left button
// can end it, on the PC's clock.
constexpr uint32_t kCreditsShownMicroseconds = 400'000;

const Menu& MainMenuTable();
const Menu& SectionMenuTable(uint8_t section);  // sections 2..5

void MainMenu(uint8_t& choice);
void ShowCreditsPicture();
void SectionMenu(uint8_t section, uint8_t& choice);
void RunSection(uint8_t section);

}  // namespace shell
