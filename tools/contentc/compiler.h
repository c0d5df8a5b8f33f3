// The content compiler: reads the article sources of a content folder, checks
// every rule of the page layout and writes the article table as C++ source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue.h"

namespace contentc {

// One broken rule; line 0 means the file (or folder) as a whole.
struct Diagnostic {
  std::string file;
  int line;
  std::string message;
};

std::string FormatDiagnostic(const Diagnostic& d);

struct CompiledLine {
  int16_t x;
  uint8_t slot;
  std::string text;  // Mazovia bytes
  int sourceLine;
};

struct CompiledPage {
  int number;
  int sourceLine;  // the "page N" line
  std::vector<CompiledLine> lines;  // as written, explicit empty lines included
};

struct CompiledArticle {
  const CatalogueEntry* entry;
  std::string file;  // empty when the article has no source file
  std::vector<CompiledPage> pages;
};

struct CompileResult {
  std::vector<CompiledArticle> articles;  // in catalogue order
  std::vector<Diagnostic> errors;
};

// Partial mode lets articles without a file through as blank pages; every
// file that is there is checked in full either way.
CompileResult CompileContent(const std::filesystem::path& folder, bool partial);

// An article source as read: its file's path, whose name says which article it
// is, and its text, or none when the file could not be read.
struct Source {
  std::string file;
  std::optional<std::string> text;
};

// CompileContent on sources already read, taken in the order given; `folder`
// names the files that articles without a source lack.
CompileResult CompileSources(const std::vector<Source>& sources,
                             const std::filesystem::path& folder, bool partial);

// The C++ source that defines shell::ArticleTable.
std::string EmitArticleTable(const CompileResult& result);

}  // namespace contentc
