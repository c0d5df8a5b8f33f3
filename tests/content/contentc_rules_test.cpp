// contentc on small article folders: valid sources compile, and every broken
// rule fails the run with the file and line it is on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content_fixture.h"

namespace contenttest {
namespace {

using Lines = std::vector<std::string>;

// Keeps the part up to and including the first '|' and puts the new text and a closing bar after
// it, so a slot number keeps its '!' or '@37': "17@37| a|" with " b" becomes "17@37| b|". A line
// without a bar is replaced as a whole, because npos + 1 wraps to 0 and the kept part is empty.
std::string WithText(const std::string& line, const std::string& text) {
  return line.substr(0, line.find('|') + 1) + text + "|";
}

// --- Valid folders ---------------------------------------------------------

TEST(ContentcValid, WholeIssueCompilesInStrictMode) {
  ContentFolder folder;
  folder.WriteAll();
  // False switches partial mode off, so an article without a file would fail the run; WriteAll has
  // to come first.
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  ASSERT_TRUE(run.tableWritten);
  EXPECT_NE(run.table.find("ArticleTable"), std::string::npos);
}

// One edit that stays inside the rules. Section and entry pick the article whose valid source is
// taken as the starting point, so an edit may rely on that article's pages and slots. There is no
// expected line here, unlike in BrokenCase, because a passing run has nothing to point at.
struct ValidCase {
  const char* name;
  int section;
  int entry;
  std::function<void(Lines&)> edit;
};

// Edits at the edges of what the rules allow; each must still compile.
const std::vector<ValidCase> ValidCases = {
    {"UntouchedArticle", 3, 5, [](Lines&) {}},
    {"RuleOf51Hyphens", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 1))] = "01|" + std::string(51, '-') + "|"; }},
    {"RuleOf57Hyphens", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 1))] = "01|" + std::string(57, '-') + "|"; }},
    // blank, 59 o's, then z starts at 279 and the last o at exactly 282.
    {"CharacterStartingAt282", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 5))] = "05| " + std::string(59, 'o') + "zo|"; }},
    {"LineOf67Bytes", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 5))] = "05| " + std::string(66, 'i') + "|"; }},
    {"TrailingBlanksPastThePenLimit", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 5))] = "05| " + std::string(59, 'o') + "     |"; }},
    {"EmptyLinesInBetween", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 5))] = "05||"; l[static_cast<size_t>(FindLine(l, 1, 7))] = "07@37||"; }},
    {"UnlistedSlotsInBetween", 3, 5, [](Lines& l) { l.erase(l.begin() + FindLine(l, 2, 4)); }},
    {"CommentsAndBlankSourceLines", 3, 5, [](Lines& l) { l.insert(l.begin() + FindLine(l, 2, 3), {"", "# a note for the editors", ""}); }},
    {"TitleWithBlanksAround", 3, 5, [](Lines& l) { l[1] = "title:   Newsy  "; }},
    {"IndentedReviewLine", 4, 3, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 5, 17))] = "17@37| Nazwa programu|"; }},
    {"ReviewNameAtDefaultX", 4, 3, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 4, 2))] = "02| SUPERPROG|"; }},
    {"ComposedLetters", 3, 5, [](Lines& l) { l[static_cast<size_t>(FindLine(l, 1, 5))] = "05| \xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBC|"; }},
};

// gtest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

class ContentcValidEdit : public ::testing::TestWithParam<ValidCase> {};

// Starts from a valid article, applies the edit and compiles a folder that holds this one file.
// Partial mode is needed for that: in strict mode the absent articles would fail the run whatever
// the edit did.
TEST_P(ContentcValidEdit, Compiles) {
  const ValidCase& c = GetParam();
  const ExpectedArticle& article = Expected(c.section, c.entry);
  // A separate copy for this test, so that the edit cannot reach the source another case starts
  // from.
  Lines lines = ValidArticle(article);
  c.edit(lines);
  ContentFolder folder;
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_TRUE(run.tableWritten);
}

