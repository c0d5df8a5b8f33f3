// The road of one click from the main menu to the exit screen, and every way
// out of the magazine: with the credits box, or without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/navigation/nav_fixture.h"

namespace {

using nav::Describe;
using nav::LabelIn;
using nav::Replay;
using nav::Script;

TEST(RoadOfOneClickTest, ByTheButtonsFromTheMainMenuToTheExitScreen) {
  Script s;
  s.Start().Shot("main");
  s.Slot(2).Shot("coder-menu");                  // "Kącik kodera"
  s.Slot(1).Shot("compression-1");               // "Metody kompresji"
  s.Click(nav::kNextButton).Shot("compression-2");
  s.Click(nav::kSectionMenuButton).Shot("coder-menu-again");
  s.Click(nav::kMainMenuButton).Shot("main-again");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  EXPECT_EQ(Describe(run.Screen("main")), "main menu");
  EXPECT_EQ(Describe(run.Screen("coder-menu")), "menu of section 2");
  EXPECT_TRUE(nav::CursorAt(run, "coder-menu", nav::kCursorHome)) << "the section menu parks the cursor";
  EXPECT_EQ(Describe(run.Screen("compression-1")), "Metody kompresji 1 / 2");
  EXPECT_EQ(LabelIn(run.Screen("compression-1")), "1 / 2");
  EXPECT_EQ(Describe(run.Screen("compression-2")), "Metody kompresji 2 / 2");
  EXPECT_EQ(LabelIn(run.Screen("compression-2")), "2 / 2");
  EXPECT_EQ(Describe(run.Screen("coder-menu-again")), "menu of section 2");
  EXPECT_EQ(Describe(run.Screen("main-again")), "main menu");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

TEST(RoadOfOneClickTest, ByTheKeys) {
  // The Up arrow leaves the article for the section menu, which is drawn in
  // no time at all and finds the key still down: it leads on to the main menu.
  Script s;
  s.Start().Slot(2).Slot(1).Shot("compression-1");
  s.Tap("Right").Shot("compression-2");
  s.Tap("Up").Shot("after-up");
  s.Slot(2).Slot(1).Tap("KP6").Shot("keypad-2");  // keypad 6 is the Right arrow too
  s.ExitByEsc();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();

  EXPECT_EQ(Describe(run.Screen("compression-1")), "Metody kompresji 1 / 2");
  EXPECT_EQ(Describe(run.Screen("compression-2")), "Metody kompresji 2 / 2");
  EXPECT_EQ(Describe(run.Screen("after-up")), "main menu");
  EXPECT_EQ(Describe(run.Screen("keypad-2")), "Metody kompresji 2 / 2");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

TEST(ExitTest, ButtonAndEscLeaveThroughTheExitScreenFromEveryScreen) {
  struct Place {
    const char* name;
    std::vector<int> slots;  // menu clicks from the main menu
    std::string screen;
  };
  const Place places[] = {
      {"main menu", {}, "main menu"},
      {"section menu", {4}, "menu of section 4"},
      {"article", {5, 3}, "Grypsy 1 / 4"},
      {"section reader", {1}, "Od redakcji 1 / 4"},
      {"greetings", {6}, "Greety 1 / 1"},
  };
  for (const Place& place : places) {
    for (const bool byEsc : {false, true}) {
      SCOPED_TRACE(std::string(place.name) + (byEsc ? ", Esc" : ", exit button"));
      Script s;
      s.Start();
      for (int k : place.slots) s.Slot(k);
      s.Shot("before");
      if (byEsc) {
        s.ExitByEsc();
      } else {
        s.ExitByButton();
      }
      const Replay run(s);
      EXPECT_EQ(Describe(run.Screen("before")), place.screen);
      EXPECT_EQ(run.status(), 0) << run.err();
      EXPECT_TRUE(nav::IsCreditsBox(run.out()));
    }
  }
}

TEST(ExitTest, EscDuringARedrawOfASectionReaderEndsWithoutTheBox) {
  // Right steps (or redraws) the page; Esc goes down while that page is being
  // drawn. Held past the drawing, or let go during it (a press is never lost:
  // the release waits until the program has looked), the reader sees it when
  // the drawing ends and goes back to the main loop, which ends the program
  // at once.
  struct Case {
    int slot;
    int escFrames;  // how long Esc is held, from the third frame of the redraw
  };
  const Case cases[] = {{1, 20}, {6, 20}, {1, 2}, {6, 2}};
  // Esc goes down on the redraw's third frame; the long presses outlast it,
  // the short ones end within it.
  ASSERT_GT(nav::PauseFrames(), 3 + 2) << "the redraw is too short for this test";
  ASSERT_GT(3 + 20, nav::PauseFrames());
  for (const Case& c : cases) {
    SCOPED_TRACE("main menu slot " + std::to_string(c.slot) + ", Esc held " + std::to_string(c.escFrames) +
                 " frames");
    Script s;
    s.Start().Slot(c.slot);
    s.Line("tap Right").Line("wait 1").Line("key down Esc").Wait(c.escFrames).Line("key up Esc");
    s.Wait(nav::PauseFrames() + 4).Shot("after");
    s.ExitByButton();
    const Replay run(s);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(run.out(), "") << "the program ended without the exit screen";
  }
}

}  // namespace
