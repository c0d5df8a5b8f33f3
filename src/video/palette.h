// The palette: the start palette, loading all 256 DAC registers, and fades
// from and to black, one step per vertical retrace.
#pragma once

#include <cstdint>

#include "video/video.h"

namespace video {

extern const Palette StartPalette;

void SetPalette(const Palette& palette);
void FadeIn(int16_t steps, const Palette& palette);
void FadeOut(int16_t steps, const Palette& palette);
void WaitForRetrace();

}  // namespace video
