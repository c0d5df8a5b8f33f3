// The system's one built-in font: 110 glyphs, as a font block.
#pragma once

#include <array>
#include <cstdint>

namespace text {

constexpr int kBuiltinGlyphCount = 110;
constexpr int kBuiltinFontSize = 255 + 32 * kBuiltinGlyphCount;  // 3775

extern const std::array<uint8_t, kBuiltinFontSize> BuiltinFont;

}  // namespace text
