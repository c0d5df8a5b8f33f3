// The English edition's check: each translation is plain UTF-8 paragraphs,
// separated by blank lines, one for each paragraph of the Polish pages.
#include "translation.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "mazovia.h"

namespace contentc {
namespace {

namespace fs = std::filesystem;

// A paragraph whose first line starts with this is marked as a note and left out of the count
// against the Polish.
constexpr std::string_view TranslatorsNote = "[Translator's note:";

// True for a line made wholly of '-' or wholly of '='; a mix such as "-=-" is text. The empty test
// is needed because find_first_not_of also gives npos for an empty string.
bool IsRule(std::string_view text) {
  return !text.empty() && (text.find_first_not_of('-') == std::string_view::npos ||
                           text.find_first_not_of('=') == std::string_view::npos);
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string Count(size_t n) { return std::to_string(n) + (n == 1 ? " paragraph" : " paragraphs"); }

}  // namespace

// Rebuilds paragraphs from slots: a text line in the slot right after the previous text line
// continues its paragraph, and any other slot starts a new one.
std::vector<PolishParagraph> PolishParagraphs(const CompiledArticle& article) {
  std::vector<PolishParagraph> paragraphs;
  for (const CompiledPage& page : article.pages) {
    // Starting at -2 makes the first text line open a paragraph even in slot 0, since -2 + 1
    // matches no unsigned slot. That also ends paragraphs at the page break and keeps back() below
    // from meeting an empty vector.
    int previousTextSlot = -2;
    for (const CompiledLine& line : page.lines) {
      const bool heading = page.number == 1 && line.slot == 0;
      // Skipped lines leave previousTextSlot alone, so they separate paragraphs: with text in
      // slots 3 and 4, a rule in 5 and text in 6, 6 is not 4 + 1 and a new paragraph begins.
      if (line.text.empty() || heading || IsRule(line.text)) continue;
      if (line.slot != previousTextSlot + 1) paragraphs.push_back({page.number, line.slot, line.sourceLine, {}});
      paragraphs.back().lines.push_back(line.text);
      previousTextSlot = line.slot;
    }
  }
  return paragraphs;
}

Translation ReadTranslation(std::string_view source, const std::string& file, std::vector<Diagnostic>& errors) {
  Translation text;
  std::istringstream in{std::string(source)};
  std::string line;
  int lineNo = 0;
  bool inParagraph = false;
  while (std::getline(in, line)) {
    ++lineNo;
    text.lastLine = lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The byte order mark must go before the tests for '#' and "title:", which look at the start
    // of the line.
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (!DecodeUtf8(line).valid) errors.push_back({file, lineNo, "not valid UTF-8"});
    // A comment neither starts nor ends a paragraph.
    if (line.starts_with("#")) continue;
    if (IsBlank(line)) {
      inParagraph = false;
      continue;
    }
    if (!text.titleSeen) {
      // The min keeps substr from throwing on a line shorter than the six characters of "title:".
      const std::string_view rest = std::string_view(line).substr(std::min<size_t>(6, line.size()));
      if (!line.starts_with("title:") || IsBlank(rest)) {
        errors.push_back({file, lineNo, "a translation begins with its 'title:' line"});
      } else {
        // IsBlank has ruled out an empty title, so both searches find a character. For "title:
        // The Maze " from is 2, the last index is 9, and 8 characters are kept.
        const size_t from = rest.find_first_not_of(' ');
        text.title = std::string(rest.substr(from, rest.find_last_not_of(' ') - from + 1));
      }
      // Set after a bad title line too, so the error comes once and later lines are read as
      // paragraphs.
      text.titleSeen = true;
      continue;
    }
    if (!inParagraph) text.paragraphs.push_back({lineNo, line.starts_with(TranslatorsNote), {}});
    text.paragraphs.back().lines.push_back(line);
    inParagraph = true;
  }
  if (!text.titleSeen) errors.push_back({file, 1, "no 'title:' line"});
  return text;
}

void CheckTranslation(const CompiledArticle& article, std::string_view source, const std::string& file,
                      std::vector<Diagnostic>& errors) {
  const Translation english = ReadTranslation(source, file, errors);
  const std::vector<PolishParagraph> polish = PolishParagraphs(article);
  std::vector<int> counted;  // the start lines of the paragraphs that translate one
  for (const Translation::Paragraph& p : english.paragraphs) {
    if (!p.note) counted.push_back(p.line);
  }
  const size_t have = counted.size();
  // Only the counts are compared. With 3 Polish and 5 English paragraphs, counted[3] is the line
  // of the fourth, the first one left over.
  if (have > polish.size()) {
    errors.push_back({file, counted[polish.size()],
                      "paragraph " + std::to_string(polish.size() + 1) +
                          " has no Polish counterpart: " + article.file + " has " +
                          Count(polish.size())});
  } else if (have < polish.size()) {
    const PolishParagraph& missing = polish[have];
    errors.push_back({file, english.lastLine,
                      Count(have) + "; " + article.file + " has " + Count(polish.size()) +
                          " (paragraph " + std::to_string(have + 1) + " starts on page " +
                          std::to_string(missing.page) + ", slot " +
                          std::to_string(missing.slot) + ", line " +
                          std::to_string(missing.sourceLine) + ")"});
  }
}

void CheckTranslations(const CompileResult& result, const fs::path& folder, bool partial,
                       std::vector<Diagnostic>& errors) {
  std::set<std::string> articleNames;
  for (const CompiledArticle& article : result.articles) {
    if (article.file.empty()) continue;
    const std::string name = fs::path(article.file).filename().string();
    // Recorded before the file is opened, so a translation that exists but cannot be opened is not
    // also reported below as matching no article.
    articleNames.insert(name);
    const fs::path path = folder / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (!partial) {
        errors.push_back({path.string(), 0,
                          "no English translation of the article \"" +
                              std::string(article.entry->title) + "\""});
      }
      continue;
    }
    std::ostringstream source;
    source << in.rdbuf();
    CheckTranslation(article, source.str(), path.string(), errors);
  }

  std::error_code ec;
  // If the folder cannot be opened, the loop runs zero times and ec is reported after it, in
  // partial mode too.
  for (const fs::directory_entry& de : fs::directory_iterator(folder, ec)) {
    if (de.path().extension() != ".txt") continue;
    if (!articleNames.contains(de.path().filename().string())) {
      errors.push_back({de.path().string(), 1, "translates no article file of this name"});
    }
  }
  if (ec) errors.push_back({folder.string(), 0, "cannot read the translation folder: " + ec.message()});
}

}  // namespace contentc
