// Loading the main screen.
#include "shell/main_screen.h"

#include "shell/shell_state.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/video.h"

namespace shell {

void LoadMainScreen() {
  video::SetActivePage(2);
  // A missing picture or palette leaves page 2 or MainPalette as they were;
  // the magazine goes on with whatever they hold.
  video::LoadPcx("gfx1.dat");
  video::LoadPaletteFile("gfx_1.dat", Shell.MainPalette, 256);
  video::FadeIn(1, Shell.MainPalette);
}

}  // namespace shell
