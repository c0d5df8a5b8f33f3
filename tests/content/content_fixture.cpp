// Test helpers for the content compiler: the catalogue as the tests expect it,
// valid article sources built from it, and a way to run contentc on a folder.
#include "content_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "shell/catalogue.h"
#include "shell/content.h"

namespace contenttest {
namespace {

// Makes article sources for the contentc tests and runs the compiler on them. ExpectedCatalogue
// copies the shell's catalogue with slots turned into screen y's, and ValidArticle turns those
// back into slots to write a source that agrees with it. ContentFolder puts sources into a
// temporary folder, and RunContentc starts the compiler on that folder and collects its exit
// status, messages and table. FindPageLine and FindLine find a line within a source by page and
// slot, relying on the two-digit slot number that TwoDigits puts at the start of each content
// line.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Inverts SlotY, which holds only while slots are evenly spaced. With slot 0 at 47 and a step of
// 7, y 61 gives (61 - 47) / 7 = slot 2.
int SlotOf(int y) { return (y - shell::SlotY(0)) / (shell::SlotY(1) - shell::SlotY(0)); }

// For a path without a single quote of its own, this keeps spaces and other special characters
// within one word of the shell command.
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Each line is a slot number and the text between two bars; the closing bar keeps trailing blanks
// visible, as after "GREETS !!!". Some literals are split after a hex escape because a following
// letter such as d would be read as part of it.
std::vector<std::string> GreetingsPage() {
  return {
      "00|" + std::string(57, '=') + "|",
      "01|" + std::string(24, ' ') + "GREETS !!! |",
      "02|" + std::string(57, '=') + "|",
      "03| Pozdrowienia dla wszystkich, kt\xC3\xB3rzy robi\xC4\x85 scen\xC4\x99:|",
      "04|---------------------------------------------------------|",
      "05|   Grupa Pierwsza, Grupa Druga, Grupa Trzecia|",
      "06|   Grupa Czwarta, Grupa Pi\xC4\x85ta|",
      "07|   Grupa Sz\xC3\xB3sta, Grupa Si\xC3\xB3""dma|",
      "08|   Grupa Osiem|",
      "09|---------------------------------------------------------|",
      "10| Osobne uk\xC5\x82ony dla koder\xC3\xB3w:|",
      "11|   Koder Jeden|",
      "12|   Koder Dwa|",
      "13| I dla grafik\xC3\xB3w:|",
      "14|   Grafik Jeden|",
      "15|   Grafik Dwa|",
      "16||",
      "17| Do zobaczenia w nast\xC4\x99pnym numerze!|",
  };
}

}  // namespace

const std::vector<ExpectedArticle>& ExpectedCatalogue() {
  // Built once, on the first call, and kept until the program ends, so references handed out by
  // Expected stay valid.
  static const std::vector<ExpectedArticle> catalogue = [] {
    std::vector<ExpectedArticle> out;
    for (const shell::CatalogueEntry& e : shell::Catalogue()) {
      ExpectedArticle a{e.section, e.entry, std::string(e.title), e.pageCount, e.headingLead,
                        std::string(e.headingText), e.headingTrail, {}};
      // Only the first pageCount elements of the entry's pages are read.
      for (size_t p = 0; p < e.pageCount; ++p) {
        a.pages.push_back({shell::SlotY(e.pages[p].firstSlot), shell::SlotY(e.pages[p].lastSlot)});
      }
      out.push_back(std::move(a));
    }
    return out;
  }();
  return catalogue;
}

const ExpectedArticle& Expected(int section, int entry) {
  for (const ExpectedArticle& a : ExpectedCatalogue()) {
    if (a.section == section && a.entry == entry) return a;
  }
  // An unknown article is a mistake in the test itself, so it throws instead of returning
  // something to check.
  throw std::out_of_range("no such article");
}

std::string ExpectedArticle::FileName() const {
  return std::to_string(section) + "-" + std::to_string(entry) + "-test.txt";
}

std::vector<std::string> ValidArticle(const ExpectedArticle& a) {
  std::vector<std::string> out = {"# A test article built from the catalogue.", "title: " + a.title};
  for (int p = 1; p <= a.pageCount; ++p) {
    out.push_back("page " + std::to_string(p));
    if (a.IsGreetings()) {
      for (const std::string& line : GreetingsPage()) out.push_back(line);
      continue;
    }
    const int first = SlotOf(a.pages[static_cast<size_t>(p - 1)].firstY);
    const int last = SlotOf(a.pages[static_cast<size_t>(p - 1)].lastY);
    for (int slot = first; slot <= last; ++slot) {
      const std::string prefix = TwoDigits(slot) + (a.IndentedSlot(p, slot) ? "@37" : "");
      std::string text;
      bool marked = false;
      // The heading and the rule are chosen first, so neither the special lines nor the paragraph
      // break can replace them.
      if (p == 1 && slot == 0) {
        text = a.Heading();
      } else if (p == 1 && slot == 1 && !a.BodyInSlotOne()) {
        // 55 dashes lie within the 51 to 57 that ArticleShape accepts for a rule.
        text = std::string(55, '-');
      } else if (a.section == 5 && a.entry == 4 && p == 2 && slot == 3) {
        text = " \xC5\x81 jak \xC5\x82\xC3\xB3""dka, tu zostaje luka.";
        marked = true;
      } else if (a.section == 4 && a.entry == 1 && p == 1 && slot == 3) {
        text = " Kowalski & Syn";
        marked = true;
      } else if (a.section == 2 && a.entry == 4 && p == 2 && slot == 2) {
        text = " { komentarz w Pascalu }";
        marked = true;
      } else if (slot == first + 4 && last - first >= 6) {
        // With at least seven slots, the fifth is neither the first nor the last, so the page
        // still begins and ends on lines with text. A page from slot 2 to 17 gets its break at
        // slot 6.
        text = "";  // a paragraph break between body lines
      } else {
        // Slot and page numbers make each such line different, so a misplaced one can be told
        // apart.
        text = " Linia " + std::to_string(slot) + " strony " + std::to_string(p) +
               ": za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 m\xC5\x82ot\xC4\x99, "
               "ko\xC5\x84.";
      }
      // The '!' stands between the prefix and the first bar, as in "03!| Kowalski & Syn|"; an
      // indented line reads "05@37|...|".
      out.push_back(prefix + (marked ? "!" : "") + "|" + text + "|");
    }
  }
  return out;
}

int FindPageLine(const std::vector<std::string>& lines, int page) {
  for (size_t i = 0; i < lines.size(); ++i) {
    // The whole line must match, so looking for page 1 does not stop at "page 10".
    if (lines[i] == "page " + std::to_string(page)) return static_cast<int>(i);
  }
  return -1;
}

int FindLine(const std::vector<std::string>& lines, int page, int slot) {
  const int start = FindPageLine(lines, page);
  if (start < 0) return -1;
  const std::string digits = TwoDigits(slot);
  for (size_t i = static_cast<size_t>(start) + 1; i < lines.size(); ++i) {
    // Slot numbers start over on each page, so the search must end at the next page line or it
    // could return another page's slot.
    if (lines[i].starts_with("page ")) break;
    if (lines[i].starts_with(digits)) return static_cast<int>(i);
  }
  return -1;
}

ContentFolder::ContentFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "contentc-test-XXXXXX").string();
  // mkdtemp creates the folder and writes its final name over the X's in place, so path_ is taken
  // from pattern only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a test folder");
  path_ = pattern;
}

