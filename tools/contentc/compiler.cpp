// The content compiler: reads the article sources of a content folder, checks
// every rule of the page layout and writes the article table as C++ source.
#include "compiler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "mazovia.h"
#include "text/mag_letters.h"

namespace contentc {
namespace {

namespace fs = std::filesystem;

// A Mazovia byte, not a Unicode value, because the allowances are matched against converted text.
constexpr uint8_t CapitalL = 0x9C;  // Ł

// The few characters the font cannot draw that the issue holds on purpose, each
// exactly once and only where given; entry 0 means any entry of the section.
struct Allowance {
  // Compared with what MazoviaCode returns for a character.
  uint8_t code;
  int section;
  int entry;
  // Goes into the messages as it stands, as in "the issue holds it once, in section 4, and nowhere
  // else", so it must read well in mid-sentence.
  const char* where;
};
// CompileContentLine takes the first entry with a matching code, so a code can have one entry
// here; a second entry for the same code would not be reached by that lookup.
constexpr std::array<Allowance, 4> Allowances = {{
    {CapitalL, 5, 4, "in \"Dowcipy\""},
    {'&', 4, 0, "in section 4"},
    {'{', 2, 4, "in \"Programowanie VGA\""},
    {'}', 2, 4, "in \"Programowanie VGA\""},
}};

// Names a character in messages: 'A' becomes "'A' (U+0041)", while a tab gives just "U+0009",
// since a control character would spoil the printed line.
std::string Quoted(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || c == 0x7F) return buffer;
  return "'" + EncodeUtf8(c) + "' (" + buffer + ")";
}

std::string QuotedCode(uint8_t code) { return "'" + EncodeUtf8(MazoviaToUnicode(code)) + "'"; }

std::string SlotName(int slot) {
  return "slot " + std::to_string(slot) + " (y " + std::to_string(SlotY(slot)) + ")";
}

// An empty text is no rule. Without that test all_of would hold for it, and an empty line would
// pass as a rule of any character.
bool IsRuleOf(std::string_view text, char c) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [c](char t) { return t == c; });
}

bool IsBlankOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char t) { return t == ' '; });
}

// For a text of blanks alone the result is its full size, so a caller can tell "indented" from
// "nothing but blanks" by comparing the two.
size_t LeadingBlanks(std::string_view text) {
  const size_t pos = text.find_first_not_of(' ');
  return pos == std::string_view::npos ? text.size() : pos;
}

struct Occurrence {
  std::string file;
  int line;
};

// Checks the articles of one issue. One object serves all the files, because allowedSeen_ gathers
// the special characters across them: CompileFile runs once per file, and CheckIssueCounts comes
// after the last one. Errors are collected and do not stop the work, so one run reports as much as
// it can.
class Compiler {
 public:
  explicit Compiler(std::vector<Diagnostic>& errors) : errors_(errors) {}

  void Error(const std::string& file, int line, std::string message) {
    errors_.push_back({file, line, std::move(message)});
  }

  // The article comes in with its entry set and no pages, and CompileFile fills the pages in.
  void CompileFile(const std::string& file, const std::string& source, CompiledArticle& article);
  void CheckIssueCounts(const std::vector<CompiledArticle>& articles);

 private:
  void CompileContentLine(const std::string& file, int lineNo, std::string_view line,
                          const CatalogueEntry& entry, CompiledPage* page, int& lastSlot);
  void CheckPage(const std::string& file, const CatalogueEntry& entry, const CompiledPage& page);
  void CheckGreetings(const std::string& file, const CompiledPage& page);

  // Belongs to the caller and must outlive the compiler.
  std::vector<Diagnostic>& errors_;
  // Keyed by Mazovia code. Holds the places where an allowed character stood where it may, which
  // is what both the "second" and the "missing" messages rest on.
  std::map<uint8_t, std::vector<Occurrence>> allowedSeen_;
};

