// Test helpers for the content compiler: the shell's catalogue in screen y's,
// valid article sources built from it, and a way to run contentc on a folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/catalogue.h"

namespace contenttest {

struct ExpectedPage {
  int firstY;
  int lastY;
};

struct ExpectedArticle {
  int section;
  int entry;
  std::string title;
  int pageCount;
  int headingLead;
  std::string headingText;
  int headingTrail;
  std::vector<ExpectedPage> pages;

  std::string Heading() const {
    return std::string(static_cast<size_t>(headingLead), ' ') + headingText +
           std::string(static_cast<size_t>(headingTrail), ' ');
  }
  bool BodyInSlotOne() const { return Entry().shape == shell::FirstPageShape::BodyBelowHeading; }
  bool IsGreetings() const { return Entry().shape == shell::FirstPageShape::Greetings; }
  // The pages whose slots 3..17 start at x 37.
  bool IndentedSlot(int page, int slot) const {
    return ((Entry().indentedPages >> (page - 1)) & 1) != 0 && slot >= shell::FirstIndentedSlot;
  }
  const shell::CatalogueEntry& Entry() const { return *shell::FindArticle(section, entry); }
  std::string FileName() const;
};

// The shell's catalogue, with each page's first and last line as screen y's.
const std::vector<ExpectedArticle>& ExpectedCatalogue();
const ExpectedArticle& Expected(int section, int entry);

// Source lines of a valid article, comments included. The three articles that hold the
// issue's deliberate gaps (Ł, & and the braces) get them on lines marked '!'.
std::vector<std::string> ValidArticle(const ExpectedArticle& article);

// The 0-based index of the content line of (page, slot) in a source, or -1.
int FindLine(const std::vector<std::string>& lines, int page, int slot);
int FindPageLine(const std::vector<std::string>& lines, int page);

// A fresh folder of article sources, removed at the end of the test.
class ContentFolder {
 public:
  ContentFolder();
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path FilePath(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::vector<std::string>& lines,
             const std::string& lineEnd = "\n") const;
  void WriteRaw(const std::string& name, const std::string& bytes) const;
  void WriteAll() const;  // every article of the catalogue, valid

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status;
  std::string messages;  // standard error
  bool tableWritten;
  std::string table;
};

RunResult RunContentc(const ContentFolder& folder, bool partial);

}  // namespace contenttest
