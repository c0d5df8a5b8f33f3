// The article readers in the whole program: page steps and their clamping,
// held buttons and keys, the one-page "Greety", the ways back, and the
// bottom row of the back-to-main-menu button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/navigation/nav_fixture.h"

namespace {

using nav::Describe;
using nav::Point;
using nav::Replay;
using nav::Script;

struct Step {
  std::string action;  // script lines: a click or a tap
  std::string screen;  // what the screen shows afterwards
};

Step ClickStep(Point p, std::string screen) {
  return {nav::ClickCommand(p), std::move(screen)};
}
Step TapStep(const std::string& key, std::string screen) { return {"tap " + key, std::move(screen)}; }

// Runs `steps` after the main menu slots in `opening`, a shot after each.
void RunSteps(const std::vector<int>& opening, const std::string& opened, const std::vector<Step>& steps) {
  Script s;
  s.Start();
  for (int k : opening) s.Slot(k);
  s.Shot("opened");
  for (size_t i = 0; i < steps.size(); ++i) {
    s.Line(steps[i].action).Wait(nav::PauseFrames() + 4).Shot("step-" + std::to_string(i));
  }
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(Describe(run.Screen("opened")), opened);
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(Describe(run.Screen("step-" + std::to_string(i))), steps[i].screen)
        << "step " << i + 1 << ": " << steps[i].action;
  }
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

TEST(PageStepTest, StepsStopAtTheFirstAndTheLastPageAndStartAtOne) {
  RunSteps({2, 2}, "Wirusy ! 1 / 3",
           {
               ClickStep(nav::kPrevButton, "Wirusy ! 1 / 3"),
               TapStep("Left", "Wirusy ! 1 / 3"),
               ClickStep(nav::kNextButton, "Wirusy ! 2 / 3"),
               TapStep("Right", "Wirusy ! 3 / 3"),
               ClickStep(nav::kNextButton, "Wirusy ! 3 / 3"),
               TapStep("Right", "Wirusy ! 3 / 3"),
               TapStep("KP4", "Wirusy ! 2 / 3"),
               ClickStep(nav::kPrevButton, "Wirusy ! 1 / 3"),
               TapStep("KP6", "Wirusy ! 2 / 3"),
               // Opened again, the article starts at its first page.
               ClickStep(nav::kSectionMenuButton, "menu of section 2"),
               ClickStep(nav::SlotPoint(2), "Wirusy ! 1 / 3"),
           });
}

TEST(PageStepTest, ATapDuringTheRedrawAfterAStepPastEitherEndIsKept) {
  // A step past the end redraws the page, and the redraw ends with the
  // page's pause, which reads no input. A key tapped during it is kept until
  // the reader looks again, and then turns the page.
  ASSERT_GT(nav::PauseFrames(), 3 + 2);
  Script s;
  s.Start().Slot(2).Slot(1).Shot("first");
  s.Line(nav::ClickCommand(nav::kPrevButton));
  s.Line("wait 1").Tap("Right").Shot("right-in-pause");
  s.Line(nav::ClickCommand(nav::kNextButton));
  s.Line("wait 1").Tap("Left").Shot("left-in-pause");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(Describe(run.Screen("first")), "Metody kompresji 1 / 2");
  EXPECT_EQ(Describe(run.Screen("right-in-pause")), "Metody kompresji 2 / 2");
  EXPECT_EQ(Describe(run.Screen("left-in-pause")), "Metody kompresji 1 / 2");
}

TEST(PageStepTest, LeftAndRightHeldTogetherKeepThePage) {
  Script s;
  s.Start().Slot(4).Slot(3).Tap("Right").Shot("second");
  s.Line("key down Left").Line("key down Right").Wait(4 * nav::PauseFrames()).Shot("held");
  s.Line("key up Left").Line("key up Right").Wait(nav::PauseFrames() + 4).Shot("let-go");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(Describe(run.Screen("second")), "Sharewarowe rodzynki 2 / 7");
  EXPECT_EQ(Describe(run.Screen("held")), "Sharewarowe rodzynki 2 / 7");
  EXPECT_EQ(Describe(run.Screen("let-go")), "Sharewarowe rodzynki 2 / 7");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

// A page-step request held for a number of frames, by key or by button.
struct HeldWay {
  std::string what;
  std::string down, up;
};

std::vector<HeldWay> HeldWays(nav::Point button, const std::string& key) {
  const std::string at = std::to_string(button.x) + " " + std::to_string(button.y);
  return {{"button", "move " + at + "\nwait 1\npress", "release"}, {key, "key down " + key, "key up " + key}};
}

TEST(PageStepTest, APressTurnsOnePageAndAHeldOneRepeatsAfterADelay) {
  // Held up to the delay (0.4 s), one page; held a second, the steps come at
  // 0, 0.4, 0.56, 0.72 and 0.88 s.
  const struct {
    int frames;
    int page;  // of the seven, from page 1
  } holds[] = {{1, 2}, {14, 2}, {27, 2}, {70, 6}};
  for (const HeldWay& way : HeldWays(nav::kNextButton, "Right")) {
    Script s;
    s.Start().Slot(4).Slot(3).Shot("first");
    for (const auto& h : holds) {
      // Back to page 1 first, with quick taps of Left.
      for (int i = 0; i < 6; ++i) s.Tap("Left");
      s.Line(way.down).Wait(h.frames).Line(way.up).Wait(nav::PauseFrames() + 4);
      s.Shot("held-" + std::to_string(h.frames));
    }
    // Held long enough for all seven: the last page is drawn again and again.
    s.Line(way.down).Wait(140).Shot("held-at-end").Line(way.up);
    s.Wait(nav::PauseFrames() + 4).Shot("end");
    s.ExitByButton();
    const Replay run(s);
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("first")), "Sharewarowe rodzynki 1 / 7");
    for (const auto& h : holds) {
      EXPECT_EQ(Describe(run.Screen("held-" + std::to_string(h.frames))),
                "Sharewarowe rodzynki " + std::to_string(h.page) + " / 7")
          << way.what << " held " << h.frames << " frames";
    }
    EXPECT_EQ(Describe(run.Screen("held-at-end")), "Sharewarowe rodzynki 7 / 7") << way.what;
    EXPECT_EQ(Describe(run.Screen("end")), "Sharewarowe rodzynki 7 / 7") << way.what;
    EXPECT_TRUE(nav::IsCreditsBox(run.out()));
  }
}