// Goes through the source line by line, telling title, page and content lines apart by how they
// begin. Pages and their lines are gathered first; the rules for a whole page are checked at the
// end, when the page is complete.
void Compiler::CompileFile(const std::string& file, const std::string& source,
                           CompiledArticle& article) {
  const CatalogueEntry& entry = *article.entry;
  bool titleSeen = false;
  int expectedPage = 1;
  CompiledPage* page = nullptr;  // null before the first page and inside a page out of range
  // Set by a malformed page line too, so that the content below it is not also reported as
  // standing before page 1.
  bool inPages = false;
  // -1 lets slot 0 be the first slot of a page, as each slot must be greater than the last.
  int lastSlot = -1;
  int lineNo = 0;
  // Starts at 1 so that a wrong page count in an empty file still points at a real line.
  int lastLineNo = 1;

  // A byte-order mark that some editors put first is no part of the text.
  std::istringstream in(source.starts_with("\xEF\xBB\xBF") ? source.substr(3) : source);
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    lastLineNo = lineNo;
    std::string_view line = raw;
    // The files are read in binary, so lines ending in CR LF still carry the CR here; left in
    // place, it would hide the closing '|'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    if (line.starts_with("title:")) {
      std::string_view title = line.substr(6);
      const size_t first = title.find_first_not_of(' ');
      title = first == std::string_view::npos ? std::string_view() : title.substr(first);
      while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
      if (titleSeen) {
        Error(file, lineNo, "a second 'title:' line");
      } else if (inPages) {
        Error(file, lineNo, "'title:' must come before 'page 1'");
      }
      if (title != entry.title) {
        Error(file, lineNo,
              "title \"" + std::string(title) + "\" is not the catalogue's \"" +
                  std::string(entry.title) + "\"");
      }
      titleSeen = true;
      continue;
    }

    if (line.starts_with("page")) {
      std::string_view number = line.substr(4);
      // `number` still has its leading blank, so a size of 2 or 3 means one or two digits: " 7"
      // and " 12" pass, " 123" does not. This also keeps std::stoi below within range. "page 0"
      // gets through here and is turned down by the range check.
      const bool wellFormed = number.size() >= 2 && number.front() == ' ' && number.size() <= 3 &&
                              std::all_of(number.begin() + 1, number.end(),
                                          [](char c) { return c >= '0' && c <= '9'; });
      if (!wellFormed) {
        Error(file, lineNo, "a page line is 'page N' with N from 1 to " +
                                std::to_string(entry.pageCount));
        // With no page to go to, the lines that follow are still checked but not kept.
        page = nullptr;
        inPages = true;
        continue;
      }
      const int n = std::stoi(std::string(number.substr(1)));
      if (n != expectedPage) {
        Error(file, lineNo, "page " + std::to_string(n) + " out of order: page " +
                                std::to_string(expectedPage) + " comes next");
      }
      if (n < 1 || n > entry.pageCount) {
        Error(file, lineNo, "page " + std::to_string(n) + " beyond the article's " +
                                std::to_string(entry.pageCount) + " pages");
        page = nullptr;
      } else if (std::any_of(article.pages.begin(), article.pages.end(),
                             [n](const CompiledPage& p) { return p.number == n; })) {
        Error(file, lineNo, "page " + std::to_string(n) + " given twice");
        page = nullptr;
      } else {
        article.pages.push_back({n, lineNo, {}});
        // Taken anew after each push_back, which may move the vector's elements and leave an older
        // pointer dangling.
        page = &article.pages.back();
      }
      // Moves on past a gap, so one skipped page gives one order error. After pages 1 and 3, page
      // 4 is expected; a late page 2 is reported, yet 4 remains the next one.
      expectedPage = std::max(expectedPage, n + 1);
      inPages = true;
      lastSlot = -1;
      continue;
    }

    // Two digits are enough to choose this branch. CompileContentLine relies on them and judges
    // the rest of the line itself.
    if (line.size() >= 2 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9') {
      if (!inPages) {
        Error(file, lineNo, "a content line before 'page 1'");
        continue;
      }
      CompileContentLine(file, lineNo, line, entry, page, lastSlot);
      continue;
    }

    Error(file, lineNo, "not a comment, 'title:', 'page N' or content line 'NN|text|'");
  }

  if (!titleSeen) Error(file, 1, "no 'title:' line");
  // Pages that came out of order were reported but kept, so they are put in order here. `page` may
  // point at another page afterwards and must not be used again.
  std::sort(article.pages.begin(), article.pages.end(),
            [](const CompiledPage& a, const CompiledPage& b) { return a.number < b.number; });
  if (static_cast<int>(article.pages.size()) != entry.pageCount) {
    Error(file, lastLineNo,
          "the article has " + std::to_string(article.pages.size()) +
              (article.pages.size() == 1 ? " page" : " pages") + "; the catalogue gives " +
              std::to_string(entry.pageCount));
  }
  // The pages kept have numbers from 1 to the entry's page count, which CheckPage needs for its
  // index into the catalogue's spans.
  for (const CompiledPage& p : article.pages) CheckPage(file, entry, p);
}

