// Places as the command line and the address name them, and the way a
// reader takes to one from each screen: every step a key or a click at the
// centre of the hot spot that leads on.
#include "host/guide/travel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/guide/screen_guide.h"
#include "shell/catalogue.h"
#include "shell/shell_state.h"

namespace {

using host::Place;
using host::Step;
using Kind = Place::Kind;

// The two forms differ only in the mark before the page: a colon on the command line, a slash in
// the address. Each parser refuses the other's mark. Without a page the first is meant, so 2-4 is
// page 1, and numbers with leading zeros, stray characters and places not in the catalogue give no
// value.
TEST(PlaceTest, BothFormsAreReadAndCheckedAgainstTheCatalogue) {
  struct Case {
    const char* text;
    std::optional<Place> open, hash;
  };
  const Place vga3{Kind::kPage, 2, 4, 3};
  const Place vga1{Kind::kPage, 2, 4, 1};
  const Case cases[] = {
      {"menu", Place{}, Place{}},
      {"2", Place{Kind::kSectionMenu, 2, 0, 0}, Place{Kind::kSectionMenu, 2, 0, 0}},
      {"5", Place{Kind::kSectionMenu, 5, 0, 0}, Place{Kind::kSectionMenu, 5, 0, 0}},
      // Sections 1 and 6 are read whole from the main menu: their article.
      {"1", Place{Kind::kPage, 1, 1, 1}, Place{Kind::kPage, 1, 1, 1}},
      {"6", Place{Kind::kPage, 6, 1, 1}, Place{Kind::kPage, 6, 1, 1}},
      {"2-4", vga1, vga1},
      {"2-4:3", vga3, std::nullopt},
      {"2-4/3", std::nullopt, vga3},
      {"4-3:7", Place{Kind::kPage, 4, 3, 7}, std::nullopt},
      {"1-1:4", Place{Kind::kPage, 1, 1, 4}, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"0", std::nullopt, std::nullopt},
      {"7", std::nullopt, std::nullopt},
      {"2-5", std::nullopt, std::nullopt},      // section 2 has four articles
      {"1-2", std::nullopt, std::nullopt},
      {"2-4:4", std::nullopt, std::nullopt},    // three pages
      {"2-4:0", std::nullopt, std::nullopt},
      {"2-0", std::nullopt, std::nullopt},
      {"02", std::nullopt, std::nullopt},
      {"2-04", std::nullopt, std::nullopt},
      {"2-", std::nullopt, std::nullopt},
      {"2-4:", std::nullopt, std::nullopt},
      {"-4", std::nullopt, std::nullopt},
      {" 2", std::nullopt, std::nullopt},
      {"2-4:3x", std::nullopt, std::nullopt},
      {"2-4/3/1", std::nullopt, std::nullopt},
      {"Menu", std::nullopt, std::nullopt},
      {"2:3", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::ParseOpenPlace(c.text), c.open) << '"' << c.text << '"';
    EXPECT_EQ(host::ParseHashPlace(c.text), c.hash) << '"' << c.text << '"';
  }
}

TEST(PlaceTest, EveryPageAndMenuIsNamedAsItsScreenIs) {
  shell::Shell = shell::ShellState{};
  int pages = 0;
  for (const shell::CatalogueEntry& e : shell::kCatalogue) {
    for (uint8_t p = 1; p <= e.pageCount; ++p, ++pages) {
      shell::DescribeArticlePage(e.section, e.entry, p);
      // PlaceOf writes the slash form, so the name goes back through the address parser. The round
      // trip must return the same text and a place that the screen itself counts as reached.
      const std::string name = host::PlaceOf(shell::ShownScreen());
      const auto place = host::ParseHashPlace(name);
      ASSERT_TRUE(place) << name;
      EXPECT_EQ(host::PlaceName(*place), name);
      EXPECT_TRUE(host::IsAt(shell::ShownScreen(), *place)) << name;
    }
  }
  // Guards against a catalogue loop that runs short, or not at all, and so checks nothing.
  EXPECT_EQ(pages, 54);
  // Only sections 2 to 5 have a menu of their own.
  for (uint8_t s = 2; s <= 5; ++s) {
    shell::DescribeSectionMenu(s);
    const auto place = host::ParseHashPlace(host::PlaceOf(shell::ShownScreen()));
    ASSERT_TRUE(place);
    EXPECT_TRUE(host::IsAt(shell::ShownScreen(), *place));
  }
}

// The centre of the screen's hot spot with this action (and target).
std::pair<int, int> CentreOf(shell::HotSpotAction action, int target = -1) {
  for (const shell::HotSpotView& h : shell::ShownScreen().hotSpots) {
    // A negative target accepts any, and the first match in the list wins.
    if (h.action == action && (target < 0 || h.target == target)) {
      return {(h.rect.left + h.rect.right) / 2, (h.rect.top + h.rect.bottom) / 2};
    }
  }
  // Marks the test as failed but lets it go on. The caller then compares against -1, -1.
  ADD_FAILURE() << "no such hot spot";
  return {-1, -1};
}

// The way goes up only as far as needed. Within an article it turns one page at a time, to another
// article of the section it goes through the section menu, and to another section through the main
// menu. From 2-1/2 to 2-4/3 that means the section menu, article 4 and then two turns forward.
TEST(NextStepTest, EachScreenLeadsOnTowardsThePlace) {
  using A = shell::HotSpotAction;
  struct Case {
    const char* name;
    void (*describe)();
    Place place;
    Step::Kind kind;
    // Used only by cases that expect a click, so the others can leave the defaults.
    A action = A::kStart;  // of the hot spot clicked
    int target = -1;
  };
  const Place vga3{Kind::kPage, 2, 4, 3}, vga1{Kind::kPage, 2, 4, 1}, greets{Kind::kPage, 6, 1, 1};
  const Place menu{}, coder{Kind::kSectionMenu, 2, 0, 0}, gamer{Kind::kSectionMenu, 3, 0, 0};
  const Case cases[] = {
      {"before any screen", [] {}, vga3, Step::Kind::kWait},
      {"title", [] { shell::DescribeTitle(); }, vga3, Step::Kind::kKey},
      {"title, for the menu", [] { shell::DescribeTitle(); }, menu, Step::Kind::kKey},
      {"leaving", [] { shell::DescribeLeaving(); }, vga3, Step::Kind::kGiveUp},
      {"credits picture", [] { shell::DescribeCreditsPicture(); }, menu, Step::Kind::kClick, A::kClose},
      {"main menu, there", [] { shell::DescribeMainMenu(); }, menu, Step::Kind::kDone},
      {"main menu to a section", [] { shell::DescribeMainMenu(); }, coder, Step::Kind::kClick, A::kOpenSection, 2},
      {"main menu to a page", [] { shell::DescribeMainMenu(); }, vga3, Step::Kind::kClick, A::kOpenSection, 2},
      {"main menu to greets", [] { shell::DescribeMainMenu(); }, greets, Step::Kind::kClick, A::kOpenSection, 6},
      {"section menu, there", [] { shell::DescribeSectionMenu(2); }, coder, Step::Kind::kDone},
      {"section menu to its article", [] { shell::DescribeSectionMenu(2); }, vga3, Step::Kind::kClick,
       A::kOpenArticle, 4},
      {"section menu to another", [] { shell::DescribeSectionMenu(3); }, coder, Step::Kind::kClick, A::kMainMenu},
      {"section menu to the main menu", [] { shell::DescribeSectionMenu(3); }, menu, Step::Kind::kClick,
       A::kMainMenu},
      {"page, there", [] { shell::DescribeArticlePage(2, 4, 3); }, vga3, Step::Kind::kDone},
      {"page before", [] { shell::DescribeArticlePage(2, 4, 1); }, vga3, Step::Kind::kClick, A::kNextPage},
      {"page after", [] { shell::DescribeArticlePage(2, 4, 3); }, vga1, Step::Kind::kClick, A::kPrevPage},
      {"page of another article", [] { shell::DescribeArticlePage(2, 1, 2); }, vga3, Step::Kind::kClick,
       A::kSectionMenu},
      {"page to its section menu", [] { shell::DescribeArticlePage(2, 1, 1); }, coder, Step::Kind::kClick,
       A::kSectionMenu},
      {"page of another section", [] { shell::DescribeArticlePage(3, 1, 1); }, vga3, Step::Kind::kClick,
       A::kMainMenu},
      {"page to another section's menu", [] { shell::DescribeArticlePage(2, 1, 1); }, gamer, Step::Kind::kClick,
       A::kMainMenu},
      {"page to the main menu", [] { shell::DescribeArticlePage(2, 1, 1); }, menu, Step::Kind::kClick,
       A::kMainMenu},
      // Section 1 has no menu: its pages go back to the main menu.
      {"first section's page", [] { shell::DescribeArticlePage(1, 1, 2); }, greets, Step::Kind::kClick, A::kMainMenu},
      {"greets to a page", [] { shell::DescribeArticlePage(6, 1, 1); }, vga3, Step::Kind::kClick, A::kMainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the screen of the previous case. The first case describes nothing and depends on
    // there being no screen yet.
    shell::Shell = shell::ShellState{};
    c.describe();
    const Step step = host::NextStep(shell::ShownScreen(), c.place);
    EXPECT_EQ(step.kind, c.kind);
    if (c.kind == Step::Kind::kClick) {
      // The expected point is taken from the screen just described, so the test holds no
      // coordinates that a new layout would break.
      const auto [x, y] = CentreOf(c.action, c.target);
      EXPECT_EQ(step.x, x);
      EXPECT_EQ(step.y, y);
    }
  }
}

// These views are made by hand and have no hot spots. The place exists and the direction is clear,
// but there is nothing to click, so the answer is to give up instead of waiting for ever.
TEST(NextStepTest, AScreenWithoutTheWayOnIsGivenUp) {
  shell::ScreenView view;
  view.kind = shell::ScreenKind::kMainMenu;
  view.serial = 1;
  EXPECT_EQ(host::NextStep(view, Place{Kind::kSectionMenu, 2, 0, 0}).kind, Step::Kind::kGiveUp);
  view.kind = shell::ScreenKind::kArticlePage;
  view.section = 2, view.article = 4, view.page = 1, view.pages = 3;
  EXPECT_EQ(host::NextStep(view, Place{Kind::kPage, 2, 4, 3}).kind, Step::Kind::kGiveUp);
}

// One millisecond in the nanoseconds that Look and the due times use.
constexpr int64_t kMs = 1'000'000;

TEST(TravelTest, StepsWaitForTheScreenToSettleAndTapAsAHand) {
  shell::Shell = shell::ShellState{};
  host::Travel travel(Place{Kind::kPage, 2, 4, 1});
  std::vector<host::TravelInput> in;
  shell::DescribeTitle();
  // The first look at a screen only starts its settling time. One nanosecond short of kSettle
  // still asks for nothing, and exactly kSettle is enough.
  travel.Look(shell::ShownScreen(), 0, in);
  travel.Look(shell::ShownScreen(), host::Travel::kSettle - 1, in);
  EXPECT_TRUE(in.empty());
  travel.Look(shell::ShownScreen(), host::Travel::kSettle, in);
  ASSERT_EQ(in.size(), 2u);
  // Space, made and then broken.
  EXPECT_EQ(in[0].kind, host::TravelInput::Kind::kKey);
  EXPECT_EQ(in[0].a, 0x39);
  // The break code of Space: 0x39 with bit 7 set.
  EXPECT_EQ(in[1].a, 0xB9);
  EXPECT_GT(in[1].due, in[0].due);
  // The same screen asks nothing more.
  in.clear();
  // A step is asked for once per screen. Looking again must not add a second tap, which could act
  // on the screen that follows.
  travel.Look(shell::ShownScreen(), 500 * kMs, in);
  EXPECT_TRUE(in.empty());

  // The menu: a move, then the press, then the release, in that order.
  shell::DescribeMainMenu();
  // Settling counts from when the menu is first seen, here at 3000 ms, and not from the start of
  // the journey.
  const int64_t shown = 3000 * kMs;
  travel.Look(shell::ShownScreen(), shown, in);
  EXPECT_TRUE(in.empty());
  travel.Look(shell::ShownScreen(), shown + host::Travel::kSettle, in);
  ASSERT_EQ(in.size(), 3u);
  const auto [x, y] = CentreOf(shell::HotSpotAction::kOpenSection, 2);
  EXPECT_EQ(in[0].kind, host::TravelInput::Kind::kMove);
  EXPECT_EQ(in[0].a, x);
  EXPECT_EQ(in[0].b, y);
  EXPECT_EQ(in[1].kind, host::TravelInput::Kind::kButtons);
  // The value is the set of buttons held: 1 is the left one down, 0 is none.
  EXPECT_EQ(in[1].a, 1);
  EXPECT_EQ(in[2].a, 0);
  EXPECT_TRUE(std::is_sorted(in.begin(), in.end(), [](auto& l, auto& r) { return l.due < r.due; }));
  // The order check above would accept equal times. The press has to come strictly after the move,
  // so the program can see the new position first.
  EXPECT_GT(in[1].due, in[0].due);

  in.clear();
  shell::DescribeSectionMenu(2);
  travel.Look(shell::ShownScreen(), 4000 * kMs, in);
  travel.Look(shell::ShownScreen(), 4100 * kMs, in);
  ASSERT_EQ(in.size(), 3u);
  in.clear();
  shell::DescribeArticlePage(2, 4, 1);
  travel.Look(shell::ShownScreen(), 5000 * kMs, in);
  // The right page is on screen, but arrival also waits until it has settled.
  EXPECT_EQ(travel.state(), host::Travel::State::kGoing);
  travel.Look(shell::ShownScreen(), 5100 * kMs, in);
  EXPECT_EQ(travel.state(), host::Travel::State::kArrived);
  EXPECT_TRUE(in.empty());
}

// Here the menu never changes after the click. The patience of kStuckAfter runs from the moment
// the last input is due, not from the look that asked for it. At exactly that limit the journey
// still goes on, and one nanosecond later it is given up.
TEST(TravelTest, AStepThatLeadsNowhereEndsTheJourney) {
  shell::Shell = shell::ShellState{};
  host::Travel travel(Place{Kind::kSectionMenu, 3, 0, 0});
  std::vector<host::TravelInput> in;
  shell::DescribeMainMenu();
  travel.Look(shell::ShownScreen(), 0, in);
  travel.Look(shell::ShownScreen(), host::Travel::kSettle, in);
  ASSERT_EQ(in.size(), 3u);
  const int64_t last = in.back().due;
  travel.Look(shell::ShownScreen(), last + host::Travel::kStuckAfter, in);
  EXPECT_EQ(travel.state(), host::Travel::State::kGoing);
  travel.Look(shell::ShownScreen(), last + host::Travel::kStuckAfter + 1, in);
  EXPECT_EQ(travel.state(), host::Travel::State::kGaveUp);

  host::Travel leaving(Place{});
  shell::DescribeLeaving();
  // The leaving screen has to settle like any other before the journey is given up.
  leaving.Look(shell::ShownScreen(), 0, in);
  leaving.Look(shell::ShownScreen(), host::Travel::kSettle, in);
  EXPECT_EQ(leaving.state(), host::Travel::State::kGaveUp);

  host::Travel stopped(Place{});
  // Stopping works before any screen has been looked at and counts as giving up.
  stopped.Stop();
  EXPECT_EQ(stopped.state(), host::Travel::State::kGaveUp);
  // A journey made without a place has nowhere to go and is not under way.
  EXPECT_FALSE(host::Travel().Going());
}

TEST(IssueListingTest, EveryPlaceHasALineThatNamesIt) {
  const std::string list = host::IssueListing();
  std::set<std::string> ids;
  size_t start = 0, lines = 0;
  while (start < list.size()) {
    const size_t end = list.find('\n', start);
    // Every line, the last one too, has to end in a newline. Otherwise the loop could not find its
    // end.
    ASSERT_NE(end, std::string::npos);
    const std::string line = list.substr(start, end - start);
    const std::string id = line.substr(0, line.find(' '));
    // The first word of each line must be accepted as typed on the command line, so a reader can
    // copy it from the listing.
    EXPECT_TRUE(host::ParseOpenPlace(id)) << line;
    ids.insert(id);
    start = end + 1;
    ++lines;
  }
  // The main menu, the four section menus and the twenty articles.
  EXPECT_EQ(lines, 1u + 4u + 20u);
  // The set drops repeats, so equal counts mean that no place is listed twice.
  EXPECT_EQ(ids.size(), lines);
  // The newlines at both ends pin down a whole line, its column spacing included, and the three
  // samples cover the plural, a menu without pages and the singular.
  EXPECT_NE(list.find("\n2-4  3 pages    Programowanie VGA\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\n2               Kącik kodera\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\n6-1  1 page     Greety\n"), std::string::npos) << list;
}

}  // namespace