// The case name becomes the end of the test name, as in
// Edges/ContentcValidEdit.Compiles/RuleOf51Hyphens. gtest demands names that are unique within the
// suite and made of letters, digits and underscores, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(Edges, ContentcValidEdit, ::testing::ValuesIn(ValidCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The third argument of Write replaces the line end. A carriage return left on a line would follow
// the closing '|', which has to be the last character, so a pass shows that it is taken off first.
TEST(ContentcValid, WindowsLineEndsAreAccepted) {
  const ExpectedArticle& article = Expected(3, 5);
  ContentFolder folder;
  folder.Write(article.FileName(), ValidArticle(article), "\r\n");
  const RunResult run = RunContentc(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
}

TEST(ContentcValid, ByteOrderMarkIsSkipped) {
  const ExpectedArticle& article = Expected(3, 5);
  Lines lines = ValidArticle(article);
  // The three bytes are U+FEFF in UTF-8. They go in front of the first line without a line break,
  // so the compiler has to drop them before it reads what that line is.
  lines[0] = "\xEF\xBB\xBF" + lines[0];
  ContentFolder folder;
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
}

// The order of the two runs matters. The partial run leaves a table in the folder, and the strict
// run on the same folder then has to fail and also remove that table; the other way round, the
// last check would prove nothing about a stale file.
TEST(ContentcValid, PartialModeLetsMissingArticlesThrough) {
  ContentFolder folder;
  const ExpectedArticle& article = Expected(6, 1);
  folder.Write(article.FileName(), ValidArticle(article));
  const RunResult partial = RunContentc(folder, true);
  EXPECT_EQ(partial.status, 0) << partial.messages;
  EXPECT_TRUE(partial.tableWritten);
  const RunResult strict = RunContentc(folder, false);
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(strict.tableWritten) << "a failed run must not leave the earlier table behind";
}

// The Polish letters reach the table as octal escapes that no following digit can extend.
TEST(ContentcValid, TableHoldsMazoviaBytesAsSafeEscapes) {
  const ExpectedArticle& article = Expected(3, 5);
  Lines lines = ValidArticle(article);
  // The literal is closed after \xBC and reopened for 123, because a hex escape in C++ takes in
  // all hex digits that follow and would swallow the 1. The digits stand right behind a Polish
  // letter on purpose: they are what a badly written escape in the table would absorb.
  lines[static_cast<size_t>(FindLine(lines, 1, 5))] =
      "05| \xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBC""123 \"a\\b\"|";
  ContentFolder folder;
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, true);
  // Stops here on failure, since the searches below make sense only for a table that was written.
  ASSERT_EQ(run.status, 0) << run.messages;
  // An octal escape ends after three digits, so \247 followed by 123 stays one byte and three
  // digits. The codes are the Mazovia bytes in octal, for example 0x86 for the first letter is
  // \206; the quote and the backslash become \042 and \134. The length counts bytes after
  // conversion, not UTF-8 bytes: 1 blank, 8 letters, 3 digits, 1 blank and the 5 characters of
  // "a\b" with its quotes make 18.
  EXPECT_NE(run.table.find(R"({39, 5, std::string_view(" \206\215\221\222\244\242\236\247123 \042a\134b\042", 18)})"),
            std::string::npos)
      << run.table;
  // The article has two pages, so the table also holds a page label for the second one, with its
  // length of 5.
  EXPECT_NE(run.table.find(R"(std::string_view("2 / 2", 5))"), std::string::npos);
}

// --- Broken rules in one article ---------------------------------------------

struct BrokenCase {
  const char* name;
  int section;
  int entry;
  // Breaks the source and returns the 0-based index of the line the message names.
  std::function<int(Lines&)> edit;
  // A fragment of the expected message. It is looked for in a message line that names the file and
  // line, so it need not be the whole text.
  const char* message;
};

