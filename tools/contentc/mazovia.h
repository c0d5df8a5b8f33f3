// The magazine's character set: source characters to Mazovia bytes, and what
// the font can draw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contentc {

// The Mazovia byte of a Unicode character, or nothing when the magazine's
// character set has no code for it (ASCII blank to tilde plus the 18 Polish letters).
std::optional<uint8_t> MazoviaCode(char32_t c);

// The Unicode character of a Mazovia byte from that same set, for messages.
char32_t MazoviaToUnicode(uint8_t code);

// True when the text writer shows the byte: a font glyph, a composed Polish
// letter, the "^" bullet, or the blank (which is meant to show nothing).
bool IsDrawable(uint8_t code);

// One Unicode character decoded from UTF-8, or an error for a bad sequence.
struct DecodedText {
  std::u32string chars;
  bool valid = true;
};
DecodedText DecodeUtf8(std::string_view text);

std::string EncodeUtf8(char32_t c);

}  // namespace contentc