// Parses NN[@37][!]|text| from left to right with `pos`. For "03@37!|text|" the slot is 3, `pos`
// goes from 2 to 5 past "@37" and to 6 past '!', and the text is the 12 - 6 - 2 = 4 bytes between
// the bars. A line of the wrong form ends the work at once; after other errors the checks go on.
// `page` may be null.
void Compiler::CompileContentLine(const std::string& file, int lineNo, std::string_view line,
                                  const CatalogueEntry& entry, CompiledPage* page, int& lastSlot) {
  const int slot = (line[0] - '0') * 10 + (line[1] - '0');
  size_t pos = 2;
  int16_t x = DefaultX;
  if (pos < line.size() && line[pos] == '@') {
    const size_t end = line.find_first_not_of("0123456789", pos + 1);
    const std::string_view value = line.substr(pos + 1, end == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : end - pos - 1);
    // Compared as text, so "@037" is refused as well. The line then goes on with the default x,
    // and its other errors still come out.
    if (value != "37") {
      Error(file, lineNo, "only '@37' may move a line's x (the default is 39)");
    } else {
      x = IndentedX;
    }
    pos = end == std::string_view::npos ? line.size() : end;
  }
  bool marked = false;
  if (pos < line.size() && line[pos] == '!') {
    marked = true;
    ++pos;
  }
  // The size test asks for two separate bars: in "05|" the one bar would otherwise count as both
  // the opening and the closing one. "05||" is the shortest form and gives an empty text.
  if (pos >= line.size() || line[pos] != '|' || line.size() < pos + 2 || line.back() != '|') {
    Error(file, lineNo, "a content line is NN[@37][!]|text| with the closing '|' last");
    return;
  }
  const std::string_view utf8 = line.substr(pos + 1, line.size() - pos - 2);

  // False when the slot is bad. The line is then not stored and lastSlot stays as it was: after
  // slots 05, 03, 06 the 03 is reported and the 06 still follows 05.
  bool usable = true;
  if (slot > MaxSlot) {
    Error(file, lineNo, "slot " + std::to_string(slot) + " is out of range 00 to 17");
    usable = false;
  } else if (slot <= lastSlot) {
    Error(file, lineNo, "slot " + std::to_string(slot) + " does not follow slot " +
                            std::to_string(lastSlot) + ": slots increase within a page");
    usable = false;
  }

  // Text to Mazovia bytes; a character that cannot be converted stands as '?'
  // so that the checks below still see the line's shape.
  std::string text;
  const DecodedText decoded = DecodeUtf8(utf8);
  if (!decoded.valid) {
    Error(file, lineNo, "the text is not valid UTF-8");
    text.assign(utf8.size(), '?');
  }
  bool undrawable = false;
  for (char32_t c : decoded.chars) {
    // The closing bar was cut off above, so a bar found here stands inside the text.
    if (c == U'|') {
      Error(file, lineNo, "'|' cannot stand in text: it closes the line");
      text += '?';
      continue;
    }
    if (c == U'^') {
      // The text writer draws every "^" as the menus' bullet box, never as a caret.
      Error(file, lineNo, "'^' draws as a bullet box, not a caret: reword the line");
      text += '?';
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      Error(file, lineNo, "control character " + Quoted(c) + (c == U'\t' ? ": use blanks" : ""));
      text += '?';
      continue;
    }
    const std::optional<uint8_t> code = MazoviaCode(c);
    if (!code) {
      Error(file, lineNo, "character " + Quoted(c) + " has no Mazovia code");
      text += '?';
      continue;
    }
    // Undrawable characters go into the text too, so length and positions are measured on the line
    // as it will be stored.
    text += static_cast<char>(*code);
    if (IsDrawable(*code)) continue;

    // Set before the allowance is looked up, so a forbidden character does not also bring the
    // complaint that the '!' mark is needless.
    undrawable = true;
    const auto allowance = std::find_if(Allowances.begin(), Allowances.end(),
                                        [&](const Allowance& a) { return a.code == *code; });
    const bool allowedHere = allowance != Allowances.end() && allowance->section == entry.section &&
                             (allowance->entry == 0 || allowance->entry == entry.entry);
    if (!allowedHere) {
      if (allowance != Allowances.end()) {
        Error(file, lineNo, "the font cannot draw " + Quoted(c) + "; the issue holds it once, " +
                                allowance->where + ", and nowhere else");
      } else {
        Error(file, lineNo, "the font cannot draw " + Quoted(c) + " and the issue holds none");
      }
      // A character in the wrong place is not entered in allowedSeen_, so it cannot stand in for
      // the one the issue must hold.
      continue;
    }
    if (!marked) {
      Error(file, lineNo, "the font cannot draw " + Quoted(c) +
                              "; mark the line 'NN!|' if the gap is meant");
    }
    std::vector<Occurrence>& seen = allowedSeen_[*code];
    if (!seen.empty()) {
      Error(file, lineNo, "a second " + Quoted(c) + ": the issue holds exactly one (the first at " +
                              seen.front().file + ":" + std::to_string(seen.front().line) + ")");
    }
    // Entered even when the '!' was missing or it is a second one. CheckIssueCounts then does not
    // call it missing on top of that.
    seen.push_back({file, lineNo});
  }
  if (marked && !undrawable) {
    Error(file, lineNo, "the line is marked '!' but the font draws all of it");
  }

  if (IsBlankOnly(text)) {
    Error(file, lineNo, "the line holds only blanks; write NN|| for an empty line");
  }
  // Counts Mazovia bytes, one for each character: "Łą" is 2 here, though it takes 4 bytes in the
  // UTF-8 source.
  if (text.size() > MaxLineBytes) {
    Error(file, lineNo, "the line is " + std::to_string(text.size()) + " bytes long; at most " +
                            std::to_string(MaxLineBytes));
  }
  // The x at which the next character starts. If three characters from x 39 each advance 8, the
  // fourth starts at 63. The limit applies to where a character starts, not where it ends, and
  // blanks may lie beyond it. The first character too far right ends the check, so a long line
  // gives one error.
  int pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed the Mazovia letters from 0x80 up would give a
    // negative index into the advance table.
    const auto code = static_cast<uint8_t>(text[i]);
    if (code != ' ' && pen > PenLimit) {
      Error(file, lineNo, "character " + std::to_string(i + 1) + " (" + QuotedCode(code) +
                              ") starts at x " + std::to_string(pen) + ", right of " +
                              std::to_string(PenLimit));
      break;
    }
    pen += text::kMagAdvance[code];
  }

  if (!usable) return;
  lastSlot = slot;
  if (page != nullptr) page->lines.push_back({x, static_cast<uint8_t>(slot), std::move(text), lineNo});
}

