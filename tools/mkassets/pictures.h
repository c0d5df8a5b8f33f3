// The three pictures, each drawn by code with its own palette.
#pragma once

#include "picture.h"

namespace mkassets {

Picture DrawTitle();       // gfx2.dat: "VORNA #0" over copper bars, stars and a horizon
Picture DrawMainScreen();  // gfx1.dat: logo, text panel and the bottom bar's buttons
Picture DrawCredits();     // gfxs.dat: who made the issue

// The main screen with a sample menu drawn over it in the program's colours,
// to judge how the text reads; not one of the files.
Picture DrawMainScreenSample();

}  // namespace mkassets
