// vorna-text-edition: writes the issue as HTML, either into a page template
// at its marker or as a page of its own.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "text_edition.h"

namespace {

// Only the first occurrence is replaced, and the match is exact, so a template that spaces the
// marker differently counts as having none.
constexpr std::string_view kMarker = "<!-- vorna: text edition -->";

int Usage() {
  std::cerr << "usage: vorna-text-edition [--template page.html] [--english <folder>] <content folder> <output .html>\n";
  return 2;
}

// Leaves text untouched when the file cannot be opened. Binary mode keeps the line ends as they
// are in the file.
bool ReadFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// A page of its own, for the native build and the site: one heading at its
// top, and everything in its main landmark.
std::string StandalonePage(const std::string& body) {
  // The body goes in as it stands, so it must already be escaped markup.
  return "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>VORNA #0 – cały numer jako tekst</title>\n"
         "<style>body{max-width:46rem;margin:0 auto;padding:1rem 1.5rem;line-height:1.55;font-family:serif}"
         ".english{border-left:3px solid #99c;padding-left:1rem}</style>\n</head>\n<body>\n<main>\n"
         "<h1>VORNA #0 – cały numer jako tekst</h1>\n" +
         body + "</main>\n</body>\n</html>\n";
}

}  // namespace

// Exit codes: 0 when the page is written, 1 when the content has errors, 2 for wrong arguments or
// a file that cannot be read or written.
int main(int argc, char** argv) {
  std::filesystem::path templatePath, english, folder, output;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option given last, without its value, fails this test and falls through to the "-" check
    // below, which ends in the usage text.
    if (arg == "--template" && i + 1 < argc) {
      templatePath = argv[++i];
    } else if (arg == "--english" && i + 1 < argc) {
      english = argv[++i];
    } else if (arg.starts_with("-") || positional == 2) {
      return Usage();
    } else {
      (positional++ == 0 ? folder : output) = arg;
    }
  }
  if (positional != 2) return Usage();

  const contentc::CompileResult issue = contentc::CompileContent(folder, false);
  if (!issue.errors.empty()) {
    for (const auto& d : issue.errors) std::cerr << contentc::FormatDiagnostic(d) << '\n';
    return 1;
  }
  std::vector<textedition::English> translations;
  // Each article adds exactly one entry, an empty one if need be, because TextEditionHtml pairs
  // translations[i] with issue.articles[i].
  for (const auto& article : issue.articles) {
    std::string source;
    // The translation carries the article's own file name, looked up directly in the English
    // folder. A missing one is no error: the article then appears in Polish only.
    const bool found = !english.empty() && ReadFile(english / std::filesystem::path(article.file).filename(), source);
    translations.push_back(found ? textedition::ParseEnglish(source) : textedition::English{});
  }
  const std::string body = textedition::TextEditionHtml(issue, translations);

  std::string page;
  if (templatePath.empty()) {
    page = StandalonePage(body);
  } else {
    if (!ReadFile(templatePath, page)) {
      std::cerr << "vorna-text-edition: cannot read " << templatePath.string() << '\n';
      return 2;
    }
    const size_t at = page.find(kMarker);
    if (at == std::string::npos) {
      std::cerr << "vorna-text-edition: " << templatePath.string() << " has no " << kMarker << '\n';
      return 2;
    }
    page.replace(at, kMarker.size(), body);
  }
  // Opened, and so emptied, only once the whole page is ready; an earlier error leaves an existing
  // output file as it was.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << page;
  // Flushing pushes out the buffered bytes, so a failed write shows here, as does a failed open,
  // which left the stream in its failed state.
  if (!out.flush()) {
    std::cerr << "vorna-text-edition: cannot write " << output.string() << '\n';
    return 2;
  }
  return 0;
}