// Checks a finished page against its catalogue entry: first and last drawn slot, the x of each
// drawn line and, on page 1, the heading and what comes below it.
void Compiler::CheckPage(const std::string& file, const CatalogueEntry& entry,
                         const CompiledPage& page) {
  const PageSpan span = entry.pages[static_cast<size_t>(page.number - 1)];
  // Lines were stored with rising slots, so the front and back of this list are the topmost and
  // lowest drawn lines. Lines written NN|| do not count for the span.
  std::vector<const CompiledLine*> drawn;
  for (const CompiledLine& l : page.lines) {
    if (!l.text.empty()) drawn.push_back(&l);
  }
  // Finds empty lines as well; nullptr means that the slot was not written at all.
  const auto at = [&](int slot) -> const CompiledLine* {
    for (const CompiledLine& l : page.lines) {
      if (l.slot == slot) return &l;
    }
    return nullptr;
  };
  const std::string pageName = "page " + std::to_string(page.number);

  if (drawn.empty()) {
    Error(file, page.sourceLine, pageName + " is empty; the catalogue gives lines from " +
                                     SlotName(span.firstSlot) + " to " + SlotName(span.lastSlot));
  } else {
    if (drawn.front()->slot != span.firstSlot) {
      Error(file, drawn.front()->sourceLine,
            "the first line of " + pageName + " is in " + SlotName(drawn.front()->slot) +
                "; the catalogue gives " + SlotName(span.firstSlot));
    }
    if (drawn.back()->slot != span.lastSlot) {
      Error(file, drawn.back()->sourceLine,
            "the last line of " + pageName + " is in " + SlotName(drawn.back()->slot) +
                "; the catalogue gives " + SlotName(span.lastSlot));
    }
  }

  // Bit 0 stands for page 1. A mask of 24 (binary 11000) marks pages 4 and 5: for page 4, 24 >> 3
  // is 3, whose lowest bit is set; for page 3, 24 >> 2 is 6, whose lowest bit is not.
  const bool indented = ((entry.indentedPages >> (page.number - 1)) & 1) != 0;
  for (const CompiledLine& l : page.lines) {
    if (l.text.empty()) continue;  // an empty line draws nothing, so its x does not matter
    const int16_t wanted = indented && l.slot >= FirstIndentedSlot ? IndentedX : DefaultX;
    if (l.x != wanted) {
      Error(file, l.sourceLine,
            wanted == IndentedX
                ? "this line starts at x 37: write it as NN@37|...| (slots 3 to 17 of this page)"
                : "this line starts at x 39; '@37' belongs only to slots 3 to 17 of pages 4 and 5 "
                  "of \"Sharewarowe rodzynki\"");
    }
  }

  if (page.number != 1) {
    if (const CompiledLine* heading = at(0)) {
      Error(file, heading->sourceLine, "slot 0 holds the heading and is used only on page 1");
    }
    return;
  }

  // Compared byte for byte with the converted line, so the blanks at the end count too. A lead of
  // 2, the text "AB" and a trail of 1 require "  AB ".
  const std::string heading = std::string(entry.headingLead, ' ') + std::string(entry.headingText) +
                              std::string(entry.headingTrail, ' ');
  const CompiledLine* headingLine = at(0);
  const std::string headingRule = "the heading in slot 0 is exactly " +
                                  std::to_string(entry.headingLead) + " blanks, \"" +
                                  std::string(entry.headingText) + "\", " +
                                  std::to_string(entry.headingTrail) + " blanks";
  if (headingLine == nullptr) {
    Error(file, page.sourceLine, "page 1 has no heading: " + headingRule);
  } else if (headingLine->text != heading) {
    Error(file, headingLine->sourceLine, headingRule);
  }

  const CompiledLine* second = at(1);
  // When slot 1 is absent there is no line to point at, so the message goes to the "page 1" line.
  const int secondLine = second != nullptr ? second->sourceLine : page.sourceLine;
  switch (entry.shape) {
    case FirstPageShape::BodyBelowHeading:
      // A row of hyphens in slot 1 is refused here, as it belongs to the shape with a rule.
      if (second == nullptr || second->text.empty() || IsRuleOf(second->text, '-')) {
        Error(file, secondLine, "page 1 of this article goes on with body text in slot 1");
      }
      break;
    case FirstPageShape::RuleBelowHeading: {
      if (second == nullptr || !IsRuleOf(second->text, '-') || second->text.size() < 51 ||
          second->text.size() > 57) {
        Error(file, secondLine, "slot 1 of page 1 is a rule of 51 to 57 hyphens and nothing else");
      }
      const CompiledLine* body = at(2);
      if (body == nullptr || body->text.empty()) {
        Error(file, body != nullptr ? body->sourceLine : secondLine,
              "the body of page 1 begins in slot 2, below the rule");
      }
      break;
    }
    case FirstPageShape::Greetings:
      CheckGreetings(file, page);
      break;
  }
}

