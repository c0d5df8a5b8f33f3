// The program's entry: start-up, main loop and shutdown.
#include "shell/main_program.h"

#include "pc/pc.h"
#include "video/palette.h"
#include "video/video.h"

namespace shell {

void VornaMain() {
  // Module initialisation, in this order.
  video::VideoInit();
  pc::TextScreenInit();

  video::OpenVideo(2);
  video::CopyPage(2, 1);
  video::CloseVideo();
}

void ExitWithCredits() { pc::Halt(0); }

}  // namespace shell
