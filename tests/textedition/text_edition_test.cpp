// The text edition's paragraphs: lines joined as a reader reads them, lists,
// lines that stand alone, and text made safe for HTML; each page's paragraphs
// in a block of its own, and the English paired with them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "text_edition.h"

namespace {

// Checks the text edition from single functions up to the finished HTML. The first tests pass
// lines or source text straight to ParagraphHtml, ParseEnglish and PagesOfEnglish and compare the
// results. The later ones compile an issue, from a temporary folder or from the real content, pair
// each article with its parsed translation by position, and cut page blocks out of the generated
// HTML. Polish and English blocks of a page open with the same tag, so the place where a search
// starts decides which language is found.
struct Case {
  const char* what;
  std::vector<std::string> lines;
  const char* html;
};

TEST(TextEditionTest, ParagraphsAsHtml) {
  // The cases pin down when a line runs on and when it stands alone. "te-" followed by "mat" loses
  // its hyphen and becomes "temat", but "Turbo-" before a capital keeps it and gains a space.
  // After a bullet, a line indented by one space continues the item, while the one indented by
  // eight starts a new paragraph. In the numbered case " dodać." joins item 1 with a space, and
  // "2." begins a new line.
  const Case cases[] = {
      {"a word split at a line's end is joined", {" Krótko i na te-", " mat, jak to działa."},
       "<p>Krótko i na temat, jak to działa.</p>\n"},
      {"a hyphen before a capital stays", {" Turbo-", " Pascal rulez"}, "<p>Turbo- Pascal rulez</p>\n"},
      {"a dash on its own stays", {" raz -", " dwa"}, "<p>raz - dwa</p>\n"},
      {"bullets become a list, each item running on",
       {" * Gry wychodzą na CD,", " a my nie.", " * Sponsorzy?"},
       "<ul><li>Gry wychodzą na CD, a my nie.</li><li>Sponsorzy?</li></ul>\n"},
      {"a list and the line after it", {" * Pisz!", "        plotki zbierał Kefir"},
       "<ul><li>Pisz!</li></ul>\n<p>plotki zbierał Kefir</p>\n"},
      {"numbered lines stay lines", {" 1. Doom II. Nic", " dodać.", " 2. UFO"}, "<p>1. Doom II. Nic dodać.<br>\n2. UFO</p>\n"},
      {"dialogue lines stay lines", {" - Ile?", " - Ani jednego."}, "<p>- Ile?<br>\n- Ani jednego.</p>\n"},
      {"indented lines stay lines", {"   Iskra", "   Kefir"}, "<p>Iskra<br>\nKefir</p>\n"},
      {"markup characters are escaped", {" a < b & \"c\" > d"}, "<p>a &lt; b &amp; &quot;c&quot; &gt; d</p>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textedition::ParagraphHtml(c.lines), c.html) << c.what;
  }
}

TEST(TextEditionTest, EnglishParagraphsTitleAndComments) {
  // The source mixes both kinds of line ending, has a comment before the title and one after a
  // paragraph's text, and parts the paragraphs with an empty line and one holding only spaces.
  // Neither the comments nor the doubled gap may yield a paragraph.
  const textedition::English e = textedition::ParseEnglish(
      "# a comment\r\ntitle: Compression Methods\n\nFirst line\nsecond line\n# inside\n\n  \nAnother\n");
  EXPECT_EQ(e.title, "Compression Methods");
  // The count is asserted because the indexing below would be out of bounds on a shorter list.
  ASSERT_EQ(e.paragraphs.size(), 2u);
  EXPECT_EQ(e.paragraphs[0], (std::vector<std::string>{"First line", "second line"}));
  EXPECT_EQ(e.paragraphs[1], (std::vector<std::string>{"Another"}));
  EXPECT_EQ(e.notes, (std::vector<bool>{false, false}));
}

// A translator's note remains in the list of paragraphs, and notes holds one flag for each
// paragraph at the same index. Here the note is paragraph 1, so only the middle flag is set.
TEST(TextEditionTest, TranslatorsNotesAreMarked) {
  const textedition::English e = textedition::ParseEnglish(
      "title: T\n\nOne.\n\n[Translator's note: a joke.]\n\nTwo.\n");
  ASSERT_EQ(e.paragraphs.size(), 3u);
  EXPECT_EQ(e.notes, (std::vector<bool>{false, true, false}));
}

// Ordinary English paragraphs are matched with Polish ones in order, and notes use up no Polish
// paragraph. With Polish pages 1, 2, 2, the first paragraph goes to page 1, the note after it
// stays on 1, the next two go to 2 and 2, and the closing note stays on 2. Ordinary paragraphs
// beyond the last Polish one take its page, and with no Polish at all the answer is page 1.
TEST(TextEditionTest, EnglishParagraphsGoToTheirPolishPage) {
  struct PagesCase {
    const char* what;
    std::vector<int> polish;
    std::vector<bool> notes;
    std::vector<int> english;
  };
  const PagesCase cases[] = {
      {"one to one", {1, 1, 2, 3}, {false, false, false, false}, {1, 1, 2, 3}},
      {"a note goes with the paragraph before it", {1, 2, 2}, {false, true, false, false, true}, {1, 1, 2, 2, 2}},
      {"a note before any paragraph goes to the first page", {2, 3}, {true, false, false}, {1, 2, 3}},
      {"more English than Polish: the rest on the last page", {1, 2}, {false, false, false}, {1, 2, 2}},
      {"less English than Polish", {1, 2, 3}, {false}, {1}},
      {"no Polish at all", {}, {false, true}, {1, 1}},
  };
  for (const PagesCase& c : cases) {
    EXPECT_EQ(textedition::PagesOfEnglish(c.polish, c.notes), c.english) << c.what;
  }
}

// A folder of its own for one article source, removed at the end.
class ArticleFolder {
 public:
  ArticleFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "textedition-test-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in the string, so it needs a writable buffer,
    // and it creates the folder itself. If it fails, the exception leaves the constructor and the
    // destructor does not run, so no removal is tried.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a test folder");
    path_ = pattern;
  }
  ~ArticleFolder() {
    // The error_code form of remove_all reports failure without throwing, so a folder that cannot
    // be removed does not end the test run from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is ruled out because each copy would remove the same folder when destroyed, possibly
  // while the other still used it.
  ArticleFolder(const ArticleFolder&) = delete;
  ArticleFolder& operator=(const ArticleFolder&) = delete;
  void Write(const std::string& name, const std::vector<std::string>& lines) const {
    // Binary mode keeps each line end a single '\n' on every platform, and an existing file of the
    // same name is replaced.
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The text between `from` and the next "</div>" after it, or "" without `from`.
std::string BlockAfter(const std::string& html, const std::string& from, size_t start = 0) {
  const size_t at = html.find(from, start);
  if (at == std::string::npos) return {};
  // The search stops at the first closing tag, so a block must hold no div of its own.
  const size_t end = html.find("</div>", at);
  return html.substr(at + from.size(), end - at - from.size());
}

TEST(TextEditionTest, EachPageIsABlockInPolishAndInEnglish) {
  // Row 05 is absent from page 1, and that gap parts the second paragraph from the third just as
  // the empty row 03 parts the first from the second. Rows 06 to 16 join into one paragraph. It
  // ends with the page, even though its last line closes with a comma.
  ArticleFolder folder;
  // "Newsy": three paragraphs on page 1 (the heading and the rule are none),
  // two on page 2.
  folder.Write("3-5-newsy.txt", {
      "title: Newsy",
      "page 1",
      "00|" + std::string(22, ' ') + "...NEWS...|",
      "01|" + std::string(55, '-') + "|",
      "02| Pierwszy akapit.|",
      "03||",
      "04| Drugi akapit.|",
      "06| Trzeci akapit biegnie|",
      "07| do konca strony,|",
      "08| linia 8,|",
      "09| linia 9,|",
      "10| linia 10,|",
      "11| linia 11,|",
      "12| linia 12,|",
      "13| linia 13,|",
      "14| linia 14,|",
      "15| linia 15,|",
      "16| linia 16,|",
      "page 2",
      "01| Czwarty akapit.|",
      "02||",
      "03| Piaty akapit,|",
      "04| linia 4,|",
      "05| linia 5,|",
      "06| linia 6,|",
      "07| linia 7,|",
      "08| linia 8.|",
  });
  const contentc::CompileResult issue = contentc::CompileContent(folder.Path(), true);
  ASSERT_TRUE(issue.errors.empty()) << contentc::FormatDiagnostic(issue.errors.front());
  // Translations are matched to articles by index, so the list has one entry for each article.
  // Those without a file keep an empty entry, which holds the later ones in place.
  std::vector<textedition::English> translations(issue.articles.size());
  for (size_t i = 0; i < issue.articles.size(); ++i) {
    if (issue.articles[i].file.empty()) continue;
    // Five ordinary paragraphs face the five Polish ones, three on page 1 and two on page 2. The
    // notes follow their predecessors: the first stays on page 1 with "Third.", the second on page
    // 2 with "Fifth."
    translations[i] = textedition::ParseEnglish(
        "title: News\n\nFirst.\n\nSecond.\n\nThird.\n\n[Translator's note: on page 1.]\n\nFourth.\n\n"
        "Fifth.\n\n[Translator's note: at the end.]\n");
  }
  const std::string html = textedition::TextEditionHtml(issue, translations);

  const std::string article = "<article id=\"artykul-3-5\">";
  const size_t at = html.find(article);
  ASSERT_NE(at, std::string::npos);
  // The search starts at the article's own tag, so an English block belonging to an earlier
  // article cannot be taken for this one.
  const size_t english = html.find("<details class=\"english\" lang=\"en\" data-title=\"News\">", at);
  ASSERT_NE(english, std::string::npos) << "the English block names its title";
  struct Block {
    const char* what;
    size_t from;
    const char* page;
    const char* text;
  };
  const Block blocks[] = {
      {"Polish page 1", at, "3-5/1",
       "<p>Pierwszy akapit.</p>\n<p>Drugi akapit.</p>\n<p>Trzeci akapit biegnie do konca strony, linia 8, linia 9, "
       "linia 10, linia 11, linia 12, linia 13, linia 14, linia 15, linia 16,</p>\n"},
      {"Polish page 2", at, "3-5/2", "<p>Czwarty akapit.</p>\n<p>Piaty akapit, linia 4, linia 5, linia 6, linia 7, linia 8.</p>\n"},
      {"English page 1", english, "3-5/1",
       "<p>First.</p>\n<p>Second.</p>\n<p>Third.</p>\n<p>[Translator's note: on page 1.]</p>\n"},
      {"English page 2", english, "3-5/2",
       "<p>Fourth.</p>\n<p>Fifth.</p>\n<p>[Translator's note: at the end.]</p>\n"},
  };
  for (const Block& b : blocks) {
    // Polish and English blocks share this opening tag. Searching from the article's start meets
    // the Polish block first, and searching from the details element meets the English one.
    const std::string start = std::string("<div class=\"page\" data-page=\"") + b.page + "\">\n";
    EXPECT_EQ(BlockAfter(html, start, b.from), b.text) << b.what;
  }
  EXPECT_EQ(html.find("data-page=\"3-5/3\""), std::string::npos) << "no page past the last";
  // An article without a file is a blank page: its one block is there, empty.
  EXPECT_EQ(BlockAfter(html, "<div class=\"page\" data-page=\"2-1/1\">\n"), "");
  EXPECT_NE(html.find("data-page=\"2-1/2\""), std::string::npos) << "blank articles keep their page count";
}

// The issue itself: every page of every article has its paragraphs in both
// languages, so the reading pane has something to show on each of the 54.
TEST(TextEditionTest, EveryPageOfTheIssueHasPolishAndEnglish) {
  const std::filesystem::path content = CONTENT_DIR;
  const contentc::CompileResult issue = contentc::CompileContent(content, false);
  ASSERT_TRUE(issue.errors.empty()) << contentc::FormatDiagnostic(issue.errors.front());
  std::vector<textedition::English> translations;
  for (const contentc::CompiledArticle& article : issue.articles) {
    // A translation lies in the "en" folder under the same file name as its Polish article, so
    // each article of the issue must have a file there.
    std::ifstream in(content / "en" / std::filesystem::path(article.file).filename(), std::ios::binary);
    ASSERT_TRUE(in) << article.file;
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    translations.push_back(textedition::ParseEnglish(source));
  }
  const std::string html = textedition::TextEditionHtml(issue, translations);
  int pages = 0;
  for (const contentc::CompiledArticle& article : issue.articles) {
    const std::string address = std::to_string(article.entry->section) + "-" + std::to_string(article.entry->entry);
    // The inner search finds the article, the outer one the first English block after it. Should
    // there be none, the position is npos and the English check below fails on an empty string.
    const size_t english = html.find("<details class=\"english\"", html.find("id=\"artykul-" + address + "\""));
    for (int page = 1; page <= article.entry->pageCount; ++page, ++pages) {
      const std::string start = "<div class=\"page\" data-page=\"" + address + "/" + std::to_string(page) + "\">\n";
      const size_t polish = html.find(start);
      ASSERT_NE(polish, std::string::npos) << address << "/" << page;
      EXPECT_LT(polish, english) << address << "/" << page << ": the Polish block comes first";
      // A filled block starts with the tag of a paragraph or list. A missing or empty block gives
      // "", which fails here.
      EXPECT_TRUE(BlockAfter(html, start, polish).starts_with("<")) << address << "/" << page << " in Polish";
      EXPECT_TRUE(BlockAfter(html, start, english).starts_with("<")) << address << "/" << page << " in English";
    }
  }
  EXPECT_EQ(pages, 54);
}

}  // namespace