// Checks page 1 of the greetings slot by slot against a fixed plan. The helpers look slots up by
// number, and each broken rule is reported at its own line, or at the page line when the slot was
// not written.
void Compiler::CheckGreetings(const std::string& file, const CompiledPage& page) {
  const auto check = [&](int slot, bool ok, const std::string& rule) {
    if (ok) return;
    int lineNo = page.sourceLine;
    for (const CompiledLine& l : page.lines) {
      if (l.slot == slot) lineNo = l.sourceLine;
    }
    Error(file, lineNo, "slot " + std::to_string(slot) + " of \"Greety\" holds " + rule);
  };
  // A slot left out and one written NN|| both read as empty, so either form satisfies slot 16 and
  // neither satisfies the slots that need text.
  const auto text = [&](int slot) -> std::string_view {
    for (const CompiledLine& l : page.lines) {
      if (l.slot == slot) return l.text;
    }
    return {};
  };
  // 24 blanks and 11 more bytes, 35 in all; the last blank is part of the comparison.
  const std::string banner = std::string(24, ' ') + "GREETS !!! ";
  const std::string frame(57, '=');
  const auto introduction = [&](int slot) {
    const std::string_view t = text(slot);
    return !t.empty() && !IsRuleOf(t, '-') && !IsRuleOf(t, '=');
  };
  const auto indentedNames = [&](int slot) {
    const std::string_view t = text(slot);
    // "  AB" passes with 2 blanks out of 4 bytes. A line of blanks alone fails the second test, as
    // all of its bytes are leading ones.
    return LeadingBlanks(t) >= 2 && LeadingBlanks(t) < t.size();
  };

  check(1, text(1) == banner, "24 blanks, \"GREETS !!!\" and 1 blank");
  check(2, text(2) == frame, "the frame of 57 '='");
  check(3, introduction(3), "an introduction line");
  check(4, IsRuleOf(text(4), '-'), "a rule of hyphens");
  for (int slot = 5; slot <= 8; ++slot) {
    check(slot, indentedNames(slot), "a line of names indented by at least two blanks");
  }
  check(9, IsRuleOf(text(9), '-'), "a rule of hyphens");
  for (int slot : {10, 13}) check(slot, introduction(slot), "an introduction line");
  for (int slot : {11, 12, 14, 15}) {
    check(slot, !text(slot).empty(), "one of the two lines after an introduction");
  }
  check(16, text(16).empty(), "nothing: it stays empty");
  check(17, !text(17).empty(), "the closing line");
}

