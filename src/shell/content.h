// The content: six sections of articles, each a run of pages of
// positioned text lines in the Mazovia code page, fixed when the program is built.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

struct PageLine {
  int16_t x;              // 39, or 37 in the indented review pages
  uint8_t slot;           // 0..17: y = 47 + 7 * slot
  std::string_view text;  // a TextLine, Mazovia bytes
};

struct ArticlePage {
  std::string_view label;  // "2 / 7"
  std::span<const PageLine> lines;
};

struct Article {
  std::string_view title;  // as in the menu that leads to it, Mazovia bytes
  uint8_t pageCount;
  std::span<const ArticlePage> pages;
};

struct Section {
  std::span<const Article> articles;
};

// Sections 1..6 in main-menu order; entry 0 is unused.
extern const std::array<Section, 7> ArticleTable;

constexpr int16_t SlotY(uint8_t slot) { return static_cast<int16_t>(47 + 7 * slot); }

}  // namespace shell
