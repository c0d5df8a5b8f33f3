#include "video/title.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/video.h"
#include "video/wave.h"

namespace video {

void RunTitleSequence() {
  OpenVideo(2);
  SetActivePage(2);
  LoadPcx("gfx2.dat");  // a missing picture leaves page 2 black: the loop still waits
  SetPalette(Pcx.LoadedPalette);

  WaveEffect* wave = WaveEffect::Init(50, 30);
  // One wave frame per vertical retrace: the frame drawn is on the screen
  // when the input is looked at, and the ripple moves at the display's rate.
  do {
    wave->BuildWave(50, 10);
    wave->DrawWave(2, 1, kWaveRipple);
    WaitForRetrace();
  } while (!input::AnyKeyPressed() && !input::MouseButtonDown(1));

  wave->DrawWave(2, 1, kWaveShifted);  // Shift is 0: the picture as it is
  pc::BiosWait(kTitlePauseMicroseconds);
  FadeOut(200, Pcx.LoadedPalette);
  wave->Done();
  CloseVideo();
}

}  // namespace video