// Overwrites the whole source line, prefix included, which lets a case add or drop '!' and '@37'.
// The slot must already be listed on that page, because the line is replaced and not inserted. The
// returned index is what a BrokenCase hands back as the line to be blamed.
int Replace(Lines& l, int page, int slot, const std::string& line) {
  const int i = FindLine(l, page, slot);
  l[static_cast<size_t>(i)] = line;
  return i;
}

// Like Replace, but leaves the slot prefix alone, so the case breaks a rule about the text and not
// about the marks. An empty text gives a line such as "02||": the slot is still listed but holds
// nothing.
int ReplaceText(Lines& l, int page, int slot, const std::string& text) {
  const int i = FindLine(l, page, slot);
  l[static_cast<size_t>(i)] = WithText(l[static_cast<size_t>(i)], text);
  return i;
}

// The pen limit is on where a character starts, not where it ends. In CharacterRightOf282 the
// first 'o' starts at 43 and each is 4 wide, so 59 of them put 'z' at 43 + 236 = 279; 'z' is 3
// wide, the next 'o' at 282 still passes and the last one at 286 does not. With 40 'm' of width 6,
// 'x' lands on 283. An '@37' line runs two units further left: 41 + 61 * 4 = 285. Slots are 7
// apart in y, so slot 1 at 54 puts slot 8 at 103.
const std::vector<BrokenCase> BrokenCases = {
    // Line syntax and characters.
    {"LineOver67Bytes", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " " + std::string(67, 'i')); }, "68 bytes long; at most 67"},
    {"CharacterRightOf282", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " " + std::string(59, 'o') + "zoo"); }, "starts at x 286, right of 282"},
    {"WideLettersPastThePenLimit", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " " + std::string(40, 'm') + "x"); }, "character 42 ('x') starts at x 283, right of 282"},
    {"IndentedLinePastThePenLimit", 4, 3, [](Lines& l) { return ReplaceText(l, 4, 5, " " + std::string(61, 'o') + "z"); }, "character 63 ('z') starts at x 285"},
    {"MissingClosingBar", 3, 5, [](Lines& l) { const int i = FindLine(l, 1, 5); l[static_cast<size_t>(i)].pop_back(); return i; }, "closing '|' last"},
    {"BarInsideText", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " a | b"); }, "'|' cannot stand in text"},
    {"CaretInsideText", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " Move(Bufor^, Ekran);"); }, "'^' draws as a bullet box"},
    {"UnknownSourceLine", 3, 5, [](Lines& l) { l.insert(l.begin() + 3, "hello"); return 3; }, "not a comment"},
    {"MalformedPageLine", 3, 5, [](Lines& l) { const int i = FindPageLine(l, 2); l[static_cast<size_t>(i)] = "page two"; return i; }, "a page line is 'page N'"},
    {"ContentBeforePageOne", 3, 5, [](Lines& l) { l.insert(l.begin() + 2, "05| early|"); return 2; }, "before 'page 1'"},
    {"OnlyBlanks", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 6, "   "); }, "only blanks"},
    {"Tab", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " a\tb"); }, "control character U+0009"},
    {"NoMazoviaCode", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " caf\xC3\xA9"); }, "'\xC3\xA9' (U+00E9) has no Mazovia code"},
    {"InvalidUtf8", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 5, " z\xC5 z"); }, "not valid UTF-8"},
    // Undrawable characters.
    {"SmallZAcute", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| \xC5\xBA" "le|"); }, "cannot draw '\xC5\xBA' (U+017A) and the issue holds none"},
    {"CapitalSAcute", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| \xC5\x9Awiat|"); }, "holds none"},
    {"Tilde", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| ~|"); }, "cannot draw '~'"},
    {"CapitalLOutsideDowcipy", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| \xC5\x81\xC3\xB3" "d\xC5\xBA|"); }, "once, in \"Dowcipy\", and nowhere else"},
    {"AmpersandOutsideSectionFour", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| A & B|"); }, "once, in section 4"},
    {"BraceOutsideProgramowanieVga", 2, 3, [](Lines& l) { return Replace(l, 2, 5, "05!| {x}|"); }, "once, in \"Programowanie VGA\""},
    {"UndrawableWithoutMark", 5, 4, [](Lines& l) { const int i = FindLine(l, 2, 3); l[static_cast<size_t>(i)].erase(2, 1); return i; }, "mark the line 'NN!|'"},
    {"MarkWithoutUndrawable", 3, 5, [](Lines& l) { return Replace(l, 1, 5, "05!| wszystko widać|"); }, "marked '!' but the font draws all of it"},
    {"SecondCapitalL", 5, 4, [](Lines& l) { return Replace(l, 3, 3, "03!| \xC5\x81 znowu|"); }, "a second 'Ł' (U+0141): the issue holds exactly one"},
    // Slots and pages.
    {"SlotOutOfRange", 3, 5, [](Lines& l) { l.push_back("18| za nisko|"); return static_cast<int>(l.size()) - 1; }, "slot 18 is out of range"},
    {"SlotsOutOfOrder", 3, 5, [](Lines& l) { const int i = FindLine(l, 2, 3); std::swap(l[static_cast<size_t>(i)], l[static_cast<size_t>(i) + 1]); return i + 1; }, "slot 3 does not follow slot 4"},
    {"RepeatedSlot", 3, 5, [](Lines& l) { const int i = FindLine(l, 2, 3); l.insert(l.begin() + i + 1, l[static_cast<size_t>(i)]); return i + 1; }, "slot 3 does not follow slot 3"},
    {"HeadingSlotOnLaterPage", 3, 5, [](Lines& l) { const int i = FindPageLine(l, 2) + 1; l.insert(l.begin() + i, "00| nag\xC5\x82\xC3\xB3wek|"); return i; }, "used only on page 1"},
    {"TooFewPages", 3, 5, [](Lines& l) { l.erase(l.begin() + FindPageLine(l, 2), l.end()); return static_cast<int>(l.size()) - 1; }, "the article has 1 page; the catalogue gives 2"},
    {"PageBeyondTheCount", 3, 5, [](Lines& l) { l.push_back("page 3"); l.push_back("01| dodatek|"); return static_cast<int>(l.size()) - 2; }, "page 3 beyond the article's 2 pages"},
    {"PagesOutOfOrder", 4, 3, [](Lines& l) { const int i = FindPageLine(l, 3); l[static_cast<size_t>(i)] = "page 4"; return i; }, "page 4 out of order: page 3 comes next"},
    {"EmptyPage", 3, 5, [](Lines& l) { const int i = FindPageLine(l, 2); l.erase(l.begin() + i + 1, l.end()); return i; }, "page 2 is empty"},
    // Title and heading.
    {"WrongTitle", 3, 5, [](Lines& l) { l[1] = "title: News"; return 1; }, "title \"News\" is not the catalogue's \"Newsy\""},
    {"SecondTitle", 3, 5, [](Lines& l) { l.insert(l.begin() + 2, "title: Newsy"); return 2; }, "a second 'title:' line"},
    {"MissingTitle", 3, 5, [](Lines& l) { l[1] = "# no title"; return 0; }, "no 'title:' line"},
    {"HeadingWithOneBlankTooFew", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 0, std::string(21, ' ') + "...NEWS..."); }, "exactly 22 blanks, \"...NEWS...\", 0 blanks"},
    {"HeadingLosesTrailingBlanks", 2, 3, [](Lines& l) { return ReplaceText(l, 1, 0, std::string(21, ' ') + "SORTOWANIE"); }, "exactly 21 blanks, \"SORTOWANIE\", 24 blanks"},
    {"HeadingMissing", 3, 5, [](Lines& l) { l.erase(l.begin() + FindLine(l, 1, 0)); return FindPageLine(l, 1); }, "page 1 has no heading"},
    // Page 1 below the heading.
    {"RuleOf50Hyphens", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 1, std::string(50, '-')); }, "rule of 51 to 57 hyphens"},
    {"RuleOf58Hyphens", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 1, std::string(58, '-')); }, "rule of 51 to 57 hyphens"},
    {"RuleWithABlank", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 1, " " + std::string(55, '-')); }, "rule of 51 to 57 hyphens"},
    {"RuleReplacedByBody", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 1, " tekst"); }, "rule of 51 to 57 hyphens"},
    {"BodyMissingBelowRule", 3, 5, [](Lines& l) { return ReplaceText(l, 1, 2, ""); }, "begins in slot 2, below the rule"},
    {"RuleWhereBodyBelongs", 1, 1, [](Lines& l) { return ReplaceText(l, 1, 1, std::string(55, '-')); }, "body text in slot 1"},
    {"EmptySlotOneWhereBodyBelongs", 2, 2, [](Lines& l) { return ReplaceText(l, 1, 1, ""); }, "body text in slot 1"},
    // First and last lines of a page.
    {"LaterPageStartsLow", 3, 5, [](Lines& l) { l.erase(l.begin() + FindLine(l, 2, 1)); return FindLine(l, 2, 2); }, "the first line of page 2 is in slot 2 (y 61); the catalogue gives slot 1 (y 54)"},
    {"PageStartsHighWhereCatalogueSays61", 2, 3, [](Lines& l) { const int i = FindPageLine(l, 2) + 1; l.insert(l.begin() + i, "01| za wysoko|"); return i; }, "the first line of page 2 is in slot 1"},
    {"PageEndsEarly", 3, 5, [](Lines& l) { l.erase(l.begin() + FindLine(l, 2, 8)); return FindLine(l, 2, 7); }, "the last line of page 2 is in slot 7 (y 96); the catalogue gives slot 8 (y 103)"},
    {"PageEndsLate", 3, 5, [](Lines& l) { l.push_back("09| za daleko|"); return static_cast<int>(l.size()) - 1; }, "the last line of page 2 is in slot 9"},
    {"TrailingEmptyLineDoesNotCount", 3, 5, [](Lines& l) { const int i = ReplaceText(l, 2, 8, ""); return i - 1; }, "the last line of page 2 is in slot 7"},
    // x.
    {"IndentOutsideTheReviewPages", 3, 5, [](Lines& l) { return Replace(l, 2, 3, "03@37| tekst|"); }, "'@37' belongs only to slots 3 to 17"},
    {"ReviewNameIndented", 4, 3, [](Lines& l) { return Replace(l, 4, 2, "02@37| SUPERPROG|"); }, "'@37' belongs only to slots 3 to 17"},
    {"ReviewSeventhPageIndented", 4, 3, [](Lines& l) { return Replace(l, 7, 3, "03@37| tekst|"); }, "'@37' belongs only"},
    {"ReviewLineNotIndented", 4, 3, [](Lines& l) { return Replace(l, 5, 9, "09| tekst|"); }, "starts at x 37"},
    {"OtherIndent", 3, 5, [](Lines& l) { return Replace(l, 2, 3, "03@38| tekst|"); }, "only '@37'"},
    // The greetings page.
    {"GreetsBannerShifted", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 1, std::string(23, ' ') + "GREETS !!! "); }, "slot 1 of \"Greety\" holds 24 blanks"},
    {"GreetsBannerWithoutTrailingBlank", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 1, std::string(24, ' ') + "GREETS !!!"); }, "slot 1 of \"Greety\""},
    {"GreetsFrameTooShort", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 2, std::string(56, '=')); }, "slot 2 of \"Greety\" holds the frame"},
    {"GreetsTopFrameTooShort", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 0, std::string(56, '=')); }, "exactly 0 blanks"},
    {"GreetsRuleOfEquals", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 4, std::string(57, '=')); }, "slot 4 of \"Greety\" holds a rule of hyphens"},
    {"GreetsNamesNotIndented", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 6, " Grupa"); }, "slot 6 of \"Greety\" holds a line of names"},
    {"GreetsSecondRuleMissing", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 9, " tekst"); }, "slot 9 of \"Greety\" holds a rule of hyphens"},
    {"GreetsIntroductionMissing", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 13, ""); }, "slot 13 of \"Greety\" holds an introduction"},
    {"GreetsSlotSixteenUsed", 6, 1, [](Lines& l) { return ReplaceText(l, 1, 16, " tekst"); }, "slot 16 of \"Greety\" holds nothing"},
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class ContentcBroken : public ::testing::TestWithParam<BrokenCase> {};