// Reports an allowed character that was not found anywhere. Running it before the last file is
// compiled would report characters still to come.
void Compiler::CheckIssueCounts(const std::vector<CompiledArticle>& articles) {
  for (const Allowance& a : Allowances) {
    if (!allowedSeen_[a.code].empty()) continue;
    // Only a complete set of the articles it may stand in can lack it.
    const CompiledArticle* firstPresent = nullptr;
    bool allPresent = true;
    for (const CompiledArticle& article : articles) {
      if (article.entry->section != a.section || (a.entry != 0 && article.entry->entry != a.entry)) {
        continue;
      }
      if (article.file.empty()) {
        allPresent = false;
      } else if (firstPresent == nullptr) {
        firstPresent = &article;
      }
    }
    if (allPresent && firstPresent != nullptr) {
      Error(firstPresent->file, 1,
            "the issue holds exactly one " + QuotedCode(a.code) + " " + a.where +
                ", on a line marked '!', and it is missing");
    }
  }
}

// A file name <section>-<entry>-<slug>.txt, slug of lower-case letters, digits and hyphens.
std::optional<std::pair<int, int>> ParseFileName(const std::string& name) {
  if (!name.ends_with(".txt")) return std::nullopt;
  const std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
  const size_t dash1 = stem.find('-');
  if (dash1 == std::string_view::npos) return std::nullopt;
  // The second dash ends the entry number, and later dashes belong to the slug: "5-4-a-b.txt"
  // gives 5, 4 and "a-b".
  const size_t dash2 = stem.find('-', dash1 + 1);
  if (dash2 == std::string_view::npos) return std::nullopt;
  const std::string_view s = stem.substr(0, dash1);
  const std::string_view e = stem.substr(dash1 + 1, dash2 - dash1 - 1);
  const std::string_view slug = stem.substr(dash2 + 1);
  // At most two digits, which keeps std::stoi in range. Leading zeros are accepted, so "5-4-a.txt"
  // and "05-4-b.txt" name the same article; CompileSources reports the second.
  const auto digits = [](std::string_view v) {
    return !v.empty() && v.size() <= 2 &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const bool slugOk = !slug.empty() && std::all_of(slug.begin(), slug.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
  if (!digits(s) || !digits(e) || !slugOk) return std::nullopt;
  return std::make_pair(std::stoi(std::string(s)), std::stoi(std::string(e)));
}

// Writes the length out beside the literal, counted in bytes before escaping, so that the view
// does not depend on finding a terminating zero. The byte 0x9C followed by '5' comes out as \2345,
// which C++ reads as octal 234 and then the digit 5.
void AppendEscaped(std::ostringstream& out, std::string_view bytes) {
  out << "std::string_view(\"";
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x20 && b <= 0x7E && ch != '"' && ch != '\\') {
      out << ch;
    } else {
      // Three octal digits always end the escape, whatever follows.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(b));
      out << buffer;
    }
  }
  out << "\", " << bytes.size() << ")";
}

}  // namespace

