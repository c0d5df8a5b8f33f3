// Writing frames as PNG files.
#pragma once

#include <string>

#include "host/frame.h"

namespace host {

// Returns false (and leaves no partial file behind) when the file cannot be written.
bool WritePng(const std::string& path, const FramePixels& pixels);

}  // namespace host
