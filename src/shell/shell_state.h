// The shell's module-level state, shared by the start-up, the menus, the
// hot spots and the article readers.
#pragma once

#include <cstdint>

#include "shell/screen_view.h"
#include "video/video.h"

namespace shell {

struct ShellState {
  video::Palette MainPalette{};  // the main picture's palette, as read from "gfx_1.dat"
  uint8_t MenuChoice = 0;        // 0 = nothing chosen, 1..6 = section
  uint8_t SectionChoice = 0;     // 0 = leave the section, 1..6 = article
  int16_t MouseX = 0;            // pointer in mouse-driver units, as last read
  int16_t MouseY = 0;
  bool BackToMainMenu = false;   // the reader asked for the main menu
  ScreenView Shown;              // what the reader has in front of them, for front ends
};

// The shell's state; `Shell = ShellState{}` is the program-start state.
extern ShellState Shell;

}  // namespace shell