std::string FormatDiagnostic(const Diagnostic& d) {
  if (d.line <= 0) return d.file + ": " + d.message;
  return d.file + ":" + std::to_string(d.line) + ": " + d.message;
}

// Compiles sources already in memory; the folder only serves to build names for messages. With
// `partial` set, articles without a file are not errors.
CompileResult CompileSources(const std::vector<Source>& sources, const fs::path& folder,
                             bool partial) {
  CompileResult result;
  Compiler compiler(result.errors);
  // One article for each catalogue entry, in catalogue order, whether or not a source turns up. An
  // empty `file` means that none was taken in. The entry pointers lead into the catalogue itself,
  // which EmitArticleTable needs to work out indexes.
  for (const CatalogueEntry& entry : Catalogue()) result.articles.push_back({&entry, {}, {}});

  for (const Source& source : sources) {
    const std::string& file = source.file;
    const std::optional<std::pair<int, int>> id = ParseFileName(fs::path(file).filename().string());
    if (!id) {
      compiler.Error(file, 1, "an article file is named <section>-<entry>-<slug>.txt");
      continue;
    }
    const auto article = std::find_if(
        result.articles.begin(), result.articles.end(), [&](const CompiledArticle& a) {
          return a.entry->section == id->first && a.entry->entry == id->second;
        });
    if (article == result.articles.end()) {
      compiler.Error(file, 1, "the catalogue has no article " + std::to_string(id->first) + "-" +
                                  std::to_string(id->second));
      continue;
    }
    if (!article->file.empty()) {
      compiler.Error(file, 1, "a second file for article " + std::to_string(id->first) + "-" +
                                  std::to_string(id->second) + " (the first is " + article->file +
                                  ")");
      continue;
    }
    if (!source.text) {
      compiler.Error(file, 1, "cannot read the file");
      continue;
    }
    // Set after the text is known to be readable, so an article whose file could not be read
    // counts as absent in the checks that follow.
    article->file = file;
    compiler.CompileFile(file, *source.text, *article);
  }

  for (const CompiledArticle& article : result.articles) {
    if (!article.file.empty() || partial) continue;
    compiler.Error((folder / (std::to_string(article.entry->section) + "-" +
                              std::to_string(article.entry->entry) + "-*.txt"))
                       .string(),
                   0, "no file for the article \"" + std::string(article.entry->title) + "\"");
  }
  compiler.CheckIssueCounts(result.articles);

  // Stable, so several errors on one line stay in the order in which the checks found them.
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.file != b.file ? a.file < b.file : a.line < b.line;
                   });
  return result;
}

CompileResult CompileContent(const fs::path& folder, bool partial) {
  std::error_code ec;
  std::vector<fs::path> files;
  // Looks at the folder itself and not at folders inside it.
  for (const fs::directory_entry& de : fs::directory_iterator(folder, ec)) {
    if (de.path().extension() == ".txt") files.push_back(de.path());
  }
  if (ec) {
    // The catalogue's articles, none of them compiled.
    CompileResult result = CompileSources({}, folder, true);
    // Because the call above was partial and had no sources, this is the one error reported,
    // rather than one more for each article.
    result.errors.push_back({folder.string(), 0, "cannot read the content folder: " + ec.message()});
    return result;
  }
  // A directory is listed in no fixed order. Sorting makes the result repeatable, including which
  // of two files for one article counts as the first.
  std::sort(files.begin(), files.end());

  std::vector<Source> sources;
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves `in` failed and becomes nullopt, which CompileSources
    // reports; an empty file is still a text, of length 0.
    sources.push_back({path.string(), in ? std::optional<std::string>(text.str()) : std::nullopt});
  }
  return CompileSources(sources, folder, partial);
}

