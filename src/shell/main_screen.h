// The main screen: the background picture in page 2 with its palette faded in.
#pragma once

namespace shell {

// Loads "gfx1.dat" into page 2 and fades in "gfx_1.dat"'s palette. Leaves
// page 2 as the active page; callers select page 1 again themselves.
void LoadMainScreen();

}  // namespace shell
