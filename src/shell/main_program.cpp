// The program's entry: start-up, main loop and shutdown.
#include "shell/main_program.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "video/pcx.h"
#include "pc/pc.h"
#include "shell/exit_screen.h"
#include "shell/main_screen.h"
#include "shell/menus.h"
#include "shell/reader.h"
#include "shell/screen_layout.h"
#include "shell/screen_view.h"
#include "shell/shell_state.h"
#include "text/font.h"
#include "video/palette.h"
#include "video/title.h"
#include "video/video.h"
#include "video/wave.h"

namespace shell {

void VornaMain() {
  // Module initialisation, in this order: video, keyboard, the run time's
  // text screen, timer, font, wave effect.
  video::VideoInit();
  input::KeyboardInit();
  pc::TextScreenInit();
  input::TimerInit();
  text::InitFont();
  video::WaveInit();

  // The title sequence opens and closes the video system itself.
  DescribeTitle();
  video::RunTitleSequence();

  video::OpenVideo(2);
  LoadMainScreen();
  video::CopyPage(2, 1);
  input::MouseMoveTo(kCursorHomeX, kCursorHomeY);
  video::SetActivePage(1);
  input::MouseShow();

  for (;;) {
    MainMenu(Shell.MenuChoice);
    switch (Shell.MenuChoice) {
      case 1:
      case 6:
        ReadSection(Shell.MenuChoice);
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        RunSection(Shell.MenuChoice);
        break;
      default:
        break;  // the exit request vanished between the menu's two tests
    }
    // An exit request still active when a section returns ends the program
    // here, without the exit screen.
    if (HotSpotExit() || input::Keyboard.EscDown != 0) break;
  }
  DescribeLeaving();
  video::CloseVideo();
}

void ExitWithCredits() {
  DescribeLeaving();
  ShowExitScreen();
  pc::Halt(0);
}

void ResetModules() {
  video::Video = video::VideoState{};
  input::Mouse = input::MouseState{};
  input::Keyboard = input::KeyboardState{};
  input::Timer = input::TimerState{};
  text::Font = text::FontState{};
  video::Pcx = video::PcxState{};
  Shell = ShellState{};
  video::Wave = video::WaveState{};
}

}  // namespace shell