// Writes the tables from the bottom up, lines, then pages, then articles, then sections, because
// each array names the ones before it and C++ wants those declared first.
std::string EmitArticleTable(const CompileResult& result) {
  std::ostringstream out;
  out << "// The issue's articles as constant data, generated by contentc from the content "
         "folder.\n"
         "#include \"shell/catalogue.h\"\n"
         "#include \"shell/content.h\"\n\n"
         "namespace shell {\nnamespace {\n\n";

  for (const CompiledArticle& article : result.articles) {
    const CatalogueEntry& e = *article.entry;
    const std::string id = std::to_string(e.section) + "_" + std::to_string(e.entry);
    for (const CompiledPage& page : article.pages) {
      const bool drawsSomething = std::any_of(page.lines.begin(), page.lines.end(),
                                              [](const CompiledLine& l) { return !l.text.empty(); });
      // C++ has no arrays of zero length, so a page that draws nothing gets no Lines array. The
      // Pages loop below makes the same test and writes an empty span; the two must agree, or the
      // output would name an array that does not exist.
      if (!drawsSomething) continue;
      out << "constexpr PageLine Lines" << id << "_" << page.number << "[] = {\n";
      // Empty lines draw nothing and stay out of the table.
      for (const CompiledLine& l : page.lines) {
        if (l.text.empty()) continue;
        // The slot is a uint8_t, which a stream would write as a character; the cast makes it a
        // number.
        out << "    {" << l.x << ", " << static_cast<int>(l.slot) << ", ";
        AppendEscaped(out, l.text);
        out << "},\n";
      }
      out << "};\n";
    }
    out << "constexpr ArticlePage Pages" << id << "[] = {\n";
    // Runs over the catalogue's page numbers rather than the pages found, so the array has
    // pageCount elements even when a page or the whole file is absent. The label of the second
    // page of five is "2 / 5".
    for (int number = 1; number <= e.pageCount; ++number) {
      const std::string label = std::to_string(number) + " / " + std::to_string(e.pageCount);
      const auto page = std::find_if(article.pages.begin(), article.pages.end(),
                                     [&](const CompiledPage& p) { return p.number == number; });
      const bool drawsSomething =
          page != article.pages.end() &&
          std::any_of(page->lines.begin(), page->lines.end(),
                      [](const CompiledLine& l) { return !l.text.empty(); });
      out << "    {";
      AppendEscaped(out, label);
      if (drawsSomething) {
        out << ", std::span<const PageLine>(Lines" << id << "_" << number << ")},\n";
      } else {
        out << ", std::span<const PageLine>()},\n";
      }
    }
    out << "};\n\n";
  }

  for (int section = 1; section <= SectionCount; ++section) {
    out << "constexpr Article Articles" << section << "[] = {\n";
    for (const CompiledArticle& article : result.articles) {
      // Must stay a reference: the index below is the distance of this entry from the start of the
      // catalogue, and a copy would have an unrelated address.
      const CatalogueEntry& e = *article.entry;
      if (e.section != section) continue;
      // Title and page count are the catalogue's own, not copies of them.
      const auto index = static_cast<size_t>(&e - Catalogue().data());
      out << "    {kCatalogue[" << index << "].title, kCatalogue[" << index
          << "].pageCount, std::span<const ArticlePage>(Pages" << static_cast<int>(e.section) << "_"
          << static_cast<int>(e.entry) << ")},\n";
    }
    out << "};\n";
  }

  // The empty section put first takes index 0, so that section 5 is found at index 5 without
  // subtracting one.
  out << "\n}  // namespace\n\n"
         "constinit const std::array<Section, 7> ArticleTable = {{\n"
         "    {std::span<const Article>()},\n";
  for (int section = 1; section <= SectionCount; ++section) {
    out << "    {std::span<const Article>(Articles" << section << ")},\n";
  }
  out << "}};\n\n}  // namespace shell\n";
  return out.str();
}

}  // namespace contentc
