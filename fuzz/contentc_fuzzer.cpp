// libFuzzer target: the content compiler's article sources and English
// translations, read from memory. The input is records parted by NUL bytes,
// each a selector byte and a text: the selector's low bits pick the article
// (or a file name that is none), its high bit makes the text a translation.
// After each input: every fault names a file given and a line of it, the faults
// are sorted; what compiled has pages in range and in order, slots rising, and
// lines that are the source's own text; a clean compile gives a table; and
// every translation read holds its paragraphs exactly as its lines part them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"
#include "mazovia.h"
#include "text_lines.h"
#include "translation.h"

namespace {

using contentc::Catalogue;
using contentc::CompiledArticle;
using contentc::CompiledLine;
using contentc::CompiledPage;
using contentc::CompileResult;
using contentc::Diagnostic;
using contentc::Source;
using contentc::Translation;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "vorna fuzz: contentc: %s\n", what.c_str());
  std::abort();
}

const std::string kFolder = "content";

// The name a selector picks: section and entry from its bits 4 to 6 and 0 to
// 3, so that most name no article; section 7 gives a name without a slug.
std::string FileName(uint8_t selector) {
  const unsigned section = (selector >> 4) & 7u, entry = selector & 15u;
  const std::string name = std::to_string(section) + "-" + std::to_string(entry);
  return kFolder + "/" + name + (section == 7 ? ".txt" : "-fuzz.txt");
}

using fuzz::Lines;

// Well-formed UTF-8 by the table of Unicode's chapter 3: no overlong form, no
// surrogate, nothing past U+10FFFF.
bool WellFormed(std::string_view s) {
  size_t i = 0;
  const auto in = [&](size_t k, uint8_t lo, uint8_t hi) {
    if (i + k >= s.size()) return false;
    const auto b = static_cast<uint8_t>(s[i + k]);
    return b >= lo && b <= hi;
  };
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n = 0;
    if (b <= 0x7F) {
      n = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = in(1, 0x80, 0xBF) ? 2 : 0;
    } else if (b == 0xE0) {
      n = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    } else if (b == 0xED) {
      n = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    } else if (b == 0xF0) {
      n = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    } else if (b >= 0xF1 && b <= 0xF3) {
      n = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    } else if (b == 0xF4) {
      n = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    }
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Every fault names a file given (or, on line 0, the folder's pattern of a
// missing one) and a line it has; the message is one line.
void CheckFaults(const std::vector<Diagnostic>& errors,
                 const std::map<std::string, size_t>& lineCounts) {
  for (const Diagnostic& d : errors) {
    if (d.message.empty() || d.message.find('\n') != std::string::npos) {
      Fail("a fault that is not one line: " + contentc::FormatDiagnostic(d));
    }
    const auto file = lineCounts.find(d.file);
    if (file == lineCounts.end()) {
      if (d.line != 0 || !d.file.starts_with(kFolder + "/")) {
        Fail("a fault in a file not given: " + contentc::FormatDiagnostic(d));
      }
      continue;
    }
    // An empty file's missing title is on its line 1.
    const size_t last = std::max<size_t>(file->second, 1);
    if (d.line < 0 || static_cast<size_t>(d.line) > last) {
      Fail("a fault past the file's " + std::to_string(file->second) +
           " lines: " + contentc::FormatDiagnostic(d));
    }
  }
}

// The text of a content line between its bars, as the source has it.
std::string_view BarText(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos || line.size() < bar + 2)
    Fail("a line compiled from no content line");
  return line.substr(bar + 1, line.size() - bar - 2);
}

void CheckCompiled(const CompileResult& result, const std::vector<Source>& sources) {
  std::map<std::string, std::vector<std::string_view>> lines;
  std::map<std::string, size_t> lineCounts;
  for (const Source& s : sources) {
    // A byte-order mark is no part of the first line.
    std::string_view text = *s.text;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (!lines.contains(s.file)) lines[s.file] = Lines(text);
    lineCounts[s.file] = std::max(lineCounts[s.file], Lines(text).size());
  }
  CheckFaults(result.errors, lineCounts);
  for (size_t i = 1; i < result.errors.size(); ++i) {
    const Diagnostic &a = result.errors[i - 1], &b = result.errors[i];
    if (b.file < a.file || (b.file == a.file && b.line < a.line)) Fail("the faults are not sorted");
  }

  const auto catalogue = Catalogue();
  if (result.articles.size() != catalogue.size()) Fail("not one article for each of the catalogue");
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const CompiledArticle& article = result.articles[i];
    if (article.entry != &catalogue[i]) Fail("the articles are not in catalogue order");
    if (article.file.empty()) {
      if (!article.pages.empty()) Fail("pages of an article without a file");
      continue;
    }
    const auto source = lines.find(article.file);
    if (source == lines.end()) Fail("an article compiled from " + article.file + ", not given");
    bool clean = true;
    for (const Diagnostic& d : result.errors) clean = clean && d.file != article.file;
    if (clean && static_cast<int>(article.pages.size()) != article.entry->pageCount) {
      Fail("a clean article with " + std::to_string(article.pages.size()) + " pages");
    }
    int lastPage = 0;
    for (const CompiledPage& page : article.pages) {
      if (page.number <= lastPage || page.number > article.entry->pageCount) {
        Fail("page " + std::to_string(page.number) + " after page " + std::to_string(lastPage));
      }
      lastPage = page.number;
      int lastSlot = -1, lastLine = page.sourceLine;
      for (const CompiledLine& l : page.lines) {
        if (l.slot > contentc::MaxSlot || static_cast<int>(l.slot) <= lastSlot)
          Fail("slots that do not rise");
        if (l.sourceLine <= lastLine || static_cast<size_t>(l.sourceLine) > source->second.size()) {
          Fail("a line out of its page's order");
        }
        lastSlot = l.slot;
        lastLine = l.sourceLine;
        if (l.x != contentc::DefaultX && l.x != contentc::IndentedX)
          Fail("a line at x " + std::to_string(l.x));
        const std::string_view from = source->second[static_cast<size_t>(l.sourceLine - 1)];
        if (from.size() < 2 || (from[0] - '0') * 10 + (from[1] - '0') != l.slot) {
          Fail("a line in a slot its source line does not give");
        }
        if (!clean) continue;
        // Clean, the Mazovia bytes say exactly what the source's UTF-8 does.
        std::string utf8;
        for (char b : l.text)
          utf8 += contentc::EncodeUtf8(contentc::MazoviaToUnicode(static_cast<uint8_t>(b)));
        if (utf8 != BarText(from)) {
          Fail(article.file + ":" + std::to_string(l.sourceLine) +
               ": the text is not the source's");
        }
        if (l.text.size() > contentc::MaxLineBytes) Fail("a clean line too long");
      }
    }
  }
  if (result.errors.empty()) (void)contentc::EmitArticleTable(result);
}

