// What the shell tells front ends about the screen: every menu and every page
// of the issue, with each hot spot's rectangle, what it does and its label,
// and the descriptions as the program makes them while a reader reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/machine.h"
#include "shell/reader.h"
#include "shell/screen_view.h"
#include "shell/shell_state.h"
#include "tests/support/test_machine.h"
#include "text/font.h"
#include "video/video.h"

namespace {

using shell::HotSpotAction;
using shell::ScreenKind;
using A = HotSpotAction;

struct Spot {
  int16_t left, right, top, bottom;
  HotSpotAction action;
  int target;
  std::string label;
  bool operator==(const Spot&) const = default;
};

std::vector<Spot> Spots(const shell::ScreenView& v) {
  std::vector<Spot> out;
  for (const auto& h : v.hotSpots) {
    out.push_back({h.rect.left, h.rect.right, h.rect.top, h.rect.bottom, h.action, h.target, h.label});
  }
  return out;
}

void PrintTo(const Spot& s, std::ostream* os) {
  *os << "{" << s.left << ".." << s.right << ", " << s.top << ".." << s.bottom << ", "
      << static_cast<int>(s.action) << ", " << s.target << ", \"" << s.label << "\"}";
}

const Spot kExit{482, 532, 180, 193, A::kExit, 0, "wyjście"};

TEST(ScreenViewTest, TheMainMenuOffersTheLogoTheSixSectionsAndTheExit) {
  shell::Shell = shell::ShellState{};
  shell::DescribeMainMenu();
  const shell::ScreenView& v = shell::ShownScreen();
  EXPECT_EQ(v.kind, ScreenKind::kMainMenu);
  EXPECT_EQ(Spots(v), (std::vector<Spot>{
                          {5, 70, 15, 20, A::kCredits, 0, "logo: autorzy numeru"},
                          {232, 242, 69, 74, A::kOpenSection, 1, "Od redakcji"},
                          {232, 242, 79, 84, A::kOpenSection, 2, "Kącik kodera"},
                          {232, 242, 89, 94, A::kOpenSection, 3, "Kącik gracza"},
                          {232, 242, 99, 104, A::kOpenSection, 4, "Software"},
                          {232, 242, 109, 114, A::kOpenSection, 5, "Hyde Park"},
                          {232, 242, 119, 124, A::kOpenSection, 6, "Greety"},
                          kExit,
                      }));
}

TEST(ScreenViewTest, EachSectionMenuOffersItsArticlesByTitleAndTheWaysBack) {
  const struct {
    uint8_t section;
    std::vector<std::string> titles;
  } cases[] = {
      {2, {"Metody kompresji", "Wirusy !", "Sortowanie", "Programowanie VGA"}},
      {3, {"Rise of the Triad", "Rally Championship", "Battle Isle 2", "Wings of glory", "Newsy", "TOP 10"}},
      {4, {"Norton Commander v5.0", "BitCom for Windows", "Sharewarowe rodzynki", "Conversion Artist"}},
      {5, {"Radiowy shit !", "Moja lekcja informy", "Grypsy", "Dowcipy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.section));
    shell::DescribeSectionMenu(c.section);
    const shell::ScreenView& v = shell::ShownScreen();
    EXPECT_EQ(v.kind, ScreenKind::kSectionMenu);
    EXPECT_EQ(v.section, c.section);
    std::vector<Spot> want;
    for (size_t k = 0; k < c.titles.size(); ++k) {
      const auto top = static_cast<int16_t>(69 + 10 * k);
      want.push_back({232, 242, top, static_cast<int16_t>(top + 5), A::kOpenArticle, static_cast<int>(k + 1),
                      c.titles[k]});
    }
    want.push_back({376, 406, 180, 193, A::kMainMenu, 0, "menu główne"});
    want.push_back({428, 458, 180, 194, A::kMainMenu, 0, "menu główne"});
    want.push_back(kExit);
    EXPECT_EQ(Spots(v), want);
  }
}

TEST(ScreenViewTest, EveryPageOfTheIssueSaysWhereTheReaderIsAndOffersTheBar) {
  // Section, entry and pages of all twenty articles: fifty-four pages.
  const std::tuple<int, int, int> articles[] = {
      {1, 1, 4}, {2, 1, 2}, {2, 2, 3}, {2, 3, 3}, {2, 4, 3}, {3, 1, 2}, {3, 2, 2},
      {3, 3, 2}, {3, 4, 2}, {3, 5, 2}, {3, 6, 2}, {4, 1, 2}, {4, 2, 2}, {4, 3, 7},
      {4, 4, 2}, {5, 1, 2}, {5, 2, 2}, {5, 3, 4}, {5, 4, 5}, {6, 1, 1},
  };
  int pagesSeen = 0;
  for (const auto& [section, entry, pages] : articles) {
    // Sections 1 and 6 open from the main menu: their section-menu button goes back there.
    const bool ownMenu = section != 1 && section != 6;
    const Spot sectionButton = ownMenu ? Spot{376, 406, 180, 193, A::kSectionMenu, 0, "menu działu"}
                                       : Spot{376, 406, 180, 193, A::kMainMenu, 0, "menu główne"};
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(std::to_string(section) + "-" + std::to_string(entry) + " page " + std::to_string(page));
      shell::DescribeArticlePage(static_cast<uint8_t>(section), static_cast<uint8_t>(entry),
                                 static_cast<uint8_t>(page));
      const shell::ScreenView& v = shell::ShownScreen();
      EXPECT_EQ(v.kind, ScreenKind::kArticlePage);
      EXPECT_EQ(std::tie(v.section, v.article, v.page, v.pages),
                std::make_tuple(uint8_t(section), uint8_t(entry), uint8_t(page), uint8_t(pages)));
      EXPECT_EQ(Spots(v), (std::vector<Spot>{
                              {244, 274, 180, 193, A::kPrevPage, 0, "poprzednia strona"},
                              {298, 326, 180, 193, A::kNextPage, 0, "następna strona"},
                              sectionButton,
                              {428, 458, 180, 194, A::kMainMenu, 0, "menu główne"},
                              kExit,
                          }));
      ++pagesSeen;
    }
  }
  EXPECT_EQ(pagesSeen, 54);
}

TEST(ScreenViewTest, TheTitleAndTheCreditsPictureAnswerAPressAnywhere) {
  shell::DescribeTitle();
  EXPECT_EQ(shell::ShownScreen().kind, ScreenKind::kTitle);
  EXPECT_EQ(Spots(shell::ShownScreen()), (std::vector<Spot>{{0, 639, 0, 199, A::kStart, 0, "otwórz numer"}}));
  shell::DescribeCreditsPicture();
  EXPECT_EQ(shell::ShownScreen().kind, ScreenKind::kCreditsPicture);
  EXPECT_EQ(Spots(shell::ShownScreen()), (std::vector<Spot>{{0, 639, 0, 199, A::kClose, 0, "zamknij"}}));
  const uint32_t before = shell::ShownScreen().serial;
  shell::DescribeLeaving();
  EXPECT_EQ(shell::ShownScreen().kind, ScreenKind::kLeaving);
  EXPECT_TRUE(shell::ShownScreen().hotSpots.empty());
  EXPECT_NE(shell::ShownScreen().serial, before) << "a front end sees that the screen changed";
}

TEST(ScreenViewTest, MazoviaTextsBecomeUtf8) {
  EXPECT_EQ(shell::MazoviaToUtf8("K\x86" "cik \x92\xA4\x9E\xA7\xA2\x8D\x91"), "Kącik łńśżóćę");
  EXPECT_EQ(shell::MazoviaToUtf8("\xFF"), "\xEF\xBF\xBD") << "a byte of no letter is marked, not passed raw";
}

// While the program reads an article, the description follows the page on the
// screen at every moment the reader could act.
class ScreenViewReadingTest : public testing_support::MachineTest {
 protected:
  // What the magazine has set up by the time it shows an article: the
  // graphics mode, the font, the mouse and the keyboard.
  static void SetUpForReading() {
    video::VideoInit();
    video::OpenVideo(2);
    text::InitFont();
    video::SetActivePage(1);
    input::MouseShow();
    input::KeyboardInit();
  }
};

TEST_F(ScreenViewReadingTest, TheDescriptionFollowsThePagesAReaderTurns) {
  std::vector<std::pair<int, int>> seen;  // (kind, page) at each change
  int taps = 0;
  pc::Nanos nextTap = -1;  // the reader starts once the first page is there
  RunProgram([&] {
    SetUpForReading();
    host.onPump = [&](pc::FrontPanel&) {
      const shell::ScreenView& v = shell::ShownScreen();
      const std::pair<int, int> now{static_cast<int>(v.kind), v.page};
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      // A tap of Right every half second, twice, then Up.
      if (nextTap < 0 && v.kind == ScreenKind::kArticlePage) nextTap = host.now + 300 * pc::kMillisecond;
      if (nextTap < 0 || host.now < nextTap || taps > 2) return;
      pc::Machine& m = pc::Current();
      const uint8_t code = taps < 2 ? 0x4D : 0x48;
      m.keyboard.Send(0xE0);
      m.keyboard.Send(code);
      m.keyboard.Send(0xE0);
      m.keyboard.Send(static_cast<uint8_t>(code | 0x80));
      ++taps;
      nextTap = host.now + 500 * pc::kMillisecond;
    };
    shell::ReadArticle(2, 2);
    host.onPump = nullptr;
  });
  const int none = static_cast<int>(ScreenKind::kNone), page = static_cast<int>(ScreenKind::kArticlePage);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{none, 0}, {page, 1}, {page, 2}, {page, 3}}));
  EXPECT_EQ(taps, 3);
}

