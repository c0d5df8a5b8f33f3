// The text edition's paragraphs: lines joined as a reader reads them, lists,
// lines that stand alone, and text made safe for HTML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_edition.h"

namespace {

struct Case {
  const char* what;
  std::vector<std::string> lines;
  const char* html;
};

TEST(TextEditionTest, ParagraphsAsHtml) {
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
  const textedition::English e = textedition::ParseEnglish(
      "# a comment\r\ntitle: Compression Methods\n\nFirst line\nsecond line\n# inside\n\n  \nAnother\n");
  EXPECT_EQ(e.title, "Compression Methods");
  ASSERT_EQ(e.paragraphs.size(), 2u);
  EXPECT_EQ(e.paragraphs[0], (std::vector<std::string>{"First line", "second line"}));
  EXPECT_EQ(e.paragraphs[1], (std::vector<std::string>{"Another"}));
}

}  // namespace
