// The article readers in the whole program: page steps and their clamping,
// held buttons and keys, the one-page "Greety", the ways back, and the
// bottom row of the back-to-main-menu button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/screen_layout.h"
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

TEST(PageStepTest, AStepPastEitherEndStillRedrawsThePage) {
  // The redraw ends with the page's pause, which reads no input: a key tapped
  // during it is lost. So a tap just after a step past the end is lost too,
  // while the same tap a moment later turns the page.
  ASSERT_GT(nav::PauseFrames(), 3 + 2);
  Script s;
  s.Start().Slot(2).Slot(1).Shot("first");
  s.Line(nav::ClickCommand(nav::kPrevButton));
  s.Line("wait 1").Tap("Right").Shot("lost-right");
  s.Tap("Right").Shot("seen-right");
  s.Line(nav::ClickCommand(nav::kNextButton));
  s.Line("wait 1").Tap("Left").Shot("lost-left");
  s.Tap("Left").Shot("seen-left");
  s.ExitByButton();
  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(Describe(run.Screen("first")), "Metody kompresji 1 / 2");
  EXPECT_EQ(Describe(run.Screen("lost-right")), "Metody kompresji 1 / 2");
  EXPECT_EQ(Describe(run.Screen("seen-right")), "Metody kompresji 2 / 2");
  EXPECT_EQ(Describe(run.Screen("lost-left")), "Metody kompresji 2 / 2");
  EXPECT_EQ(Describe(run.Screen("seen-left")), "Metody kompresji 1 / 2");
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

TEST(PageStepTest, AHeldNextPageStepsOnePagePerRedraw) {
  // Held for two and a half pauses: more than one step, and never more than
  // one for each redraw begun while it was down.
  const int hold = 5 * nav::PauseFrames() / 2;
  const double pause = shell::kPauseMicroseconds * 70.086 / 1e6;
  const int mostSteps = static_cast<int>(std::ceil(hold / pause));
  struct Way {
    const char* what;
    std::string down, up;
  };
  const std::string at = std::to_string(nav::kNextButton.x) + " " + std::to_string(nav::kNextButton.y);
  const Way ways[] = {
      {"next-page button", "move " + at + "\nwait 1\npress", "release"},
      {"Right arrow", "key down Right", "key up Right"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Script s;
    s.Start().Slot(4).Slot(3).Shot("first");
    s.Line(way.down).Wait(hold).Line(way.up).Wait(nav::PauseFrames() + 4).Shot("stepped");
    // Held long enough for all seven: the last page is drawn again and again.
    s.Line(way.down).Wait(8 * nav::PauseFrames()).Shot("held-at-end").Line(way.up);
    s.Wait(nav::PauseFrames() + 4).Shot("end");
    s.ExitByButton();
    const Replay run(s);
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(Describe(run.Screen("first")), "Sharewarowe rodzynki 1 / 7");
    const std::string label = nav::LabelIn(run.Screen("stepped"));
    ASSERT_EQ(label.size(), 5u) << label;
    const int page = label[0] - '0';
    EXPECT_GE(page, 3) << "a held request should step more than one page";
    EXPECT_LE(page, 1 + mostSteps);
    EXPECT_EQ(Describe(run.Screen("stepped")), "Sharewarowe rodzynki " + label);
    EXPECT_EQ(Describe(run.Screen("held-at-end")), "Sharewarowe rodzynki 7 / 7");
    EXPECT_EQ(Describe(run.Screen("end")), "Sharewarowe rodzynki 7 / 7");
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
