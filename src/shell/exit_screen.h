// The exit screen: the picture fades to black, the text screen comes back and
// a framed credits box of ten lines is printed.
#pragma once

#include <array>
#include <string>

namespace shell {

constexpr int kCreditsLines = 10;
constexpr int kCreditsWidth = 77;

// The ten lines of the box, in code page 437 bytes.
const std::array<std::string, kCreditsLines>& CreditsBox();

void ShowExitScreen();

}  // namespace shell
