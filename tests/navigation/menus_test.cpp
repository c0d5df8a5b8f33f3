// The main menu and the section menus as the reader meets them: what they
// draw, which clicks and keys they answer, and the credits picture behind
// the logo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/menus.h"
#include "tests/navigation/nav_fixture.h"

namespace {

using nav::Describe;
using nav::Replay;
using nav::Script;

std::string Menu(int section) { return section == 0 ? "main menu" : "menu of section " + std::to_string(section); }

TEST(MenuScreenTest, EveryMenuDrawsItsTextRowsAndOneBulletPerEntry) {
  Script s;
  s.Start().Shot("menu-0");
  for (int section = 2; section <= 5; ++section) {
    s.Slot(section).Shot("menu-" + std::to_string(section)).Click(nav::kMainMenuButton);
  }
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  for (const int section : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(Menu(section));
    const Replay::Shot shot = run.Screen("menu-" + std::to_string(section));
    EXPECT_EQ(Describe(shot), Menu(section));
    const int entries = section == 0 ? 6 : nav::EntryCount(section);
    std::vector<int> slots;
    for (int k = 1; k <= entries; ++k) slots.push_back(k);
    EXPECT_EQ(nav::BulletsShown(shot), slots);
    // Text in colour 147 on the heading's rows (from 50) and on the rows of
    // each entry (from 60 + 10k), and nowhere else.
    std::vector<bool> inked(7, false);
    for (const int row : nav::TextRows(shot)) {
      const int line = row < 60 ? 0 : (row - 60) / 10;
      const int top = line == 0 ? 50 : 60 + 10 * line;
      EXPECT_TRUE(row >= top && row <= top + 6 && line <= entries) << "text on row " << row;
      if (line <= entries && row >= top) inked[static_cast<size_t>(line)] = true;
    }
    for (int line = 0; line <= entries; ++line) EXPECT_TRUE(inked[static_cast<size_t>(line)]) << "line " << line;
  }
}

TEST(MenuNavigationTest, UpLeavesASectionMenuAndAHeldUpPassesThroughIt) {
  struct Case {
    const char* what;
    std::vector<int> slots;  // from the main menu
    std::string key;
    std::string before;
  };
  const Case cases[] = {
      {"Up in a section menu", {3}, "Up", "menu of section 3"},
      {"keypad 8 in a section menu", {5}, "KP8", "menu of section 5"},
      {"Up held from an article", {3, 1}, "Up", "Rise of the Triad 1 / 2"},
      {"keypad 8 held from an article", {4, 2}, "KP8", "BitCom for Windows 1 / 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s;
    s.Start();
    for (int k : c.slots) s.Slot(k);
    s.Shot("before").Line("key down " + c.key).Wait(10).Shot("held").Line("key up " + c.key).Wait(2);
    s.Slot(2).Shot("answers");  // the main menu answers clicks again
    s.ExitByButton();
    const Replay run(s);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("before")), c.before);
    EXPECT_EQ(Describe(run.Screen("held")), "main menu");
    EXPECT_EQ(Describe(run.Screen("answers")), "menu of section 2");
    EXPECT_TRUE(nav::IsCreditsBox(run.out()));
  }
}

