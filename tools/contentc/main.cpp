// contentc: compiles the article sources into the C++ article table,
// or lists every broken rule as file:line: message and fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "compiler.h"
#include "translation.h"

namespace {

int Usage() {
  std::cerr << "usage: contentc [--partial] [--english <folder>] <content folder> <output .cpp>\n"
               "  --partial  let articles without a file through as blank pages\n"
               "  --english  check the English translations in that folder too\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool partial = false;
  std::filesystem::path folder;
  std::filesystem::path output;
  std::filesystem::path english;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--partial") {
      partial = true;
    } else if (arg == "--english" && i + 1 < argc) {
      english = argv[++i];
    } else if (arg.starts_with("-")) {
      return Usage();
    } else if (positional == 0) {
      folder = arg;
      ++positional;
    } else if (positional == 1) {
      output = arg;
      ++positional;
    } else {
      return Usage();
    }
  }
  if (positional != 2) return Usage();

  contentc::CompileResult result = contentc::CompileContent(folder, partial);
  if (!english.empty()) contentc::CheckTranslations(result, english, partial, result.errors);
  if (!result.errors.empty()) {
    for (const contentc::Diagnostic& d : result.errors) {
      std::cerr << contentc::FormatDiagnostic(d) << '\n';
    }
    std::cerr << "contentc: " << result.errors.size()
              << (result.errors.size() == 1 ? " rule broken" : " rules broken")
              << "; no article table written\n";
    // A table left from an earlier run must not pass for this one.
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    return 1;
  }

  // Written beside the target and renamed, so a half-written table never exists.
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contentc::EmitArticleTable(result);
    if (!out.flush()) {
      std::cerr << "contentc: cannot write " << temporary.string() << '\n';
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::cerr << "contentc: cannot write " << output.string() << ": " << ec.message() << '\n';
    return 2;
  }
  return 0;
}
