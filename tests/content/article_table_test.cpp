// The article table built into the magazine: the catalogue's shape for every
// article, and the very bytes of the article sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler.h"
#include "content_fixture.h"
#include "mazovia.h"
#include "shell/content.h"
#include "text/mag_text.h"

namespace contenttest {
namespace {

// Compares the article table compiled into the program with two references: the expected catalogue
// and a fresh compile of the article sources. The first test checks sections, titles and page
// counts, the ArticleShape suite checks the layout of one catalogue article at a time, and the
// last test compares every drawn line with the sources. HasText separates articles with at least
// one line from those that have only empty pages. The layout checks skip the latter, and the last
// test requires them to be exactly the articles without a source file.
bool HasText(const shell::Article& article) {
  return std::any_of(article.pages.begin(), article.pages.end(),
                     [](const shell::ArticlePage& p) { return !p.lines.empty(); });
}

TEST(ArticleTable, SectionsHoldTheCatalogueArticlesInMenuOrder) {
  // Index 0 stays empty so that section numbers 1 to 6 index the table directly.
  EXPECT_TRUE(shell::ArticleTable[0].articles.empty());
  size_t total = 0;
  int pages = 0;
  for (int section = 1; section <= 6; ++section) {
    SCOPED_TRACE(section);
    std::vector<const ExpectedArticle*> expected;
    for (const ExpectedArticle& a : ExpectedCatalogue()) {
      if (a.section == section) expected.push_back(&a);
    }
    const auto& articles = shell::ArticleTable[static_cast<size_t>(section)].articles;
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(articles.size(), expected.size());
    for (size_t i = 0; i < articles.size(); ++i) {
      EXPECT_EQ(articles[i].title, expected[i]->title);
      EXPECT_EQ(articles[i].pageCount, expected[i]->pageCount);
      EXPECT_EQ(articles[i].pages.size(), static_cast<size_t>(expected[i]->pageCount));
      pages += articles[i].pageCount;
    }
    total += articles.size();
  }
  // Fixed totals catch an article lost from the catalogue and the table alike, which the
  // comparison per section would not notice.
  EXPECT_EQ(total, 20u);
  EXPECT_EQ(pages, 54);
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stand in ExpectedArticle's own
// namespace; that is why the unnamed namespace closes before it and opens again after.
void PrintTo(const ExpectedArticle& a, std::ostream* os) { *os << a.title; }

namespace {

class ArticleShape : public ::testing::TestWithParam<ExpectedArticle> {};

TEST_P(ArticleShape, PagesMatchTheCatalogue) {
  const ExpectedArticle& e = GetParam();
  // Entries count from 1: article 3-5 is ArticleTable[3].articles[4].
  const shell::Article& article =
      shell::ArticleTable[static_cast<size_t>(e.section)].articles[static_cast<size_t>(e.entry - 1)];
  ASSERT_EQ(article.pages.size(), static_cast<size_t>(e.pageCount));
  // Labels such as "2 / 7" are checked before the skip, since pages without text carry them too.
  for (int p = 1; p <= e.pageCount; ++p) {
    EXPECT_EQ(article.pages[static_cast<size_t>(p - 1)].label,
              std::to_string(p) + " / " + std::to_string(e.pageCount));
  }
  if (!HasText(article)) GTEST_SKIP() << "the article has no source file yet";

  for (int p = 1; p <= e.pageCount; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const shell::ArticlePage& page = article.pages[static_cast<size_t>(p - 1)];
    ASSERT_FALSE(page.lines.empty());
    EXPECT_LE(page.lines.size(), 18u);
    EXPECT_EQ(shell::SlotY(page.lines.front().slot), e.pages[static_cast<size_t>(p - 1)].firstY);
    EXPECT_EQ(shell::SlotY(page.lines.back().slot), e.pages[static_cast<size_t>(p - 1)].lastY);
    // Starting at -1 admits slot 0 as the first line; the strict comparison also rules out two
    // lines in one slot.
    int previous = -1;
    for (const shell::PageLine& line : page.lines) {
      SCOPED_TRACE("slot " + std::to_string(line.slot));
      EXPECT_GT(line.slot, previous) << "lines are stored top to bottom";
      previous = line.slot;
      EXPECT_LE(line.slot, 17);
      // Blank lines are not stored; they show only as a jump in the slot numbers.
      EXPECT_FALSE(line.text.empty());
      EXPECT_LE(line.text.size(), 67u);
      EXPECT_EQ(line.x, e.IndentedSlot(p, line.slot) ? 37 : 39);
      int pen = line.x;
      for (char c : line.text) {
        // Codes above 127 would turn negative where char is signed, so the byte is made unsigned
        // before the advance is looked up.
        const auto code = static_cast<uint8_t>(c);
        // The limit applies to where a visible character starts. Spaces still move the pen, so
        // trailing blanks may run past 282.
        if (code != ' ') {
          EXPECT_LE(pen, 282) << "a character starts right of 282";
        }
        pen += text::MagAdvance(code);
      }
    }
    if (p > 1) {
      EXPECT_NE(page.lines.front().slot, 0) << "slot 0 belongs to page 1";
    }
  }

  const shell::ArticlePage& first = article.pages[0];
  EXPECT_EQ(first.lines[0].slot, 0);
  EXPECT_EQ(first.lines[0].x, 39);
  EXPECT_EQ(first.lines[0].text, e.Heading());
  ASSERT_GE(first.lines.size(), 2u);
  EXPECT_EQ(first.lines[1].slot, 1);
  const std::string_view second = first.lines[1].text;
  const bool isRule = std::all_of(second.begin(), second.end(), [](char c) { return c == '-'; });
  // The second line takes one of three forms: the greetings banner, body text, or a rule made only
  // of dashes.
  if (e.IsGreetings()) {
    EXPECT_EQ(second, std::string(24, ' ') + "GREETS !!! ");
  } else if (e.BodyInSlotOne()) {
    EXPECT_FALSE(isRule);
  } else {
    EXPECT_TRUE(isRule);
    EXPECT_GE(second.size(), 51u);
    EXPECT_LE(second.size(), 57u);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ArticleShape, ::testing::ValuesIn(ExpectedCatalogue()),
                         [](const auto& testCase) {
                           // Gives names like Article4_3. GoogleTest allows only letters, digits
                           // and underscores here, so titles with spaces would not do.
                           return "Article" + std::to_string(testCase.param.section) + "_" +
                                  std::to_string(testCase.param.entry);
                         });

// The table compiled into the program holds every drawn line of the sources byte for byte.
TEST(ArticleTable, HoldsTheSourcesByteForByte) {
  const contentc::CompileResult result = contentc::CompileContent(CONTENT_DIR, true);
  ASSERT_TRUE(result.errors.empty()) << contentc::FormatDiagnostic(result.errors.front());
  for (const contentc::CompiledArticle& source : result.articles) {
    const shell::Article& article = shell::ArticleTable[source.entry->section]
                                        .articles[static_cast<size_t>(source.entry->entry - 1)];
    SCOPED_TRACE(std::string(article.title));
    EXPECT_EQ(source.file.empty(), !HasText(article));
    for (const contentc::CompiledPage& page : source.pages) {
      // The compiler's result keeps blank lines but the table does not, so they are dropped first;
      // otherwise the counts and indexes below would not line up.
      std::vector<contentc::CompiledLine> drawn;
      for (const contentc::CompiledLine& l : page.lines) {
        if (!l.text.empty()) drawn.push_back(l);
      }
      const auto& lines = article.pages[static_cast<size_t>(page.number - 1)].lines;
      ASSERT_EQ(lines.size(), drawn.size());
      for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(lines[i].x, drawn[i].x);
        EXPECT_EQ(lines[i].slot, drawn[i].slot);
        EXPECT_EQ(lines[i].text, drawn[i].text) << "source line " << drawn[i].sourceLine;
      }
    }
  }
}

}  // namespace
}  // namespace contenttest