// Breaks one article inside an otherwise complete issue and runs in strict mode, so the rules that
// look at the whole issue apply as well. Three things are checked: the run fails without a table,
// one message has both the expected place and the expected text, and no other file is named.
TEST_P(ContentcBroken, FailsWithFileAndLine) {
  const BrokenCase& c = GetParam();
  const ExpectedArticle& article = Expected(c.section, c.entry);
  Lines lines = ValidArticle(article);
  // The index refers to the lines after the edit. Where a line was added it is the new line; where
  // something was taken out it is a line that remains, such as the page line when the heading is
  // gone, or the line before when the last slot was emptied.
  const int index = c.edit(lines);
  // A negative index would give a line number below 1, which could match no message, so the test
  // stops with a clear cause instead.
  ASSERT_GE(index, 0);

  ContentFolder folder;
  folder.WriteAll();
  // Has to follow WriteAll, which would otherwise put the valid article back over the broken one.
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, false);

  EXPECT_EQ(run.status, 1) << run.messages;
  EXPECT_FALSE(run.tableWritten);
  const std::string where = folder.FilePath(article.FileName()).string() + ":" +
                            std::to_string(index + 1) + ": ";
  const size_t at = run.messages.find(where);
  // The loop below starts at this position, so there is no point in going on without a match.
  ASSERT_NE(at, std::string::npos) << "expected " << where << c.message << "\ngot:\n" << run.messages;
  // Some breaks cost more than one rule; the one asked for must be among the messages.
  bool found = false;
  // Visits each place where the prefix occurs, since one line may have several messages. Searching
  // on from pos + 1 moves past the match just handled.
  for (size_t pos = at; pos != std::string::npos; pos = run.messages.find(where, pos + 1)) {
    // The search for the text stays within this one message. If the last message has no newline,
    // end is npos, and substr cuts the oversized count down to what is left.
    const size_t end = run.messages.find('\n', pos);
    if (run.messages.substr(pos, end - pos).find(c.message) != std::string::npos) found = true;
  }
  EXPECT_TRUE(found) << "expected " << where << c.message << "\ngot:\n" << run.messages;
  // Nothing else in the issue was touched, so no other file may be blamed.
  size_t start = 0;
  while (start < run.messages.size()) {
    const size_t end = run.messages.find('\n', start);
    const std::string line = run.messages.substr(start, end - start);
    // Lines that begin with "contentc: " are the tool's own, such as the closing count of broken
    // rules, and carry no file path.
    if (!line.starts_with("contentc: ")) {
      EXPECT_TRUE(line.starts_with(folder.FilePath(article.FileName()).string())) << line;
    }
    // Without the check for npos, end + 1 would wrap to 0 and the loop would start over for ever
    // on messages that do not end in a newline.
    start = end == std::string::npos ? run.messages.size() : end + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ContentcBroken, ::testing::ValuesIn(BrokenCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A plain TEST may share the name ContentcBroken with the parameterised class because the
// instantiated suite is called Rules/ContentcBroken, so gtest does not see two fixtures in one
// suite.
TEST(ContentcBroken, ReportsEveryBrokenRuleInOneRun) {
  const ExpectedArticle& article = Expected(3, 5);
  Lines lines = ValidArticle(article);
  // 71 bytes, over the limit of 67. The other broken line is on page 2, so the compiler must go on
  // after its first finding to report both.
  const int first = ReplaceText(lines, 1, 3, " " + std::string(70, 'i'));
  const int second = ReplaceText(lines, 2, 3, " caf\xC3\xA9");
  ContentFolder folder;
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, true);
  EXPECT_EQ(run.status, 1);
  const std::string file = folder.FilePath(article.FileName()).string();
  EXPECT_NE(run.messages.find(file + ":" + std::to_string(first + 1) + ": "), std::string::npos) << run.messages;
  EXPECT_NE(run.messages.find(file + ":" + std::to_string(second + 1) + ": "), std::string::npos) << run.messages;
  // The total is exact, so an edit above that broke a further rule would change the count and fail
  // the test.
  EXPECT_NE(run.messages.find("contentc: 2 rules broken"), std::string::npos) << run.messages;
}

// --- The issue's deliberate gaps and the set of files ---------------------------

TEST(ContentcIssue, EachDeliberateGapMustBeThere) {
  // Page and slot say where the valid article has the one character that the font cannot draw;
  // message is the rest of the sentence after "the issue holds ".
  struct Gap {
    int section;
    int entry;
    int page;
    int slot;
    const char* message;
  };
  const Gap gaps[] = {
      {5, 4, 2, 3, "exactly one 'Ł' in \"Dowcipy\""},
      {4, 1, 1, 3, "exactly one '&' in section 4"},
  };
  for (const Gap& gap : gaps) {
    SCOPED_TRACE(gap.message);
    const ExpectedArticle& article = Expected(gap.section, gap.entry);
    Lines lines = ValidArticle(article);
    // Builds "03| tekst|" for slot 3, with the zero that a two-digit slot number needs. The '!'
    // mark goes away together with the character, because a marked line that the font can draw in
    // full breaks a rule of its own.
    Replace(lines, gap.page, gap.slot, (gap.slot < 10 ? "0" : "") + std::to_string(gap.slot) + "| tekst|");
    ContentFolder folder;
    folder.WriteAll();
    folder.Write(article.FileName(), lines);
    const RunResult run = RunContentc(folder, false);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.messages.find(folder.FilePath(article.FileName()).string() + ":1: the issue holds " +
                                gap.message),
              std::string::npos)
        << run.messages;
  }
}

