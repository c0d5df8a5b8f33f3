// The content: six sections of articles, each a run of pages of
// positioned text lines in the Mazovia code page, fixed when the program is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// A page's line grid: slots 0..MaxSlot, 7 pixels apart from y 47. Lines start
// at DefaultX, or at IndentedX from slot FirstIndentedSlot on in the indented
// review pages; no line is longer than MaxLineBytes, and no character of the
// issue starts right of PenLimit.
constexpr uint8_t MaxSlot = 17;
constexpr int16_t DefaultX = 39;
constexpr int16_t IndentedX = 37;
constexpr uint8_t FirstIndentedSlot = 3;
constexpr size_t MaxLineBytes = 67;
constexpr int PenLimit = 282;

constexpr int16_t SlotY(int slot) { return static_cast<int16_t>(47 + 7 * slot); }

struct PageLine {
  int16_t x;              // DefaultX, or IndentedX in the indented review pages
  uint8_t slot;           // 0..MaxSlot: y = SlotY(slot)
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

}  // namespace shell
