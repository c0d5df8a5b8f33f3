// The catalogue: every article's title, pages, heading and the slots
// its pages' text must start and end on.
#include "catalogue.h"

namespace contentc {
namespace {

constexpr auto Body = FirstPageShape::BodyBelowHeading;
constexpr auto Ruled = FirstPageShape::RuleBelowHeading;
constexpr auto Greets = FirstPageShape::Greetings;

constexpr std::array<CatalogueEntry, 20> Entries = {{
    {1, 1, "Od redakcji", 4, 14, "* * *   OD REDAKCJI  * * *", 0, {{{0, 17}, {1, 17}, {1, 16}, {1, 17}}}, Body, 0},
    {2, 1, "Metody kompresji", 2, 0, "----------------- KOMPRESJA DANYCH -----------------", 0, {{{0, 16}, {1, 17}}}, Body, 0},
    {2, 2, "Wirusy !", 3, 0, "----------------------  WIRUSY ! ------------------------", 0, {{{0, 16}, {1, 17}, {1, 14}}}, Body, 0},
    {2, 3, "Sortowanie", 3, 21, "SORTOWANIE", 24, {{{0, 15}, {2, 17}, {1, 10}}}, Ruled, 0},
    {2, 4, "Programowanie VGA", 3, 16, "PROGRAMOWANIE VGA", 0, {{{0, 16}, {1, 17}, {1, 17}}}, Ruled, 0},
    {3, 1, "Rise of the Triad", 2, 16, "...RISE OF THE TRIAD...", 13, {{{0, 16}, {1, 17}}}, Ruled, 0},
    {3, 2, "Rally Championship", 2, 16, "...RALLY CHAMPIONSHIP...", 0, {{{0, 16}, {1, 13}}}, Ruled, 0},
    {3, 3, "Battle Isle 2", 2, 19, "...BATTLE ISLE 2...", 0, {{{0, 16}, {1, 13}}}, Ruled, 0},
    {3, 4, "Wings of glory", 2, 17, "...WINGS OF GLORY...", 0, {{{0, 16}, {1, 12}}}, Ruled, 0},
    {3, 5, "Newsy", 2, 22, "...NEWS...", 0, {{{0, 16}, {1, 8}}}, Ruled, 0},
    {3, 6, "TOP 10", 2, 21, "...TOP 10...", 0, {{{0, 16}, {1, 11}}}, Ruled, 0},
    {4, 1, "Norton Commander v5.0", 2, 11, "... NORTON COMMANDER 5.0 ...", 0, {{{0, 16}, {1, 16}}}, Ruled, 0},
    {4, 2, "BitCom for Windows", 2, 19, "BitCom for Windows", 1, {{{0, 16}, {1, 13}}}, Ruled, 0},
    {4, 3, "Sharewarowe rodzynki", 7, 16, "SHAREWAROWE RODZYNKI", 0,
     {{{0, 16}, {1, 16}, {1, 17}, {2, 17}, {2, 17}, {2, 17}, {1, 6}}}, Ruled, 0b0001'1000},
    {4, 4, "Conversion Artist", 2, 19, "CONVERSION ARTIST", 0, {{{0, 16}, {1, 11}}}, Ruled, 0},
    {5, 1, "Radiowy shit !", 2, 21, "rADiowY shIT !", 0, {{{0, 16}, {1, 16}}}, Ruled, 0},
    {5, 2, "Moja lekcja informy", 2, 10, "... MOJA LEKCJA INFORMATYKI ...", 1, {{{0, 16}, {1, 15}}}, Ruled, 0},
    {5, 3, "Grypsy", 4, 25, "GRYPSY", 0, {{{0, 16}, {1, 17}, {1, 17}, {1, 3}}}, Ruled, 0},
    {5, 4, "Dowcipy", 5, 21, "... DOWCIPY ...", 0, {{{0, 16}, {1, 17}, {1, 17}, {1, 17}, {1, 14}}}, Ruled, 0},
    {6, 1, "Greety", 1, 0, "=========================================================", 0, {{{0, 17}}}, Greets, 0},
}};

}  // namespace

std::span<const CatalogueEntry> Catalogue() { return Entries; }

const CatalogueEntry* FindArticle(int section, int entry) {
  for (const CatalogueEntry& e : Entries) {
    if (e.section == section && e.entry == entry) return &e;
  }
  return nullptr;
}

}  // namespace contentc
