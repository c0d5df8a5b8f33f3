// The issue as HTML: every section and article of the catalogue with its
// text as paragraphs, bullets and lines, and the English translation beside
// each article, for the web page and as a page of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"

namespace textedition {

// One article's translation: its title and its paragraphs, each a list of
// its source lines; notes[i] says whether paragraph i is a translator's note,
// which has no Polish counterpart.
struct English {
  std::string title;
  std::vector<std::vector<std::string>> paragraphs;
  std::vector<bool> notes;
};

// Reads a translation file's text: comments skipped, the 'title:' line, and
// paragraphs separated by blank lines.
English ParseEnglish(std::string_view source);

// A paragraph's lines (UTF-8, as the page shows them, leading blanks kept)
// as HTML: the lines of a bullet list ("* ") become a list, lines of
// dialogue ("- "), entries (">> ") and indented lines stay lines of their
// own, and the rest runs on as one paragraph, with words split at a line's
// end joined again.
std::string ParagraphHtml(const std::vector<std::string>& lines);

// The Polish paragraphs of a compiled article, in UTF-8: runs of text lines in
// consecutive slots of a page, as the translation check counts them.
std::vector<std::vector<std::string>> PolishParagraphs(const contentc::CompiledArticle& article);

// The page each English paragraph belongs to, given the page of each Polish
// paragraph: the n-th counted paragraph goes with the n-th Polish one, a
// translator's note with the paragraph before it (the first page when none
// is), and any paragraph past the last Polish one with the last page.
std::vector<int> PagesOfEnglish(const std::vector<int>& polishPages, const std::vector<bool>& notes);

// The whole text edition: a <details> element, closed, id "issue-text",
// lang "pl"; translations[i] (empty when there is none) is the English of
// issue.articles[i], in lang "en". Each page's paragraphs, Polish and
// English, sit in a <div class="page" data-page="S-E/P">, P counted from 1,
// as the page's address names the page; the English <details> carries its
// title in data-title.
std::string TextEditionHtml(const contentc::CompileResult& issue,
                            const std::vector<English>& translations);

std::string EscapeHtml(std::string_view text);

}  // namespace textedition
