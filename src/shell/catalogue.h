// The catalogue, kept here and nowhere else: the sections with their
// main-menu entries and menu headings, and every article with its title, menu
// padding, pages, heading and the slots its pages' text starts and ends on.
// The menus, the content compiler (which builds the article table from it and
// checks the article sources against it) and the tests all read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "shell/content.h"

namespace shell {

// A line as leading blanks, visible text and trailing blanks. Texts are in
// Mazovia bytes ("\x86" is ą).
struct PaddedText {
  uint8_t lead;
  std::string_view text;
  uint8_t trail;
};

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
  std::string_view title;  // the menu entry that leads to it
  uint8_t menuTrail;       // blanks after the title in the section menu's line
  uint8_t pageCount;
  uint8_t headingLead;  // blanks before the heading's text
  std::string_view headingText;
  uint8_t headingTrail;  // blanks after it
  std::array<PageSpan, 7> pages;  // the first pageCount are used
  FirstPageShape shape;
  uint8_t indentedPages;  // bit p - 1 set: slots 3..17 of page p start at x 37
};

struct CatalogueSection {
  std::string_view name;  // its main-menu entry
  uint8_t nameTrail;      // blanks after it in the main menu's line
  PaddedText heading;     // of its section menu; sections 1 and 6 have none
};

constexpr int SectionCount = 6;

// A menu entry's line: 20 blanks, the "^" bullet, 3 blanks, then the title.
constexpr uint8_t kMenuEntryLead = 20;
constexpr std::string_view kMenuBullet = "^   ";

constexpr PaddedText kMainMenuHeading{20, "___  VORNA # 0 ___", 0};

// Sections 1..6 in main-menu order.
constexpr std::array<CatalogueSection, SectionCount> kSections = {{
    {"Od redakcji", 0, {}},
    {"K\x86" "cik kodera", 0, {19, "... K\x86" "CIK KODERA ...", 0}},
    {"K\x86" "cik gracza", 0, {19, "... K\x86" "CIK GRACZA ...", 3}},
    {"Software", 0, {22, "... SOFTWARE ...", 3}},
    {"Hyde Park", 0, {22, "... Hyde PaRk ...", 5}},
    {"Greety", 0, {}},
}};

namespace catalogue_detail {
constexpr auto Body = FirstPageShape::BodyBelowHeading;
constexpr auto Ruled = FirstPageShape::RuleBelowHeading;
constexpr auto Greets = FirstPageShape::Greetings;
}  // namespace catalogue_detail

