// The program's entry: start-up, main loop and shutdown.
#include "shell/main_program.h"

#include "pc/pc.h"
#include "shell/exit_screen.h"
#include "video/palette.h"
#include "video/video.h"

namespace shell {

void VornaMain() {
  // Module initialisation, in this order: video, keyboard, the run time's
  // text screen, timer, font, wave effect.
  video::VideoInit();
  pc::TextScreenInit();

  // The title sequence opens and closes the video system itself.

  video::OpenVideo(2);
  video::CopyPage(2, 1);
  video::CloseVideo();
}

void ExitWithCredits() {
  ShowExitScreen();
  pc::Halt(0);
}

}  // namespace shell
