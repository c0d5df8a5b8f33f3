// The whole issue read in one run: every one of the 54 pages reached by the
// menus and the next-page key, each with its label, its text and, on page 1,
// its heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/navigation/nav_fixture.h"

namespace {

using nav::CatalogueEntry;
using nav::Replay;
using nav::Script;

std::string ShotName(const CatalogueEntry& a, int page) {
  return "page-" + std::to_string(a.section) + "-" + std::to_string(a.entry) + "-" + std::to_string(page);
}

TEST(WholeIssueTest, EveryPageIsReachedWithItsLabel) {
  // Sections 1 and 6 open from the main menu; the others through their
  // section menus, each article left by the back-to-section-menu button.
  Script s;
  s.Start();
  int pages = 0;
  for (int section = 1; section <= 6; ++section) {
    const bool hasMenu = section != 1 && section != 6;
    if (hasMenu) s.Slot(section);
    for (const CatalogueEntry& a : nav::Catalogue()) {
      if (a.section != section) continue;
      s.Slot(hasMenu ? a.entry : section).Shot(ShotName(a, 1));
      for (int p = 2; p <= a.pages; ++p) s.Tap("Right").Shot(ShotName(a, p));
      pages += a.pages;
      if (hasMenu) s.Click(nav::kSectionMenuButton);
    }
    s.Click(nav::kMainMenuButton);
  }
  s.Shot("main").ExitByButton();
  ASSERT_EQ(pages, 54);
  ASSERT_EQ(nav::Catalogue().size(), 20u);

  const Replay run(s);
  ASSERT_EQ(run.status(), 0) << run.err();
  for (const CatalogueEntry& a : nav::Catalogue()) {
    for (int p = 1; p <= a.pages; ++p) {
      SCOPED_TRACE(std::string(a.title) + ", page " + std::to_string(p));
      const Replay::Shot shot = run.Screen(ShotName(a, p));
      const std::string label = std::to_string(p) + " / " + std::to_string(a.pages);
      EXPECT_EQ(nav::LabelIn(shot), label);
      EXPECT_EQ(nav::Describe(shot), std::string(a.title) + " " + label);
      // Text in colour 147 only between slot 0 (row 47) and the last slot's
      // glyphs (row 171); slot 0, the heading, only on page 1.
      const std::vector<int> rows = nav::TextRows(shot);
      ASSERT_FALSE(rows.empty());
      EXPECT_GE(rows.front(), p == 1 ? 47 : 54);
      EXPECT_LE(rows.back(), 171);
      if (p == 1) {
        EXPECT_LE(rows.front(), 53);
        // Rows 47 to 53 hold the heading as the catalogue gives it.
        const nav::Bytes heading = nav::ComposedHeading(a.heading);
        EXPECT_TRUE(std::equal(shot.pixels.begin() + 47 * 320, shot.pixels.begin() + 54 * 320,
                               heading.begin() + 47 * 320))
            << "the heading is not \"" << a.heading << "\"";
      }
      EXPECT_TRUE(nav::BulletsShown(shot).empty());
    }
  }
  EXPECT_EQ(nav::Describe(run.Screen("main")), "main menu");
  EXPECT_TRUE(nav::IsCreditsBox(run.out()));
}

}  // namespace
