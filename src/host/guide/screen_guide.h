// The screen the reader has in front of them, in the words front ends need:
// an address that names it, a title for a window or a tab, and JSON for the
// page's script.
#pragma once

#include <string>

#include "shell/screen_view.h"

namespace host {

// "" on the title (and while no screen is up), "menu" on the main menu and
// over its credits picture, "2" in section 2's menu, "2-4/3" on page 3 of
// article 2-4 (the articles of sections 1 and 6 too: "1-1/1").
std::string PlaceOf(const shell::ScreenView& view);

// "VORNA #0", "VORNA #0 – menu główne", "VORNA #0 – Kącik kodera",
// "VORNA #0 – Programowanie VGA (3/3)".
std::string TitleOf(const shell::ScreenView& view);

// {"serial":7,"kind":"page","section":2,"article":4,"page":3,"pages":3,
//  "place":"2-4/3","title":"...","hotSpots":[{"x0":244,"x1":274,"y0":180,
//  "y1":193,"action":"prev","target":0,"label":"poprzednia strona"},...]}
// The credits picture adds "credits":{"code":..,"graphics":..,"group":..}.
// Kinds: none, title, main, section, page, credits, leaving. Actions: start,
// section, article, credits, close, prev, next, sectionMenu, mainMenu, exit.
std::string ScreenJson(const shell::ScreenView& view);

}  // namespace host
