// The text edition's HTML.
#include "text_edition.h"

#include <algorithm>

#include "mazovia.h"
#include "translation.h"

namespace textedition {

namespace {

// The cast to uint8_t matters where char is signed: bytes from 128 up would otherwise turn
// negative before the conversion.
std::string ToUtf8(std::string_view mazovia) {
  std::string out;
  for (char c : mazovia) out += contentc::EncodeUtf8(contentc::MazoviaToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// Strips blanks only, not tabs. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Expects a trimmed line. ParagraphHtml cuts these same two characters off again, so the marker
// and that cut must change together.
bool StartsItem(std::string_view trimmed) { return trimmed.starts_with("* "); }

// A line that stands on its own rather than running on from the one above.
bool StandsAlone(std::string_view line) {
  const std::string_view t = Trim(line);
  size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  // "12. Tekst" is numbered: two digits, then ". ". "3.5" and "1990 rok" are not, and run on from
  // the line above.
  const bool numbered = digits > 0 && t.substr(digits).starts_with(". ");
  // The indent is tested on the untrimmed line, since Trim has removed it from t; a single leading
  // blank does not count.
  return StartsItem(t) || numbered || t.starts_with("- ") || t.starts_with(">>") || line.starts_with("  ");
}

bool IsLowerStart(std::string_view s) {
  if (s.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  return (c >= 'a' && c <= 'z') || c >= 0x80;  // a Polish letter is lower case in the issue
}

// The hyphen must follow a letter, so "1990-" or a dash after a blank keeps its mark. Bytes from
// 0x80 up belong to a multi-byte UTF-8 character and are taken as a letter.
bool IsLetterEnd(std::string_view s) {
  if (s.size() < 2 || s.back() != '-') return false;
  const unsigned char c = static_cast<unsigned char>(s[s.size() - 2]);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// Lines that run on as one text, the words split at a line's end joined again.
std::string RunOn(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::string_view raw : lines) {
    const std::string_view line = Trim(raw);
    if (text.empty()) {
      // Joins "kom-" and "puter" to "komputer", but "Anglo-" and "Saxon" to "Anglo- Saxon", as the
      // capital shows that no word was split.
      text = line;
    } else if (IsLetterEnd(text) && IsLowerStart(line)) {
      text.pop_back();
      text += line;
    } else {
      text += ' ';
      text += line;
    }
  }
  return text;
}

// The block of one page's paragraphs, named by the page's address.
std::string PageStart(const std::string& address, size_t page) {
  return "<div class=\"page\" data-page=\"" + address + "/" + std::to_string(page) + "\">\n";
}

}  // namespace

// Goes through the text once, so the "&" of an entity it adds is not escaped again. Quotes are
// covered because titles also go into a double-quoted attribute. Text that is already escaped
// would come out escaped twice.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

English ParseEnglish(std::string_view source) {
  std::vector<contentc::Diagnostic> faults;  // the build's own check reports them
  const contentc::Translation read = contentc::ReadTranslation(source, "", faults);
  English english{read.title, {}, {}};
  for (const auto& paragraph : read.paragraphs) {
    // Both lists grow together, so notes[i] always speaks of paragraphs[i].
    english.paragraphs.push_back(paragraph.lines);
    english.notes.push_back(paragraph.note);
  }
  return english;
}

std::vector<std::vector<std::string>> PolishParagraphs(const contentc::CompiledArticle& article) {
  std::vector<std::vector<std::string>> paragraphs;
  for (const contentc::PolishParagraph& paragraph : contentc::PolishParagraphs(article)) {
    std::vector<std::string> lines;
    for (std::string_view line : paragraph.lines) lines.push_back(ToUtf8(line));
    paragraphs.push_back(std::move(lines));
  }
  return paragraphs;
}

// Works in two passes: lines into pieces, then neighbouring pieces of one kind into a list or a
// paragraph. "* raz", "dwa", "* trzy" give two pieces and one list with the items "raz dwa" and
// "trzy". The pieces are views into lines, which must stay unchanged meanwhile.
std::string ParagraphHtml(const std::vector<std::string>& lines) {
  // Pieces: each line that stands alone starts one, the rest run on.
  std::vector<std::vector<std::string_view>> pieces;
  for (const std::string& line : lines) {
    // The first line opens a piece whatever it looks like, so no piece is empty and front() below
    // is valid.
    if (pieces.empty() || StandsAlone(line)) pieces.emplace_back();
    pieces.back().push_back(line);
  }
  // Runs of bullet pieces make lists; the pieces between them, paragraphs of lines.
  std::string html;
  for (size_t i = 0; i < pieces.size();) {
    const bool item = StartsItem(Trim(pieces[i].front()));
    html += item ? "<ul>" : "<p>";
    // Advances the outer loop's i. Its first turn always matches, as item was taken from that very
    // piece, so each run consumes at least one piece and the outer loop ends.
    for (size_t first = i; i < pieces.size() && StartsItem(Trim(pieces[i].front())) == item; ++i) {
      if (item) {
        // Escaping comes after the joining and the cut, so both work on the real characters and
        // not on entities.
        html += "<li>" + EscapeHtml(RunOn(pieces[i]).substr(2)) + "</li>";
      } else {
        if (i > first) html += "<br>\n";
        html += EscapeHtml(RunOn(pieces[i]));
      }
    }
    html += item ? "</ul>\n" : "</p>\n";
  }
  return html;
}

// With Polish pages {1, 1, 2} and five English paragraphs of which the second is a note, the
// result is {1, 1, 1, 2, 2}: the note repeats the page before it, and the last paragraph, past the
// Polish ones, takes the last page. Without Polish paragraphs everything lands on page 1.
std::vector<int> PagesOfEnglish(const std::vector<int>& polishPages, const std::vector<bool>& notes) {
  std::vector<int> pages;
  size_t counted = 0;
  int last = 1;  // the page of the paragraph before
  for (const bool note : notes) {
    if (!note) {
      if (counted < polishPages.size()) {
        last = polishPages[counted];
      } else if (!polishPages.empty()) {
        last = polishPages.back();
      }
      // A note does not advance the count; otherwise every paragraph after it would be paired with
      // the wrong Polish one.
      ++counted;
    }
    pages.push_back(last);
  }
  return pages;
}

std::string TextEditionHtml(const contentc::CompileResult& issue, const std::vector<English>& translations) {
  std::string html;
  html += "<details id=\"issue-text\" lang=\"pl\">\n";
  html += "<summary>VORNA #0: cały numer jako tekst <span lang=\"en\">(the whole issue as text, "
          "with an English translation)</span></summary>\n";
  html += "<nav aria-label=\"Spis treści\"><ol>\n";
  for (int s = 1; s <= contentc::SectionCount; ++s) {
    // Sections are numbered from 1, the table is indexed from 0. The link must match the id given
    // to the section element below.
    const auto& section = shell::kSections[static_cast<size_t>(s - 1)];
    html += "<li><a href=\"#dzial-" + std::to_string(s) + "\">" + EscapeHtml(ToUtf8(section.name)) + "</a></li>\n";
  }
  html += "</ol></nav>\n";
  int open = 0;  // the section whose <section> is open
  for (size_t i = 0; i < issue.articles.size(); ++i) {
    const contentc::CompiledArticle& article = issue.articles[i];
    const int s = article.entry->section;
    // A section opens when the number changes, so the articles must come grouped by section; a
    // section that came back later would repeat its id.
    if (s != open) {
      if (open != 0) html += "</section>\n";
      open = s;
      const auto& section = shell::kSections[static_cast<size_t>(s - 1)];
      html += "<section id=\"dzial-" + std::to_string(s) + "\">\n<h2>" + EscapeHtml(ToUtf8(section.name)) +
              "</h2>\n";
    }
    const std::string id = "artykul-" + std::to_string(s) + "-" + std::to_string(article.entry->entry);
    const std::string address = std::to_string(s) + "-" + std::to_string(article.entry->entry);
    html += "<article id=\"" + id + "\">\n<h3>" + EscapeHtml(ToUtf8(article.entry->title)) + "</h3>\n";
    const std::vector<contentc::PolishParagraph> polish = contentc::PolishParagraphs(article);
    std::vector<int> polishPages;
    for (const contentc::PolishParagraph& paragraph : polish) polishPages.push_back(paragraph.page);
    // Comes from the same contentc::PolishParagraphs call as polishPages, in the same order, so
    // index k means the same paragraph in both.
    const std::vector<std::vector<std::string>> polishText = textedition::PolishParagraphs(article);
    // Every page the catalogue counts gets its block, a blank one too, so
    // that each page of the article can be found by its address.
    const size_t pageCount = std::max<size_t>({article.pages.size(), article.entry->pageCount, 1});
    for (size_t page = 1; page <= pageCount; ++page) {
      html += PageStart(address, page);
      // Scanning all paragraphs for each page keeps their order within it; a page that no
      // paragraph names gets an empty block.
      for (size_t k = 0; k < polishText.size(); ++k) {
        if (polishPages[k] == static_cast<int>(page)) html += ParagraphHtml(polishText[k]);
      }
      html += "</div>\n";
    }
    if (i < translations.size() && !translations[i].paragraphs.empty()) {
      const English& english = translations[i];
      std::vector<bool> notes = english.notes;
      // Makes the flags as many as the paragraphs, missing ones counting as no note, so that
      // englishPages[k] exists for every k below.
      notes.resize(english.paragraphs.size(), false);
      const std::vector<int> englishPages = PagesOfEnglish(polishPages, notes);
      html += "<details class=\"english\" lang=\"en\" data-title=\"" + EscapeHtml(english.title) +
              "\">\n<summary>In English: " + EscapeHtml(english.title) + "</summary>\n";
      // Uses the same page count and address as the Polish side, so each Polish block has an
      // English one with the same data-page value.
      for (size_t page = 1; page <= pageCount; ++page) {
        html += PageStart(address, page);
        for (size_t k = 0; k < english.paragraphs.size(); ++k) {
          if (englishPages[k] == static_cast<int>(page)) html += ParagraphHtml(english.paragraphs[k]);
        }
        html += "</div>\n";
      }
      html += "</details>\n";
    }
    html += "</article>\n";
  }
  // Closes the last section, which no later change of number has closed; with no articles, none
  // was opened.
  if (open != 0) html += "</section>\n";
  html += "</details>\n";
  return html;
}

}  // namespace textedition