TEST(MenuNavigationTest, OnlySlotsWithEntriesAnswer) {
  // The four-entry menus ignore slots 5 and 6; the six-entry menu of
  // section 3 opens its fifth and sixth articles there.
  Script s;
  s.Start();
  for (const int section : {2, 4, 5}) {
    const std::string name = std::to_string(section);
    s.Slot(section).Slot(5).Shot(name + "-slot5").Slot(6).Shot(name + "-slot6");
    s.Click(nav::kMainMenuButton);
  }
  s.Slot(3).Slot(5).Shot("3-slot5").Click(nav::kSectionMenuButton).Slot(6).Shot("3-slot6");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  for (const int section : {2, 4, 5}) {
    const std::string name = std::to_string(section);
    EXPECT_EQ(Describe(run.Screen(name + "-slot5")), Menu(section));
    EXPECT_EQ(Describe(run.Screen(name + "-slot6")), Menu(section));
  }
  EXPECT_EQ(Describe(run.Screen("3-slot5")), "Newsy 1 / 2");
  EXPECT_EQ(Describe(run.Screen("3-slot6")), "TOP 10 1 / 2");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

TEST(MenuNavigationTest, ArrowKeysDoNothingInTheMainMenu) {
  const std::vector<std::string> keys = {"Left", "Right", "Up", "KP4", "KP6", "KP8"};
  Script s;
  s.Start();
  for (const std::string& key : keys) {
    s.Line("key down " + key).Wait(10).Shot("held-" + key).Line("key up " + key).Wait(2).Shot("after-" + key);
  }
  s.Slot(2).Shot("answers");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  for (const std::string& key : keys) {
    EXPECT_EQ(Describe(run.Screen("held-" + key)), "main menu") << key;
    EXPECT_EQ(Describe(run.Screen("after-" + key)), "main menu") << key;
  }
  EXPECT_EQ(Describe(run.Screen("answers")), "menu of section 2");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

// Frames the credits picture stays at least, rounded up.
int CreditsFrames() { return static_cast<int>(std::ceil(shell::kCreditsShownMicroseconds * 70.086 / 1e6)); }

std::string At(nav::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

TEST(CreditsPictureTest, StaysUntilTheButtonWhateverTheKeys) {
  Script s;
  s.Start().Shot("main");
  s.Click(nav::kLogo).Shot("credits");
  s.Tap("Space").Tap("Right").Tap("Esc").Wait(30).Shot("credits-later");
  s.Click(nav::kNowhere).Shot("main-again");
  s.Click(nav::kLogo).Wait(CreditsFrames()).Shot("credits-again").Click(nav::kNowhere).Shot("main-third");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  EXPECT_EQ(Describe(run.Screen("main")), "main menu");
  EXPECT_EQ(Describe(run.Screen("credits")), "credits picture");
  EXPECT_EQ(Describe(run.Screen("credits-later")), "credits picture");
  EXPECT_EQ(Describe(run.Screen("main-again")), "main menu");
  EXPECT_TRUE(nav::CursorAt(run, "main-again", nav::kCursorHome));
  EXPECT_EQ(Describe(run.Screen("credits-again")), "credits picture");
  EXPECT_EQ(Describe(run.Screen("main-third")), "main menu");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

TEST(CreditsPictureTest, ANormalClickOnTheLogoKeepsThePictureUntilTheNextClick) {
  // A hand's click holds the button 80 to 200 ms: all of it falls within the
  // picture's least time, so the picture waits for a click of its own.
  const int pressFrames[] = {1, 6, 14, CreditsFrames() - 4};
  for (const int frames : pressFrames) {
    SCOPED_TRACE("pressed for " + std::to_string(frames) + " frames");
    Script s;
    s.Start().Line("move " + At(nav::kLogo)).Wait(1).Line("press").Wait(frames).Line("release");
    s.Wait(3 * CreditsFrames()).Shot("later");
    s.Click(nav::kNowhere).Shot("after-click");
    s.ExitByButton();
    const Replay run(s);
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("later")), "credits picture");
    EXPECT_EQ(Describe(run.Screen("after-click")), "main menu");
    EXPECT_TRUE(nav::IsCreditsBox(run.out()));
  }
}

TEST(CreditsPictureTest, ButtonHeldOnTheLogoShowsTheCreditsForTheirTimeAndComesBack) {
  // The button still down from the click ends the credits picture as soon as
  // its least time is over, and not before.
  const int kFrames = CreditsFrames() + 12;
  Script s;
  s.Start();
  s.Line("move " + At(nav::kLogo)).Line("wait 1").Line("press");
  for (int f = 0; f < kFrames; ++f) s.Line("wait 1").Shot("held-" + std::to_string(f));
  s.Line("release").Wait(2).Shot("after");
  // Pressed again where the cursor now is: it was parked off the logo.
  s.Line("press").Wait(10).Line("release").Wait(2).Shot("pressed-again");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  // Frame by frame, leaving out the fades' steps between palettes: the main
  // menu, the credits picture for its time without a break, the main menu.
  std::vector<std::string> seen;
  int creditsFrames = 0;
  for (int f = 0; f < kFrames; ++f) {
    const std::string screen = Describe(run.Screen("held-" + std::to_string(f)));
    creditsFrames += screen == "credits picture";
    if (screen.ends_with("in the wrong palette")) continue;
    if (seen.empty() || seen.back() != screen) seen.push_back(screen);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"main menu", "credits picture", "main menu"}));
  EXPECT_GE(creditsFrames, CreditsFrames() - 1);
  EXPECT_LE(creditsFrames, CreditsFrames() + 1);
  EXPECT_EQ(Describe(run.Screen("after")), "main menu");
  EXPECT_TRUE(nav::CursorAt(run, "after", nav::kCursorHome));
  EXPECT_EQ(Describe(run.Screen("pressed-again")), "main menu");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

}  // namespace
