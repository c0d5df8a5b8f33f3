// The program's icon: the main screen's logo, a steel badge with a chrome
// "V", drawn anew at each size rather than scaled from the 320 x 200 picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkassets {

// The sizes a desktop's hicolor theme asks for.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// size x size pixels, 4 bytes each (red, green, blue, alpha), rows from the top.
// `scale` shrinks the badge about the middle (a maskable icon keeps it inside
// the safe circle); `opaque` lays it on black instead of transparency.
std::vector<uint8_t> DrawIcon(int size, double scale = 1.0, bool opaque = false);

// As a PNG file with its alpha; false (and no file) when it cannot be written.
bool WriteIconPng(const std::string& path, int size, double scale = 1.0, bool opaque = false);

// As a C++ array for the window to carry: kIconSize and kIconPixels.
bool WriteIconSource(const std::string& path, int size);

}  // namespace mkassets
