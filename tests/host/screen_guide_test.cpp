// The screen in the words of the front ends: the address of a place, the
// title of a window or tab, and the JSON the page's script reads.
#include "host/guide/screen_guide.h"

#include <gtest/gtest.h>

#include "shell/shell_state.h"

namespace {

// The Describe functions write to the global shell::Shell and ShownScreen reads from it, so each
// test starts from a fresh state and sees no screen left by another.
class ScreenGuideTest : public ::testing::Test {
 protected:
  void SetUp() override { shell::Shell = shell::ShellState{}; }
  const shell::ScreenView& View() { return shell::ShownScreen(); }
};

// A place is section-article/page. The title screen and the leaving screen have an empty one, and
// the credits picture shares the main menu's place and title. An article's title adds the page and
// the page count, as in 3/3.
TEST_F(ScreenGuideTest, EachScreenHasItsPlaceAndTitle) {
  struct Case {
    void (*describe)();
    const char* place;
    const char* title;
  };
  const Case cases[] = {
      {[] { shell::DescribeTitle(); }, "", "VORNA #0"},
      {[] { shell::DescribeMainMenu(); }, "menu", "VORNA #0 – menu główne"},
      {[] { shell::DescribeCreditsPicture(); }, "menu", "VORNA #0 – menu główne"},
      {[] { shell::DescribeSectionMenu(2); }, "2", "VORNA #0 – Kącik kodera"},
      {[] { shell::DescribeArticlePage(2, 4, 3); }, "2-4/3", "VORNA #0 – Programowanie VGA (3/3)"},
      {[] { shell::DescribeArticlePage(1, 1, 1); }, "1-1/1", "VORNA #0 – Od redakcji (1/4)"},
      {[] { shell::DescribeLeaving(); }, "", "VORNA #0"},
  };
  for (const Case& c : cases) {
    c.describe();
    EXPECT_EQ(host::PlaceOf(View()), c.place) << c.title;
    EXPECT_EQ(host::TitleOf(View()), c.title) << c.place;
  }
}

TEST_F(ScreenGuideTest, JsonCarriesTheScreenAndEveryHotSpot) {
  shell::DescribeArticlePage(2, 4, 3);
  const std::string json = host::ScreenJson(View());
  EXPECT_NE(json.find("\"kind\":\"page\",\"section\":2,\"article\":4,\"page\":3,\"pages\":3,"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"place\":\"2-4/3\""), std::string::npos) << json;
  // Page 3 is the last of three, and its way back is checked as one whole object, so field order
  // matters as well as values.
  EXPECT_NE(json.find("{\"x0\":244,\"x1\":274,\"y0\":180,\"y1\":193,\"action\":\"prev\",\"target\":0,"
                      "\"label\":\"poprzednia strona\"}"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.back(), '}');

  shell::DescribeSectionMenu(2);
  const std::string menu = host::ScreenJson(View());
  // For an article hot spot the target is the article's number within the section.
  EXPECT_NE(menu.find("\"action\":\"article\",\"target\":4,\"label\":\"Programowanie VGA\""), std::string::npos)
      << menu;
}

TEST_F(ScreenGuideTest, OnlyTheCreditsPictureNamesWhoMadeTheIssue) {
  shell::DescribeCreditsPicture();
  EXPECT_NE(host::ScreenJson(View()).find(R"("credits":{"code":"ZGRZYT","graphics":"KRESKA","group":"ISKRA"})"),
            std::string::npos);
  shell::DescribeMainMenu();
  // The opening brace is part of the search, so what is ruled out is a credits object and not the
  // mere word.
  EXPECT_EQ(host::ScreenJson(View()).find("credits\":{"), std::string::npos);
}

TEST_F(ScreenGuideTest, LabelsAreEscapedAsJsonStrings) {
  shell::ScreenView view;
  view.kind = shell::ScreenKind::kMainMenu;
  view.hotSpots.push_back({{0, 1, 0, 1}, shell::HotSpotAction::kExit, 0, "a\"b\\c\n\x01"});
  const std::string json = host::ScreenJson(view);
  EXPECT_NE(json.find(R"("label":"a\"b\\c\u000a\u0001")"), std::string::npos) << json;
}

}  // namespace
