// The magazine's character set: source characters to Mazovia bytes, what the
// font can draw, and the pen advances of the text writer.
#include "mazovia.h"

#include <array>

namespace contentc {
namespace {

struct PolishLetter {
  char32_t unicode;
  uint8_t code;
};

constexpr std::array<PolishLetter, 18> PolishLetters = {{
    {U'ą', 0x86}, {U'ć', 0x8D}, {U'ę', 0x91}, {U'ł', 0x92}, {U'ń', 0xA4}, {U'ó', 0xA2},
    {U'ś', 0x9E}, {U'ź', 0xA6}, {U'ż', 0xA7}, {U'Ą', 0x8F}, {U'Ć', 0x95}, {U'Ę', 0x90},
    {U'Ł', 0x9C}, {U'Ń', 0xA5}, {U'Ó', 0xA3}, {U'Ś', 0x98}, {U'Ź', 0xA0}, {U'Ż', 0xA1},
}};

// The eight letters the writer composes from a Latin glyph and an accent pixel.
constexpr std::array<uint8_t, 8> ComposedCodes = {0x86, 0x8D, 0x91, 0x92, 0x9E, 0xA2, 0xA4, 0xA7};

}  // namespace

std::optional<uint8_t> MazoviaCode(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return static_cast<uint8_t>(c);
  for (const PolishLetter& letter : PolishLetters) {
    if (letter.unicode == c) return letter.code;
  }
  return std::nullopt;
}

char32_t MazoviaToUnicode(uint8_t code) {
  if (code >= 0x20 && code <= 0x7E) return code;
  for (const PolishLetter& letter : PolishLetters) {
    if (letter.code == code) return letter.unicode;
  }
  return U'\uFFFD';
}

bool IsDrawable(uint8_t code) {
  if (code == 0x20) return true;
  // The font covers "!" to "z" except the ampersand; braces, bar and tilde have no glyph.
  if (code >= 0x21 && code <= 0x7A) return code != 0x26;
  for (uint8_t composed : ComposedCodes) {
    if (composed == code) return true;
  }
  return false;
}

int MagAdvance(uint8_t code) {
  switch (code) {
    case 'W': case 'm': case 'M': case 0xA4: case 'w':
      return 6;
    case 'i': case 'I': case '1':
      return 2;
    case 'z':
      return 3;
    case 'n': case 'N':
      return 5;
    default:
      return 4;
  }
}

DecodedText DecodeUtf8(std::string_view text) {
  DecodedText out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1; c = lead & 0x1Fu; least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2; c = lead & 0x0Fu; least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3; c = lead & 0x07u; least = 0x10000;
    } else {
      out.valid = false;
      return out;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) {
        out.valid = false;
        return out;
      }
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        out.valid = false;
        return out;
      }
      c = (c << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out.valid = false;
      return out;
    }
    out.chars.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace contentc