TEST(ContentcIssue, BracesComeInAPair) {
  const ExpectedArticle& article = Expected(2, 4);
  Lines lines = ValidArticle(article);
  // The new line has an opening brace but no closing one, and keeps '!' because the font draws
  // neither. The literal is split before "cia" since 'c' is a hex digit and would be read as part
  // of \x99.
  Replace(lines, 2, 2, "02!| { bez zamkni\xC4\x99" "cia|");
  ContentFolder folder;
  folder.WriteAll();
  folder.Write(article.FileName(), lines);
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find("exactly one '}'"), std::string::npos) << run.messages;
  // The two braces are counted separately: the opening one is still there once, so a complaint
  // about it would be wrong.
  EXPECT_EQ(run.messages.find("exactly one '{'"), std::string::npos) << run.messages;
}

TEST(ContentcIssue, AmpersandAnywhereInSectionFourButOnce) {
  ContentFolder folder;
  folder.WriteAll();
  Lines review = ValidArticle(Expected(4, 2));
  // The valid 4-1 already has an '&', so this one in 4-2 is the second of the issue and the
  // message has to blame this line, even though the article has no other '&' itself.
  const int second = Replace(review, 2, 3, "03!| Jaki\xC5\x9B & drugi|");
  folder.Write(Expected(4, 2).FileName(), review);
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find(folder.FilePath(Expected(4, 2).FileName()).string() + ":" +
                              std::to_string(second + 1) + ": a second '&'"),
            std::string::npos)
      << run.messages;
}