// The translation reader against its rules, line by line.
void CheckReading(std::string_view source, const std::string& file) {
  std::vector<Diagnostic> errors;
  const Translation got = contentc::ReadTranslation(source, file, errors);
  const std::vector<std::string_view> lines = Lines(source);
  CheckFaults(errors, {{file, lines.size()}});
  if (got.lastLine != static_cast<int>(lines.size())) Fail("the translation's last line is wrong");

  bool titleSeen = false, inParagraph = false, titleFault = false;
  std::string title;
  std::vector<Translation::Paragraph> want;
  std::vector<int> badText;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i + 1);
    std::string line(lines[i]);
    if (line.ends_with('\r')) line.pop_back();
    if (i == 0 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (!WellFormed(line)) badText.push_back(lineNo);
    if (line.starts_with('#')) continue;
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      inParagraph = false;
      continue;
    }
    if (!titleSeen) {
      titleSeen = true;
      const size_t from = line.find_first_not_of(' ', 6);
      if (!line.starts_with("title:") || line.find_first_not_of(" \t\r", 6) == std::string::npos) {
        titleFault = true;
      } else {
        title = line.substr(from, line.find_last_not_of(' ') + 1 - from);
      }
      continue;
    }
    if (!inParagraph) want.push_back({lineNo, line.starts_with("[Translator's note:"), {}});
    want.back().lines.push_back(line);
    inParagraph = true;
  }

  if (got.titleSeen != titleSeen) Fail("the title is seen where there is none, or missed");
  if (got.title != title) Fail("the title is '" + got.title + "', not '" + title + "'");
  if (got.paragraphs.size() != want.size()) {
    Fail(std::to_string(got.paragraphs.size()) + " paragraphs, not " + std::to_string(want.size()));
  }
  for (size_t i = 0; i < want.size(); ++i) {
    const Translation::Paragraph &g = got.paragraphs[i], &w = want[i];
    if (g.line != w.line || g.note != w.note || g.lines != w.lines) {
      Fail("paragraph " + std::to_string(i + 1) + " is not the one its lines give");
    }
  }
  // Each line that is not UTF-8 is named, and a fault of the title.
  std::vector<int> named;
  for (const Diagnostic& d : errors) {
    if (d.message == "not valid UTF-8") named.push_back(d.line);
  }
  if (named != badText) Fail("the lines named as not UTF-8 are not the ones that are not");
  const size_t faults = badText.size() + (titleFault || !titleSeen ? 1 : 0);
  if (errors.size() != faults)
    Fail(std::to_string(errors.size()) + " faults, not " + std::to_string(faults));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Source> polish, english;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  while (from < input.size()) {
    const size_t end = std::min(input.find('\0', from), input.size());
    if (end > from) {
      const auto selector = static_cast<uint8_t>(input[from]);
      Source s{FileName(selector), std::string(input.substr(from + 1, end - from - 1))};
      ((selector & 0x80u) != 0 ? english : polish).push_back(std::move(s));
    }
    from = end + 1;
  }

  const CompileResult result = contentc::CompileSources(polish, kFolder, true);
  CheckCompiled(result, polish);

  for (const Source& s : english) {
    CheckReading(*s.text, s.file);
    for (const CompiledArticle& article : result.articles) {
      if (article.file != s.file) continue;
      std::vector<Diagnostic> errors;
      contentc::CheckTranslation(article, *s.text, s.file, errors);
      CheckFaults(errors, {{s.file, Lines(*s.text).size()}});
    }
  }
  return 0;
}
