// The English translations beside the article sources: contentc --english
// counts paragraphs on both sides and names the file and line of a mismatch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler.h"
#include "content_fixture.h"
#include "translation.h"

namespace contenttest {
namespace {

using Lines = std::vector<std::string>;

// "Newsy" with six paragraphs: separated by an empty line, an unlisted slot, a
// rule and the page break; the heading and the rule under it are no paragraphs.
Lines PolishNewsy() {
  return {
      "title: Newsy",
      "page 1",
      "00|" + std::string(22, ' ') + "...NEWS...|",
      "01|" + std::string(55, '-') + "|",
      "02| Pierwszy akapit, linia jeden.|",
      "03| Pierwszy akapit, linia dwa.|",
      "04||",
      "05| Drugi akapit.|",
      "07| Trzeci akapit, po slocie bez linii.|",
      "08| Trzeci akapit, dalej.|",
      "09|" + std::string(20, '-') + "|",
      "10| Czwarty akapit biegnie do konca strony,|",
      "11| linia 11,|",
      "12| linia 12,|",
      "13| linia 13,|",
      "14| linia 14,|",
      "15| linia 15,|",
      "16| linia 16,|",
      "page 2",
      "01| a na drugiej stronie zaczyna sie piaty.|",
      "02| Piaty akapit, dalej.|",
      "03||",
      "04| Szosty akapit.|",
      "05| linia 5,|",
      "06| linia 6,|",
      "07| linia 7,|",
      "08| linia 8.|",
  };
}

// Section 3, entry 5 with a slug of its own. A translation is matched by the full file name, so
// this serves for both sides.
const char* const PolishName = "3-5-test.txt";

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The status is the exit code, or -1 if the tool did not exit normally, which matches none of the
// codes the tests expect.
struct TranslationRun {
  int status;
  std::string messages;
};

// Runs contentc on a folder with its translations in the folder's en/.
TranslationRun RunWithEnglish(const ContentFolder& folder, bool partial) {
  // The log and the table are written into the article folder itself. That does no harm, as files
  // other than .txt are ignored there, and the shell empties the log again at each run.
  const std::filesystem::path messages = folder.Path() / "messages.log";
  const std::string command = Quote(CONTENTC_PATH) + (partial ? " --partial" : "") +
                              " --english " + Quote(folder.Path() / "en") + " " +
                              Quote(folder.Path()) + " " + Quote(folder.Path() / "table.cpp") +
                              " 2> " + Quote(messages);
  const int raw = std::system(command.c_str());
  std::ifstream log(messages);
  std::ostringstream text;
  text << log.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// A translation of n one-line paragraphs under its title.
std::string English(int paragraphs) {
  std::string text = "# test translation\ntitle: News\n";
  for (int i = 1; i <= paragraphs; ++i) text += "\nParagraph " + std::to_string(i) + ".\n";
  return text;
}

// A folder with one Polish article and an empty en/ beside it. The constructor writes no
// translation, so a test adds the one it needs or leaves it out.
class TranslationFolder : public ContentFolder {
 public:
  TranslationFolder() {
    std::filesystem::create_directory(Path() / "en");
    Write(PolishName, PolishNewsy());
  }
  std::filesystem::path EnglishPath(const std::string& name = PolishName) const {
    return Path() / "en" / name;
  }
  void WriteEnglish(const std::string& text, const std::string& name = PolishName) const {
    // Binary mode keeps the bytes as given, which matters for the cases with \r\n line ends and a
    // byte order mark.
    std::ofstream out(EnglishPath(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
};

// --- Where the Polish paragraphs are --------------------------------------------

TEST(PolishParagraphs, StartAfterEveryKindOfBreak) {
  // Calls the compiler's functions directly instead of the tool, because the start of each
  // paragraph shows up in the tool's messages only when the counts differ.
  TranslationFolder folder;
  const contentc::CompileResult result = contentc::CompileContent(folder.Path(), true);
  ASSERT_TRUE(result.errors.empty()) << contentc::FormatDiagnostic(result.errors.front());
  const contentc::CompiledArticle* newsy = nullptr;
  for (const contentc::CompiledArticle& a : result.articles) {
    // In partial mode an article without a source has an empty file name. The folder holds one
    // source, so the entry that is left is "Newsy".
    if (!a.file.empty()) newsy = &a;
  }
  ASSERT_NE(newsy, nullptr);
  const std::vector<contentc::PolishParagraph> starts = contentc::PolishParagraphs(*newsy);
  // As page and slot: after the heading's rule, after the empty slot 4, after slot 6 that is not
  // listed, after the rule in slot 9, after the page break, and after the empty slot 3.
  const std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 5}, {1, 7}, {1, 10}, {2, 1}, {2, 4}};
  // Must stop on a difference, as the loop indexes starts by the size of expected.
  ASSERT_EQ(starts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("paragraph " + std::to_string(i + 1));
    EXPECT_EQ(starts[i].page, expected[i].first);
    EXPECT_EQ(starts[i].slot, expected[i].second);
  }
  EXPECT_EQ(starts[1].sourceLine, 8) << "the source line of slot 5 on page 1";
}

// --- Translations that match ---------------------------------------------------

struct MatchCase {
  const char* name;
  std::string english;
};

// Each text has six paragraphs to match PolishNewsy. Note that a comment line inside a paragraph
// does not end it, that a line of blanks or a tab does, and that the paragraph may follow the
// title directly or end without a newline.
const std::vector<MatchCase> MatchCases = {
    {"SixParagraphs", English(6)},
    {"LinesWithinAParagraph", "title: News\n\nOne\nstill one\n\n* two\n* still two\n\n3\n\n4\n\n5\n\n6\n"},
    {"BlanksAndTabsSeparate", "title: News\n1\n   \n2\n\t\n3\n\n\n\n4\n\n5\n\n6"},
    {"CommentsNeitherSplitNorCount", "# before the title\ntitle: News\n\n1\n# inside\nstill 1\n\n2\n\n3\n#\n\n4\n\n5\n\n6\n"},
    {"TranslatorsNotesNotCounted", English(6) + "\n[Translator's note: a joke explained.]\n"},
    {"WindowsLineEnds", "title: News\r\n\r\n1\r\n\r\n2\r\n\r\n3\r\n\r\n4\r\n\r\n5\r\n\r\n6\r\n"},
    {"ByteOrderMark", "\xEF\xBB\xBFtitle: News\n\n1\n\n2\n\n3\n\n4\n\n5\n\n6\n"},
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class TranslationMatches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TranslationMatches, Compiles) {
  TranslationFolder folder;
  folder.WriteEnglish(GetParam().english);
  const TranslationRun run = RunWithEnglish(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
}

INSTANTIATE_TEST_SUITE_P(Translations, TranslationMatches, ::testing::ValuesIn(MatchCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// --- Translations that do not ---------------------------------------------------

struct MismatchCase {
  const char* name;
  std::string english;
  int line;  // the line of the English file the message names
  // May contain {polish}, which stands for the path of the Polish file; the folder is created by
  // the test, so the path is not known when this table is built.
  const char* message;
};

const std::vector<MismatchCase> MismatchCases = {
    {"OneParagraphShort", English(5), 12,
     "5 paragraphs; {polish} has 6 paragraphs (paragraph 6 starts on page 2, slot 4, line 23)"},
    {"OneParagraphOver", English(7), 16, "paragraph 7 has no Polish counterpart: {polish} has 6 paragraphs"},
    // The fourth Polish paragraph ends with page 1, though its sentence goes on.
    {"ParagraphRunsOverThePageBreak", "title: News\n\n1\n\n2\n\n3\n\n4 and 5\n\n6\n", 11,
     "5 paragraphs; "},
    {"NoteCountsNotAsAParagraph", English(5) + "\n[Translator's note: not the sixth.]\n", 14,
     "5 paragraphs; "},
    {"NoTitle", "\n1\n\n2\n\n3\n\n4\n\n5\n\n6\n\n7\n", 2, "a translation begins with its 'title:' line"},
    {"EmptyTitle", "title:   \n\n1\n\n2\n\n3\n\n4\n\n5\n\n6\n", 1,
     "a translation begins with its 'title:' line"},
    {"OnlyComments", "# nothing yet\n", 1, "no 'title:' line"},
    {"InvalidUtf8", "title: News\n\n1\n\n2 caf\xC3\n\n3\n\n4\n\n5\n\n6\n", 5, "not valid UTF-8"},
};

void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class TranslationMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(TranslationMismatch, FailsWithFileAndLine) {
  const MismatchCase& c = GetParam();
  TranslationFolder folder;
  folder.WriteEnglish(c.english);
  const TranslationRun run = RunWithEnglish(folder, true);
  EXPECT_EQ(run.status, 1) << run.messages;
  // A mismatch in the translation alone is enough to hold back the table, although the Polish
  // source compiles.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "table.cpp"));
  const std::string where = folder.EnglishPath().string() + ":" + std::to_string(c.line) + ": ";
  std::string message = c.message;
  const std::string placeholder = "{polish}";
  // Replaces one occurrence, which is all a row has; rows without the placeholder stay as they
  // are.
  if (const size_t at = message.find(placeholder); at != std::string::npos) {
    message.replace(at, placeholder.size(), folder.FilePath(PolishName).string());
  }
  EXPECT_NE(run.messages.find(where + message), std::string::npos)
      << "expected " << where << message << "\ngot:\n" << run.messages;
}

INSTANTIATE_TEST_SUITE_P(Translations, TranslationMismatch, ::testing::ValuesIn(MismatchCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// --- Which files there must be -------------------------------------------------

TEST(TranslationFiles, MissingTranslationFailsUnlessPartial) {
  // Both runs use the same folder, and the translation is missing in both. The message has no line
  // number because there is no file to point into.
  TranslationFolder folder;
  const TranslationRun strict = RunWithEnglish(folder, false);
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.messages.find(folder.EnglishPath().string() +
                                 ": no English translation of the article \"Newsy\""),
            std::string::npos)
      << strict.messages;
  const TranslationRun partial = RunWithEnglish(folder, true);
  EXPECT_EQ(partial.status, 0) << partial.messages;
}

TEST(TranslationFiles, WholeIssueNeedsEveryTranslation) {
  TranslationFolder folder;
  // WriteAll brings its own file for article 3-5, and a second file for the same article would be
  // an error of its own.
  std::filesystem::remove(folder.FilePath(PolishName));
  folder.WriteAll();
  const TranslationRun run = RunWithEnglish(folder, false);
  EXPECT_EQ(run.status, 1);
  for (const ExpectedArticle& article : ExpectedCatalogue()) {
    EXPECT_NE(run.messages.find(folder.EnglishPath(article.FileName()).string() +
                                ": no English translation of the article \"" + article.title + "\""),
              std::string::npos)
        << article.title << "\n" << run.messages;
  }
}

TEST(TranslationFiles, TranslationOfNoArticleFileFails) {
  TranslationFolder folder;
  folder.WriteEnglish(English(6));
  // The matching translation is there too, so the stray file is the fault being tested. It shares
  // section and entry with the Polish file, which shows that the slug has to agree as well.
  folder.WriteEnglish(English(6), "3-5-newsy.txt");  // the Polish file is 3-5-test.txt
  const TranslationRun run = RunWithEnglish(folder, true);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find(folder.EnglishPath("3-5-newsy.txt").string() +
                              ":1: translates no article file of this name"),
            std::string::npos)
      << run.messages;
}

TEST(TranslationFiles, OtherFilesInTheTranslationFolderAreIgnored) {
  TranslationFolder folder;
  folder.WriteEnglish(English(6));
  folder.WriteEnglish("# notes for translators\n", "README.md");
  const TranslationRun run = RunWithEnglish(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
}

TEST(TranslationFiles, MissingFolderFails) {
  TranslationFolder folder;
  // Partial mode excuses a missing translation but not a missing folder, so the run has to fail
  // even here.
  std::filesystem::remove_all(folder.Path() / "en");
  const TranslationRun run = RunWithEnglish(folder, true);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("cannot read the translation folder"), std::string::npos)
      << run.messages;
}

TEST(TranslationUsage, EnglishWithoutAFolderIsRefused) {
  // Two paths are given, so the number of paths is right and the missing value after --english is
  // what gets refused.
  const std::string command = Quote(CONTENTC_PATH) + " a b --english 2>/dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
}

}  // namespace
}  // namespace contenttest