// The counterpart of EachDeliberateGapMustBeThere: there the whole issue is present and a missing
// '&' is an error, here the article that should hold it may still be to come, so the count must
// not be enforced yet.
TEST(ContentcIssue, GapCountsWaitForMissingArticlesInPartialMode) {
  ContentFolder folder;
  const ExpectedArticle& article = Expected(4, 2);  // no '&' of its own; 4-1 is missing
  folder.Write(article.FileName(), ValidArticle(article));
  const RunResult run = RunContentc(folder, true);
  EXPECT_EQ(run.status, 0) << run.messages;
}

// One change to the set of files in a complete folder. The edit receives the folder itself, not
// the lines of an article, because it adds or removes files.
struct FileSetCase {
  const char* name;
  std::function<std::string(const ContentFolder&)> edit;  // returns the start of the expected message
  // Follows the returned start without a gap, so that start has to end in ": ".
  const char* message;
};

const std::vector<FileSetCase> FileSetCases = {
    {"MissingArticle",
     [](const ContentFolder& f) {
       std::filesystem::remove(f.FilePath(Expected(3, 5).FileName()));
       // There is no file to name, so the message gives the pattern that a file would have to
       // match, and no line number.
       return (f.Path() / "3-5-*.txt").string() + ": ";
     },
     "no file for the article \"Newsy\""},
    {"ArticleNotInCatalogue",
     [](const ContentFolder& f) {
       // The name is well formed, so it gets past the file name rule and fails because section 3
       // has no entry 7.
       f.Write("3-7-extra.txt", {"title: Extra"});
       return f.FilePath("3-7-extra.txt").string() + ":1: ";
     },
     "the catalogue has no article 3-7"},
    {"SecondFileForAnArticle",
     [](const ContentFolder& f) {
       // The content is valid and the article exists; the clash is with the file that WriteAll
       // made, and the message has to name this one.
       f.Write("3-5-zzz.txt", ValidArticle(Expected(3, 5)));
       return f.FilePath("3-5-zzz.txt").string() + ":1: ";
     },
     "a second file for article 3-5"},
    {"BadFileName",
     [](const ContentFolder& f) {
       // The content is valid here too, which leaves the name as the thing to complain about.
       f.Write("Newsy.txt", ValidArticle(Expected(3, 5)));
       return f.FilePath("Newsy.txt").string() + ":1: ";
     },
     "an article file is named <section>-<entry>-<slug>.txt"},
};