ContentFolder::~ContentFolder() {
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ContentFolder::Write(const std::string& name, const std::vector<std::string>& lines,
                          const std::string& lineEnd) const {
  std::string bytes;
  // The line end follows the last line as well; passing "\r\n" gives a source with Windows line
  // ends.
  for (const std::string& line : lines) bytes += line + lineEnd;
  WriteRaw(name, bytes);
}

void ContentFolder::WriteRaw(const std::string& name, const std::string& bytes) const {
  // Binary mode keeps the bytes exactly as given, and trunc replaces an earlier file of the same
  // name.
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void ContentFolder::WriteAll() const {
  for (const ExpectedArticle& a : ExpectedCatalogue()) Write(a.FileName(), ValidArticle(a));
}

RunResult RunContentc(const ContentFolder& folder, bool partial) {
  // Table and messages go into the source folder itself, so they are removed together with it.
  const std::filesystem::path table = folder.Path() / "table.cpp";
  const std::filesystem::path messages = folder.Path() / "messages.log";
  const std::string command = Quote(CONTENTC_PATH) + (partial ? " --partial " : " ") +
                              Quote(folder.Path()) + " " + Quote(table) + " 2> " + Quote(messages);
  const int raw = std::system(command.c_str());
  RunResult result{};
  // std::system returns a wait status, not the exit code. A run that did not exit normally becomes
  // -1, which no exit code from 0 to 255 can equal.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream log(messages);
  std::ostringstream text;
  text << log.rdbuf();
  result.messages = text.str();
  result.tableWritten = std::filesystem::exists(table);
  // Without a table file, result.table stays empty.
  if (result.tableWritten) {
    std::ifstream in(table, std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    result.table = source.str();
  }
  return result;
}

}  // namespace contenttest
