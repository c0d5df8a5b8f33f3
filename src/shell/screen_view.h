// What the reader has in front of them, described for front ends that help a
// reader reach the program's hot spots (buttons over the picture, a reading
// pane, a link to a page). The shell writes it when a screen is complete and
// the program is about to wait for input on it; nothing in the program reads
// it back, so it decides nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/screen_layout.h"

namespace shell {

enum class ScreenKind : uint8_t {
  kNone,            // before the title, and between screens
  kTitle,           // the title under its wave: any key or the left button
  kMainMenu,
  kSectionMenu,     // of sections 2 to 5
  kArticlePage,     // a page of an article, of sections 1 and 6 too
  kCreditsPicture,  // after the logo: the left button closes it
  kLeaving,         // the exit screen's fade and the credits box
};

enum class HotSpotAction : uint8_t {
  kStart,        // the title: the whole picture
  kOpenSection,  // target: the section, 1..6
  kOpenArticle,  // target: the article's entry in its section
  kCredits,      // the logo
  kClose,        // the credits picture: the whole picture
  kPrevPage,
  kNextPage,
  kSectionMenu,
  kMainMenu,
  kExit,
};

struct HotSpotView {
  HotRect rect;  // in mouse-driver units, every bound inclusive
  HotSpotAction action;
  uint8_t target;     // the section or entry it opens, else 0
  std::string label;  // UTF-8, for a person: a title from the catalogue, "wyjście", ...
};

struct ScreenView {
  ScreenKind kind = ScreenKind::kNone;
  uint8_t section = 0;  // the section shown, 1..6, else 0
  uint8_t article = 0;  // the article's entry in its section, else 0
  uint8_t page = 0;     // the page shown, 1..pages, else 0
  uint8_t pages = 0;
  std::vector<HotSpotView> hotSpots;  // in reading order
  uint32_t serial = 0;                // changes with every screen described
};

// The screen last described; front ends read it after a frame.
const ScreenView& ShownScreen();

// The descriptions of the shell's screens, made as the screen is shown.
void DescribeTitle();
void DescribeMainMenu();
void DescribeSectionMenu(uint8_t section);
// Sections 1 and 6 are read whole from the main menu: their section-menu
// button leads back to the main menu, as the main-menu button does.
void DescribeArticlePage(uint8_t section, uint8_t entry, uint8_t page);
void DescribeCreditsPicture();
void DescribeLeaving();

// A text of the catalogue (Mazovia bytes) as UTF-8.
std::string MazoviaToUtf8(std::string_view text);

}  // namespace shell
