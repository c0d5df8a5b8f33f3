// A press and its release in the same frame, as touchpad taps, remote
// desktops and macro keys send them: the program sees every one.
#include <gtest/gtest.h>

#include <string>

#include "tests/navigation/nav_fixture.h"

namespace {

using nav::Describe;
using nav::Replay;
using nav::Script;

// Key down and up, or button down and up, with no time between.
std::string KeyTap(const std::string& key) { return "key down " + key + "\nkey up " + key; }
constexpr const char* kButtonTap = "press\nrelease";

// Long enough for every tap of a burst to be drawn and paused over.
constexpr int kBurstFrames = 70 * 8;

TEST(QuickInputTest, TheTitleEndsOnATapOfAKeyOrOfTheButton) {
  for (const std::string& tap : {KeyTap("Space"), KeyTap("A"), std::string(kButtonTap)}) {
    SCOPED_TRACE(tap);
    Script s;
    s.Wait(10).Line("move 600 100").Wait(1).Line(tap).Wait(260).Shot("after");
    s.ExitByButton();
    const Replay run(s);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("after")), "main menu");
  }
}

TEST(QuickInputTest, AButtonTapOnABulletOpensItsMenu) {
  for (const int slot : {2, 4}) {
    SCOPED_TRACE(slot);
    const nav::Point p = nav::SlotPoint(slot);
    Script s;
    s.Start().Line("move " + std::to_string(p.x) + " " + std::to_string(p.y)).Wait(1);
    s.Line(kButtonTap).Wait(nav::PauseFrames() + 4).Shot("after");
    s.ExitByButton();
    const Replay run(s);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("after")), "menu of section " + std::to_string(slot));
  }
}

TEST(QuickInputTest, EveryTapOfABurstTurnsAPageUntilTheEnd) {
  // "Sharewarowe rodzynki": seven pages. Each burst comes in one frame.
  const nav::Point next = nav::kNextButton;
  const std::string moveToNext = "move " + std::to_string(next.x) + " " + std::to_string(next.y);
  const struct {
    const char* what;
    std::string tap;
    std::string before;  // where the pointer goes first
  } ways[] = {
      {"Right", KeyTap("Right"), "move 600 100"},
      {"next-page button", kButtonTap, moveToNext},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    Script s;
    s.Start().Slot(4).Slot(3).Line(way.before).Wait(1);
    s.Line(way.tap).Wait(nav::PauseFrames() + 4).Shot("one");
    std::string burst;
    for (int i = 0; i < 4; ++i) burst += way.tap + "\n";
    s.Line(burst).Wait(kBurstFrames).Shot("four-more");
    burst.clear();
    for (int i = 0; i < 10; ++i) burst += way.tap + "\n";
    s.Line(burst).Wait(kBurstFrames).Shot("ten-more");
    s.ExitByButton();
    const Replay run(s);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("one")), "Sharewarowe rodzynki 2 / 7");
    EXPECT_EQ(Describe(run.Screen("four-more")), "Sharewarowe rodzynki 6 / 7");
    EXPECT_EQ(Describe(run.Screen("ten-more")), "Sharewarowe rodzynki 7 / 7");
  }
}

TEST(QuickInputTest, ATapOfLeftAfterABurstToTheEndStepsBackOnce) {
  // Nothing of a burst is kept past what the program saw: after ten taps at
  // the last page, one tap of Left leaves page 6.
  Script s;
  s.Start().Slot(4).Slot(3).Line("move 600 100").Wait(1);
  std::string burst;
  for (int i = 0; i < 10; ++i) burst += KeyTap("Right") + "\n";
  s.Line(burst).Wait(kBurstFrames).Shot("end");
  s.Line(KeyTap("Left")).Wait(nav::PauseFrames() + 30).Shot("back");
  s.ExitByButton();
  const Replay run(s);
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(Describe(run.Screen("end")), "Sharewarowe rodzynki 7 / 7");
  EXPECT_EQ(Describe(run.Screen("back")), "Sharewarowe rodzynki 6 / 7");
}

}  // namespace