// In section order, and within a section in menu order.
constexpr std::array<CatalogueEntry, 20> kCatalogue = [] {
  using namespace catalogue_detail;
  return std::array<CatalogueEntry, 20>{{
      {1, 1, "Od redakcji", 0, 4, 14, "* * *   OD REDAKCJI  * * *", 0, {{{0, 17}, {1, 17}, {1, 16}, {1, 17}}}, Body, 0},
      {2, 1, "Metody kompresji", 0, 2, 0, "----------------- KOMPRESJA DANYCH -----------------", 0, {{{0, 16}, {1, 17}}}, Body, 0},
      {2, 2, "Wirusy !", 8, 3, 0, "----------------------  WIRUSY ! ------------------------", 0, {{{0, 16}, {1, 17}, {1, 14}}}, Body, 0},
      {2, 3, "Sortowanie", 6, 3, 21, "SORTOWANIE", 24, {{{0, 15}, {2, 17}, {1, 10}}}, Ruled, 0},
      {2, 4, "Programowanie VGA", 0, 3, 16, "PROGRAMOWANIE VGA", 0, {{{0, 16}, {1, 17}, {1, 17}}}, Ruled, 0},
      {3, 1, "Rise of the Triad", 1, 2, 16, "...RISE OF THE TRIAD...", 13, {{{0, 16}, {1, 17}}}, Ruled, 0},
      {3, 2, "Rally Championship", 0, 2, 16, "...RALLY CHAMPIONSHIP...", 0, {{{0, 16}, {1, 13}}}, Ruled, 0},
      {3, 3, "Battle Isle 2", 5, 2, 19, "...BATTLE ISLE 2...", 0, {{{0, 16}, {1, 13}}}, Ruled, 0},
      {3, 4, "Wings of glory", 4, 2, 17, "...WINGS OF GLORY...", 0, {{{0, 16}, {1, 12}}}, Ruled, 0},
      {3, 5, "Newsy", 13, 2, 22, "...NEWS...", 0, {{{0, 16}, {1, 8}}}, Ruled, 0},
      {3, 6, "TOP 10", 12, 2, 21, "...TOP 10...", 0, {{{0, 16}, {1, 11}}}, Ruled, 0},
      {4, 1, "Norton Commander v5.0", 0, 2, 11, "... NORTON COMMANDER 5.0 ...", 0, {{{0, 16}, {1, 16}}}, Ruled, 0},
      {4, 2, "BitCom for Windows", 0, 2, 19, "BitCom for Windows", 1, {{{0, 16}, {1, 13}}}, Ruled, 0},
      {4, 3, "Sharewarowe rodzynki", 0, 7, 16, "SHAREWAROWE RODZYNKI", 0,
       {{{0, 16}, {1, 16}, {1, 17}, {2, 17}, {2, 17}, {2, 17}, {1, 6}}}, Ruled, 0b0001'1000},
      {4, 4, "Conversion Artist", 0, 2, 19, "CONVERSION ARTIST", 0, {{{0, 16}, {1, 11}}}, Ruled, 0},
      {5, 1, "Radiowy shit !", 6, 2, 21, "rADiowY shIT !", 0, {{{0, 16}, {1, 16}}}, Ruled, 0},
      {5, 2, "Moja lekcja informy", 1, 2, 10, "... MOJA LEKCJA INFORMATYKI ...", 1, {{{0, 16}, {1, 15}}}, Ruled, 0},
      {5, 3, "Grypsy", 14, 4, 25, "GRYPSY", 0, {{{0, 16}, {1, 17}, {1, 17}, {1, 3}}}, Ruled, 0},
      {5, 4, "Dowcipy", 13, 5, 21, "... DOWCIPY ...", 0, {{{0, 16}, {1, 17}, {1, 17}, {1, 17}, {1, 14}}}, Ruled, 0},
      {6, 1, "Greety", 0, 1, 0, "=========================================================", 0, {{{0, 17}}}, Greets, 0},
  }};
}();

constexpr std::span<const CatalogueEntry> Catalogue() { return kCatalogue; }

// The catalogue entry of an article, or nullptr.
constexpr const CatalogueEntry* FindArticle(int section, int entry) {
  for (const CatalogueEntry& e : kCatalogue) {
    if (e.section == section && e.entry == entry) return &e;
  }
  return nullptr;
}

// The number of articles of section 1..6: its menu's entries, or 1 for the
// sections the main menu opens at once.
constexpr int ArticleCount(int section) {
  int count = 0;
  for (const CatalogueEntry& e : kCatalogue) count += e.section == section ? 1 : 0;
  return count;
}

// The catalogue's own shape: each section's entries numbered 1, 2, ... in
// order, a title of its own sections for 1 and 6, and page spans that fit.
constexpr bool CatalogueIsWellFormed() {
  int section = 1, entry = 0;
  for (const CatalogueEntry& e : kCatalogue) {
    if (e.section == section + 1) {
      ++section;
      entry = 0;
    }
    if (e.section != section || e.entry != ++entry) return false;
    if (e.pageCount < 1 || e.pageCount > e.pages.size()) return false;
    for (size_t p = 0; p < e.pageCount; ++p) {
      if (e.pages[p].firstSlot > e.pages[p].lastSlot || e.pages[p].lastSlot > MaxSlot) return false;
    }
  }
  if (section != SectionCount) return false;
  for (int s = 1; s <= SectionCount; ++s) {
    const bool ownMenu = !kSections[static_cast<size_t>(s - 1)].heading.text.empty();
    if (ownMenu == (ArticleCount(s) == 1) || ArticleCount(s) > 6) return false;
    if (!ownMenu && FindArticle(s, 1)->title != kSections[static_cast<size_t>(s - 1)].name) return false;
  }
  return true;
}
static_assert(CatalogueIsWellFormed());

}  // namespace shell