TEST_F(ScreenViewReadingTest, AlternatingTapsOnTheBarTurnEachPageTheWayItWasTapped) {
  // A phone's taps on the next-page and previous-page buttons, a hundred with
  // no pause: each tap's motion, press and release together, the next tap's
  // motion before the last release was seen. Every tap turns the page it
  // names, so the pages go 1, 2, 1, 2 ... Sent all at once, or one every
  // few milliseconds, landing at every moment of the page turns.
  // The gap between the first hundred taps, and the pause before the second
  // hundred: pauses that end while the last page's release is still held
  // back, and the program reads the place, then tests the button.
  const struct {
    int gapMs, pauseUs;
  } cases[] = {{0, 0}, {3, 21'000}, {15, 27'000}, {40, 33'500}, {15, 0}, {0, 60'000}, {7, 48'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE("taps " + std::to_string(c.gapMs) + " ms apart, then a pause of " + std::to_string(c.pauseUs) + " us");
    const pc::Nanos gap = c.gapMs * pc::kMillisecond;
    pc::Nanos secondAt = -1;
    testing_support::ResetModules();
    host.now = 0;
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    std::vector<int> pages;  // the article page at each new description
    uint32_t serial = 0;
    int taps = 0;
    pc::Nanos nextTap = -1;
    bool left = false;
    RunProgram([&] {
      SetUpForReading();
      host.onPump = [&](pc::FrontPanel&) {
        const shell::ScreenView& v = shell::ShownScreen();
        pc::Machine& m = pc::Current();
        if (v.kind == ScreenKind::kArticlePage && v.serial != serial) {
          serial = v.serial;
          pages.push_back(v.page);
          if (nextTap < 0) nextTap = host.now;
        }
        // Once the first hundred have turned their pages and the pause has
        // passed, a second hundred at once.
        if (taps == 100 && pages.size() == 101 && secondAt < 0) secondAt = host.now + c.pauseUs * pc::kMicrosecond;
        if (taps == 100 && pages.size() == 101 && host.now >= secondAt) {
          for (; taps < 200; ++taps) {
            const shell::HotRect r = taps % 2 == 0 ? shell::kNextPageRect : shell::kPrevPageRect;
            m.mouse.MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            m.mouse.SetButtons(1);
            m.mouse.SetButtons(0);
          }
        }
        while (nextTap >= 0 && taps < 100 && host.now >= nextTap) {
          const shell::HotRect r = taps % 2 == 0 ? shell::kNextPageRect : shell::kPrevPageRect;
          m.mouse.MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
          m.mouse.SetButtons(1);
          m.mouse.SetButtons(0);
          ++taps;
          nextTap += gap;
        }
        if (pages.size() == 201 && !left) {
          left = true;  // back out of the article with Up
          m.keyboard.Send(0xE0);
          m.keyboard.Send(0x48);
          m.keyboard.Send(0xE0);
          m.keyboard.Send(0xC8);
        }
      };
      shell::ReadSection(1);
      host.onPump = nullptr;
    });
    std::vector<int> expected;
    for (int i = 0; i <= 200; ++i) expected.push_back(i % 2 == 0 ? 1 : 2);
    EXPECT_EQ(pages, expected);
  }
}

}  // namespace
