// The program's entry: start-up, main loop and shutdown.
#include "shell/main_program.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/pc.h"
#include "shell/exit_screen.h"
#include "shell/shell_state.h"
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
  video::WaveInit();

  // The title sequence opens and closes the video system itself.
  video::RunTitleSequence();

  video::OpenVideo(2);
  video::CopyPage(2, 1);
  input::MouseMoveTo(286, 186);  // the cursor's home
  video::SetActivePage(1);
  input::MouseShow();

  // Until the menus are in place, the main loop is its exit test alone.
  while (input::Keyboard.EscDown == 0) {
    input::MouseRead(Shell.MouseX, Shell.MouseY);
  }
  video::CloseVideo();
}

void ExitWithCredits() {
  ShowExitScreen();
  pc::Halt(0);
}

}  // namespace shell
