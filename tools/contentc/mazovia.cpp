// The magazine's character set: source characters to Mazovia bytes, and what
// the font can draw, from the text writer's own tables and the built-in font.
#include "mazovia.h"

#include <cstddef>

#include "text/builtin_font.h"
#include "text/mag_letters.h"
#include "text/mag_text.h"

namespace contentc {

std::optional<uint8_t> MazoviaCode(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return static_cast<uint8_t>(c);
  for (const text::PolishLetter& letter : text::kPolishLetters) {
    if (letter.unicode == c) return letter.code;
  }
  return std::nullopt;
}

char32_t MazoviaToUnicode(uint8_t code) {
  if (code >= 0x20 && code <= 0x7E) return code;
  for (const text::PolishLetter& letter : text::kPolishLetters) {
    if (letter.code == code) return letter.unicode;
  }
  return U'\uFFFD';
}

bool IsDrawable(uint8_t code) {
  // The blank is meant to show nothing; the bullet and the composed letters
  // are the writer's own; everything else shows when the built-in font has a glyph for it.
  if (code == ' ' || code == text::kBulletCode || text::kComposedIndex[code] != 0) return true;
  return code != 0 && text::BuiltinFont[static_cast<size_t>(code - 1)] != 0;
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
