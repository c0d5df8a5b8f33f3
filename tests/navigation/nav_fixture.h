// The navigation tests' tools: scripts that walk the magazine through
// vorna-replay, and screens composed here from the picture files and
// our own text drawing, to hold the shots against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/replay/replay_runner.h"

namespace nav {

using Bytes = std::vector<uint8_t>;

// A place to click, in mouse-driver units.
struct Point {
  int x, y;
};

// Inside each button of the bottom bar, on row 186, and inside the logo.
constexpr Point kPrevButton{258, 186};
constexpr Point kNextButton{312, 186};
constexpr Point kSectionMenuButton{390, 186};
constexpr Point kMainMenuButton{442, 186};
constexpr Point kExitButton{506, 186};
constexpr Point kLogo{36, 17};
// Where the reader's pointer rests on the picture without touching anything.
constexpr Point kNowhere{600, 100};
// Where the program parks the cursor.
constexpr Point kCursorHome{286, 186};

// Inside the bullet box of menu slot k (1..6).
constexpr Point SlotPoint(int k) { return {236, 62 + 10 * k}; }

// A click as a hand makes it: the pointer arrives a frame before the button
// goes down. (Moved and pressed at once, the press would meet the position
// the program read before the move.)
std::string ClickCommand(Point p);

// Frames that one page's closing pause lasts, rounded up.
int PauseFrames();

// A replay script, built line by line. Every step that changes the screen
// waits until the program is waiting for the reader again.
class Script {
 public:
  // The title under the wave, a key, its fade and the main screen's fade-in:
  // the main menu is waiting when this returns.
  Script& Start();
  Script& Line(const std::string& line);
  Script& Wait(int frames);
  // A click, then the time a page takes to draw and pause.
  Script& Click(Point p);
  Script& Slot(int k) { return Click(SlotPoint(k)); }
  // A key tapped (down for two frames), then the time a page takes.
  Script& Tap(std::string_view key);
  Script& Shot(const std::string& name);
  // The exit button, then the fade to black.
  Script& ExitByButton();
  Script& ExitByEsc();

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// One run of the magazine through vorna-replay, in a scratch folder of its own.
class Replay {
 public:
  explicit Replay(const Script& script);
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  struct Shot {
    Bytes pixels;  // screen memory, 64000 bytes
    Bytes dac;     // 768 bytes, 0..63 each
  };
  // A shot the script took; empty pixels (and a test failure) if it is missing.
  Shot Screen(const std::string& name) const;
  // What the reader saw of that shot: RGB bytes, the cursor included.
  Bytes Png(const std::string& name) const;

  int status() const { return result_.status; }
  const std::string& out() const { return result_.out; }
  const std::string& err() const { return result_.err; }

 private:
  replay::Scratch scratch_;
  replay::Result result_;
};

// The shell's catalogue as the navigation tests read it: each article with its
// page count and its heading (the slot-0 line of page 1, leading blanks included).
struct CatalogueEntry {
  int section;
  int entry;  // 1 in sections 1 and 6
  std::string_view title;
  int pages;
  std::string heading;
};
const std::vector<CatalogueEntry>& Catalogue();
const CatalogueEntry& Article(int section, int entry);
// The menu slot of section `section` in the main menu is the section number;
// the number of entries its menu has (1 for the sections without a menu).
int EntryCount(int section);

// The files as read from the ready-to-run folder.
const Bytes& MainPicture();
const Bytes& MainPalette();
const Bytes& CreditsPicture();
const Bytes& CreditsPalette();

// The main menu (section 0) or the menu of section 2..5, as the screen
// should hold it: the main picture with the menu's lines drawn over it.
Bytes ComposedMenu(int section);
// Page `page` of an article: the main picture, the page-number box with
// "page / N" and the page's lines of the built-in article table.
Bytes ComposedPage(int section, int entry, int page);

// The main picture with an article's heading drawn in slot 0 (x 39, row 47).
Bytes ComposedHeading(std::string_view heading);

// What a shot shows: "main menu", "menu of section 3", "Newsy 2 / 2",
// "credits picture", or a description of an unknown screen. The palette
// counts: the main screens must be in the main palette, the credits picture
// in its own.
std::string Describe(const Replay::Shot& shot);

// The text of the page-number box if the box is drawn as it should be
// (fill 255, edge 9 on the right and bottom) and holds one of the labels
// "p / N" (1 <= p <= N <= 7) in colour 13 exactly as our font draws it;
// otherwise a description of what is wrong.
std::string LabelIn(const Replay::Shot& shot);

// Slots 1..6 whose 5 x 5 bullet box is all colour 99.
std::vector<int> BulletsShown(const Replay::Shot& shot);

// Rows on which colour-147 pixels stand where the main picture has another
// colour, outside the page-number box.
std::vector<int> TextRows(const Replay::Shot& shot);

// Whether the cursor in a shot's PNG is drawn with its tip at `p` (mouse
// units): every pixel the cursor changed lies in its arrow's box there.
testing::AssertionResult CursorAt(const Replay& run, const std::string& shot, Point p);

// Standard output of a run that ended through the exit screen: the ten lines
// of the credits box, UTF-8, each followed by a line end, and nothing else.
testing::AssertionResult IsCreditsBox(const std::string& out);

}  // namespace nav