void PrintTo(const FileSetCase& c, std::ostream* os) { *os << c.name; }

class ContentcFileSet : public ::testing::TestWithParam<FileSetCase> {};

// The edit needs the full folder, since one case removes a file from it. Start and message are
// searched as one string, so the text must belong to the file that is named.
TEST_P(ContentcFileSet, FailsNamingTheFile) {
  ContentFolder folder;
  folder.WriteAll();
  const std::string where = GetParam().edit(folder);
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.messages.find(where + GetParam().message), std::string::npos) << run.messages;
}

INSTANTIATE_TEST_SUITE_P(Files, ContentcFileSet, ::testing::ValuesIn(FileSetCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The run is strict and the issue complete, so a compiler that took README.md for an article would
// fail here on its file name.
TEST(ContentcFileSet, OtherFilesInTheFolderAreIgnored) {
  ContentFolder folder;
  folder.WriteAll();
  folder.WriteRaw("README.md", "# notes\n");
  const RunResult run = RunContentc(folder, false);
  EXPECT_EQ(run.status, 0) << run.messages;
}

// Exit status 2 stands for a wrong command line and is kept apart from 1, which the tests above
// expect for broken rules.
TEST(ContentcUsage, WrongArgumentsAreRefused) {
  const std::string tool = std::string("'") + CONTENTC_PATH + "'";
  // In order: no arguments, an unknown option before the right number of paths, one path too few
  // and one too many. The leading blank separates the arguments from the quoted tool path.
  for (const std::string args : {"", " --fast a b", " a", " a b c"}) {
    SCOPED_TRACE(args);
    // The arguments are left unquoted so that the shell splits them. system returns a wait status,
    // not the exit code, hence WIFEXITED before WEXITSTATUS.
    const int raw = std::system((tool + args + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
  }
}

}  // namespace
}  // namespace contenttest
