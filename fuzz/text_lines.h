// A text's lines as getline gives them, for the fuzzers of line-based inputs:
// a last line without its newline counts, nothing after a last newline does.
#pragma once

#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find('\n', from);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

}  // namespace fuzz
