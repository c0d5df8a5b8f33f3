// The magazine text writer: menu and article lines in the Mazovia code page,
// with the composed Polish letters and the "^" bullet.
#pragma once

#include <cstdint>
#include <string_view>

namespace text {

constexpr uint8_t kMagTextColour = 147;  // text and accent pixels
constexpr uint8_t kBulletColour = 99;    // the "^" square
constexpr uint8_t kBulletCode = 0x5E;

// Pixels the pen moves after drawing `code` in a magazine line.
uint8_t MagAdvance(uint8_t code);

// Draws one character at (x, y) on the active page.
void DrawMagChar(uint8_t code, int16_t x, int16_t y);
// Draws a line left to right from (x, y), advancing by MagAdvance.
void DrawMagText(int16_t x, int16_t y, std::string_view line);

}  // namespace text
