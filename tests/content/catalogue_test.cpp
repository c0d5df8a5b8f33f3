// The one catalogue: a few of its facts stated here on their own, the
// menus and the article table built from it, and the real article sources
// held to it, so that a title changed in a source alone fails the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "shell/catalogue.h"
#include "shell/content.h"
#include "shell/menus.h"

namespace contenttest {
namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string EntryLine(const std::string& title, int trail) { return Blanks(20) + "^   " + title + Blanks(trail); }

TEST(Catalogue, HoldsTwentyArticlesOnFiftyFourPagesInSixSections) {
  int pages = 0;
  for (const shell::CatalogueEntry& e : shell::Catalogue()) pages += e.pageCount;
  EXPECT_EQ(shell::Catalogue().size(), 20u);
  EXPECT_EQ(pages, 54);
  const int counts[] = {1, 4, 6, 4, 4, 1};
  for (int section = 1; section <= 6; ++section) {
    EXPECT_EQ(shell::ArticleCount(section), counts[section - 1]) << "section " << section;
  }
}

TEST(Catalogue, KnowsTheArticlesThatStandOut) {
  const shell::CatalogueEntry* reviews = shell::FindArticle(4, 3);
  ASSERT_NE(reviews, nullptr);
  EXPECT_EQ(reviews->title, "Sharewarowe rodzynki");
  EXPECT_EQ(reviews->pageCount, 7);
  EXPECT_EQ(reviews->indentedPages, 0b0001'1000) << "pages 4 and 5, and only they, are indented";

  const shell::CatalogueEntry* greets = shell::FindArticle(6, 1);
  ASSERT_NE(greets, nullptr);
  EXPECT_EQ(greets->title, "Greety");
  EXPECT_EQ(greets->pageCount, 1);
  EXPECT_EQ(greets->headingText, std::string(57, '='));

  const shell::CatalogueEntry* sorting = shell::FindArticle(2, 3);
  ASSERT_NE(sorting, nullptr);
  EXPECT_EQ(shell::SlotY(sorting->pages[1].firstSlot), 61);
  EXPECT_EQ(Blanks(sorting->headingLead) + std::string(sorting->headingText) + Blanks(sorting->headingTrail),
            Blanks(21) + "SORTOWANIE" + Blanks(24));

  EXPECT_EQ(shell::FindArticle(3, 7), nullptr);
  EXPECT_EQ(shell::FindArticle(0, 1), nullptr);
}

TEST(Catalogue, PageGeometry) {
  EXPECT_EQ(shell::SlotY(0), 47);
  EXPECT_EQ(shell::SlotY(shell::MaxSlot), 166);
  EXPECT_EQ(shell::DefaultX, 39);
  EXPECT_EQ(shell::IndentedX, 37);
  EXPECT_EQ(shell::PenLimit, 282);
  EXPECT_EQ(shell::MaxLineBytes, 67u);
}

// Menu lines with their padding, as the reader's menus must hold them.
TEST(Catalogue, MenusHoldTheirLinesPaddedAsGiven) {
  const shell::Menu& main = shell::MainMenuTable();
  EXPECT_EQ(main.heading, Blanks(20) + "___  VORNA # 0 ___");
  ASSERT_EQ(main.count, 6);
  EXPECT_EQ(main.entries[0], EntryLine("Od redakcji", 0));
  EXPECT_EQ(main.entries[1], EntryLine("K\x86" "cik kodera", 0));
  EXPECT_EQ(main.entries[5], EntryLine("Greety", 0));

  struct Line {
    uint8_t section;
    int slot;  // 0: the heading
    std::string text;
  };
  const Line lines[] = {
      {2, 0, Blanks(19) + "... K\x86" "CIK KODERA ..."},
      {2, 2, EntryLine("Wirusy !", 8)},
      {2, 3, EntryLine("Sortowanie", 6)},
      {3, 0, Blanks(19) + "... K\x86" "CIK GRACZA ..." + Blanks(3)},
      {3, 5, EntryLine("Newsy", 13)},
      {3, 6, EntryLine("TOP 10", 12)},
      {4, 0, Blanks(22) + "... SOFTWARE ..." + Blanks(3)},
      {4, 1, EntryLine("Norton Commander v5.0", 0)},
      {5, 0, Blanks(22) + "... Hyde PaRk ..." + Blanks(5)},
      {5, 3, EntryLine("Grypsy", 14)},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE("section " + std::to_string(l.section) + " slot " + std::to_string(l.slot));
    const shell::Menu& menu = shell::SectionMenuTable(l.section);
    ASSERT_LE(l.slot, menu.count);
    EXPECT_EQ(l.slot == 0 ? menu.heading : menu.entries[l.slot - 1], l.text);
  }
}

// Each section menu lists the articles of the article table, in its order,
// each entry the bullet and the article's title.
TEST(Catalogue, SectionMenusAndTheArticleTableAgree) {
  for (uint8_t section = 2; section <= 5; ++section) {
    SCOPED_TRACE(section);
    const shell::Menu& menu = shell::SectionMenuTable(section);
    const auto& articles = shell::ArticleTable[section].articles;
    ASSERT_EQ(menu.count, articles.size());
    for (size_t k = 0; k < articles.size(); ++k) {
      const std::string prefix = Blanks(20) + "^   " + std::string(articles[k].title);
      EXPECT_TRUE(menu.entries[k].starts_with(prefix)) << menu.entries[k];
      EXPECT_EQ(menu.entries[k].find_first_not_of(' ', prefix.size()), std::string_view::npos);
    }
  }
  // Sections 1 and 6 open their one article from the main menu.
  EXPECT_TRUE(shell::MainMenuTable().entries[0].ends_with(shell::ArticleTable[1].articles[0].title));
  EXPECT_TRUE(shell::MainMenuTable().entries[5].ends_with(shell::ArticleTable[6].articles[0].title));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The issue's own sources with one title changed: contentc, and so the build,
// refuses them and names the catalogue's title.
TEST(Catalogue, ArticleSourcesThatDisagreeFailTheBuild) {
  ContentFolder folder;
  std::filesystem::path newsy;
  for (const auto& file : std::filesystem::directory_iterator(CONTENT_DIR)) {
    if (file.path().extension() != ".txt") continue;
    std::filesystem::copy_file(file.path(), folder.FilePath(file.path().filename().string()));
    if (file.path().filename().string().starts_with("3-5-")) newsy = folder.FilePath(file.path().filename().string());
  }
  ASSERT_FALSE(newsy.empty()) << "no source of article 3-5 in " << CONTENT_DIR;
  EXPECT_EQ(RunContentc(folder, false).status, 0) << "the issue's own sources must compile";

  std::string source = ReadAll(newsy);
  const size_t at = source.find("title: Newsy");
  ASSERT_NE(at, std::string::npos);
  source.replace(at, 12, "title: Nowinki");
  folder.WriteRaw(newsy.filename().string(), source);
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.tableWritten);
  EXPECT_NE(run.messages.find("title \"Nowinki\" is not the catalogue's \"Newsy\""), std::string::npos) << run.messages;
}

}  // namespace
}  // namespace contenttest
