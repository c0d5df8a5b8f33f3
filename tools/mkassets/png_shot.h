// PNG shots of pictures, for looking at them and for the documentation.
#pragma once

#include <string>

#include "picture.h"

namespace mkassets {

// Writes the picture in true colour, each pixel as a `scale` x `scale` block.
// Returns false when the file cannot be written.
bool WritePngShot(const std::string& path, const Picture& picture, int scale);

}  // namespace mkassets
