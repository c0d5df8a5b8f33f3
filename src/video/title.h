// The title sequence: the title picture under the moving wave until a key or
// the left button, then shown still and faded out.
#pragma once

#include <cstdint>

namespace video {

// The still picture's moment before the fade, on the PC's clock.
constexpr uint32_t kTitlePauseMicroseconds = 250'000;

// Opens the video system with two pages and closes it again before it returns.
void RunTitleSequence();

}  // namespace video