TEST(PageStepTest, TheSectionReadersRepeatAfterTheSameDelay) {
  // "Od redakcji", four pages, backwards from its last page.
  const struct {
    int frames;
    int page;
  } holds[] = {{1, 3}, {27, 3}, {32, 2}, {70, 1}};
  for (const HeldWay& way : HeldWays(nav::kPrevButton, "Left")) {
    Script s;
    s.Start().Slot(1);
    for (const auto& h : holds) {
      for (int i = 0; i < 3; ++i) s.Tap("Right");
      s.Line(way.down).Wait(h.frames).Line(way.up).Wait(nav::PauseFrames() + 4);
      s.Shot("held-" + std::to_string(h.frames));
    }
    s.ExitByButton();
    const Replay run(s);
    ASSERT_EQ(run.status(), 0) << run.err();
    for (const auto& h : holds) {
      EXPECT_EQ(Describe(run.Screen("held-" + std::to_string(h.frames))),
                "Od redakcji " + std::to_string(h.page) + " / 4")
          << way.what << " held " << h.frames << " frames";
    }
    EXPECT_TRUE(nav::IsCreditsBox(run.out()));
  }
}

TEST(PageStepTest, ARequestDuringTheDelayIsSeenAtOnce) {
  // Right held; after the first page and its pause, while the step waits for
  // the repeat, a click on one of the back buttons.
  const struct {
    std::string action;
    std::string screen;
  } cases[] = {{nav::ClickCommand(nav::kSectionMenuButton), "menu of section 4"},
               {nav::ClickCommand(nav::kMainMenuButton), "main menu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    Script s;
    s.Start().Slot(4).Slot(3);
    s.Line("key down Right").Wait(nav::PauseFrames() + 2).Line(c.action).Wait(4).Shot("seen");
    s.Line("key up Right").Wait(nav::PauseFrames() + 4);
    s.ExitByButton();
    const Replay run(s);
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("seen")), c.screen);
    EXPECT_TRUE(nav::IsCreditsBox(run.out()));
  }
}

TEST(SectionReaderTest, GreetyAndTheEditorialStepAndGoBackToTheMainMenu) {
  // Neither has a section menu: both back buttons and Up lead to the main
  // menu, and opening again starts at page 1.
  struct Case {
    int slot;
    std::string title;
    int pages;
  };
  const Case cases[] = {{6, "Greety", 1}, {1, "Od redakcji", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string n = " / " + std::to_string(c.pages);
    const std::string first = c.title + " 1" + n, second = c.title + (c.pages > 1 ? " 2" : " 1") + n;
    const Step back[] = {ClickStep(nav::kSectionMenuButton, "main menu"), TapStep("Up", "main menu"),
                         ClickStep(nav::kMainMenuButton, "main menu")};
    std::vector<Step> steps = {
        ClickStep(nav::kPrevButton, first), TapStep("Left", first), ClickStep(nav::kNextButton, second),
        TapStep("Right", c.pages > 2 ? c.title + " 3" + n : second),
    };
    for (const Step& b : back) {
      steps.push_back(b);
      steps.push_back(ClickStep(nav::SlotPoint(c.slot), first));
      steps.push_back(ClickStep(nav::kNextButton, second));
    }
    RunSteps({c.slot}, first, steps);
  }
}

TEST(BottomRowTest, RowOneNinetyFourIsOnlyTheBackToMainMenuButtons) {
  const Point sectionMenu194{nav::kSectionMenuButton.x, 194}, next194{nav::kNextButton.x, 194},
      exit194{nav::kExitButton.x, 194}, mainMenu194{440, 194}, sectionMenu193{nav::kSectionMenuButton.x, 193};
  RunSteps({2, 1}, "Metody kompresji 1 / 2",
           {
               ClickStep(sectionMenu194, "Metody kompresji 1 / 2"),
               ClickStep(next194, "Metody kompresji 1 / 2"),
               ClickStep(exit194, "Metody kompresji 1 / 2"),
               ClickStep(sectionMenu193, "menu of section 2"),
               ClickStep(sectionMenu194, "menu of section 2"),
               ClickStep(mainMenu194, "main menu"),
               ClickStep(nav::SlotPoint(2), "menu of section 2"),
               ClickStep(nav::SlotPoint(1), "Metody kompresji 1 / 2"),
               ClickStep(mainMenu194, "main menu"),
           });
}

}  // namespace
