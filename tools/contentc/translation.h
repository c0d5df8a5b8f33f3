// The English edition: every article's translation, with as many paragraphs
// as the Polish pages show.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compiler.h"

namespace contentc {

// A paragraph of a compiled article: a run of text lines in consecutive slots
// of one page; the heading and rules of '-' or '=' are not text, and an empty
// line, an unlisted slot, a rule or the page's end closes it. Where it begins,
// and its lines (Mazovia bytes, leading blanks kept).
struct PolishParagraph {
  int page;
  int slot;
  int sourceLine;
  std::vector<std::string_view> lines;
};
std::vector<PolishParagraph> PolishParagraphs(const CompiledArticle& article);

// A translation file read: comments ('#') skipped, the 'title:' line first,
// then paragraphs separated by blank lines. A paragraph that begins
// "[Translator's note:" is the translator's own and has no Polish counterpart.
struct Translation {
  bool titleSeen = false;
  std::string title;  // trimmed
  struct Paragraph {
    int line;  // the source line it starts on
    bool note;
    std::vector<std::string> lines;
  };
  std::vector<Paragraph> paragraphs;
  int lastLine = 0;
};
// Faults of the text (invalid UTF-8, no title first) go to `errors` under `file`.
Translation ReadTranslation(std::string_view source, const std::string& file, std::vector<Diagnostic>& errors);

// Checks one article's translation, the text of `file`, against its compiled
// article: a 'title:' line and the same paragraph count.
void CheckTranslation(const CompiledArticle& article, std::string_view source, const std::string& file,
                      std::vector<Diagnostic>& errors);

// Checks the translation folder against the compiled articles: one file per
// article file of the same name, a 'title:' line, and the same paragraph count;
// paragraphs that begin "[Translator's note:" are not counted.
// Partial mode lets articles through that have no translation yet.
void CheckTranslations(const CompileResult& result, const std::filesystem::path& folder,
                       bool partial, std::vector<Diagnostic>& errors);

}  // namespace contentc
