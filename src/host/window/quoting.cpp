/*
 * Decides, character by character, whether text can be shown as it stands or must be escaped.
 * PrintableUtf8 is the judge for ShellQuote, and for Bare from byte 0x80 up; ShellQuoteIfNeeded
 * quotes only what Bare turns down. No byte is dropped: one that fails is written as an escape,
 * and the scan resumes at the next byte.
 */
#include "host/window/quoting.h"

#include <cstdint>

namespace host {

namespace {

// The length of the printable UTF-8 character at the front of `s`, or 0 when
// it is a control, a malformed sequence or a lone byte.
size_t PrintableUtf8(std::string_view s) {
  // Reads s[0] unchecked, so `s` must not be empty; the loops in Bare and ShellQuote ensure that.
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = b(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  // 0xc0 and 0xc1 are left out because they could only start overlong forms.
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    cp = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    cp = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0u) != 0x80u) return 0;
    cp = (cp << 6) | (b(i) & 0x3fu);
  }
  // The smallest code point that needs n bytes, indexed by n. E0 80 AF decodes to 0x2f, below
  // 0x800, and is refused.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
    return 0;               // overlong, surrogate
  if (cp < 0xa0) return 0;  // C1 controls: 0x9b alone starts an escape sequence on some terminals
  return n;
}

void Escape(uint8_t c, std::string& out) {
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      // Three octal digits every time, so a digit that follows is not read as part of the escape:
      // 0x1b gives \033.
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
  }
}

bool Bare(std::string_view s) {
  // An empty name is quoted, so that it shows as '' in a message.
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const size_t n = PrintableUtf8(s.substr(i));
      if (n == 0) return false;
      i += n;
      continue;
    }
    const bool safe =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("_@%+=:,./-").find(static_cast<char>(c)) != std::string_view::npos;
    if (!safe) return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string ShellQuote(std::string_view s) {
  std::string out = "'";
  bool escaping = false;  // inside $'...'
  for (size_t i = 0; i < s.size();) {
    const size_t n = PrintableUtf8(s.substr(i));
    if (n == 0) {
      if (!escaping) out += "'$'";
      escaping = true;
      Escape(static_cast<uint8_t>(s[i]), out);
      ++i;
      continue;
    }
    if (escaping) out += "''";
    escaping = false;
    // Nothing can be escaped inside single quotes: close them, add \', open them again.
    if (s[i] == '\'') {
      out += "'\\''";
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  out += "'";
  return out;
}

std::string ShellQuoteIfNeeded(std::string_view s) {
  return Bare(s) ? std::string(s) : ShellQuote(s);
}

}  // namespace host
