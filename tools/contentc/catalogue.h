// The catalogue: every article's title, pages, heading and the slots
// its pages' text must start and end on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace contentc {

// How page 1 goes on below the heading.
enum class FirstPageShape : uint8_t {
  BodyBelowHeading,  // body text straight from slot 1
  RuleBelowHeading,  // a rule of 51 to 57 hyphens in slot 1, body from slot 2
  Greetings,         // the framed greetings page
};

struct PageSpan {
  uint8_t firstSlot;  // the first non-empty line
  uint8_t lastSlot;   // the last non-empty line
};

struct CatalogueEntry {
  uint8_t section;
  uint8_t entry;
  std::string_view title;
  uint8_t pageCount;
  uint8_t headingLead;  // blanks before the heading's text
  std::string_view headingText;
  uint8_t headingTrail;  // blanks after it
  std::array<PageSpan, 7> pages;  // the first pageCount are used
  FirstPageShape shape;
  uint8_t indentedPages;  // bit p - 1 set: slots 3..17 of page p start at x 37
};

constexpr uint8_t MaxSlot = 17;
constexpr int16_t DefaultX = 39;
constexpr int16_t IndentedX = 37;
constexpr uint8_t FirstIndentedSlot = 3;
constexpr size_t MaxLineBytes = 67;
constexpr int PenLimit = 282;  // no character may start right of this x
constexpr int SectionCount = 6;

std::span<const CatalogueEntry> Catalogue();

// The catalogue entry of an article, or nullptr.
const CatalogueEntry* FindArticle(int section, int entry);

constexpr int SlotToY(int slot) { return 47 + 7 * slot; }

}  // namespace contentc
