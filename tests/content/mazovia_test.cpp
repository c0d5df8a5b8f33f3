// The magazine's character set: Mazovia codes of the Polish letters, the
// characters the font draws and the UTF-8 reader.
#include <gtest/gtest.h>

#include <string>

#include "mazovia.h"

namespace contentc {
namespace {

struct Letter {
  char32_t unicode;
  uint8_t code;
  bool drawable;  // composed by the text writer
};

TEST(Mazovia, PolishLettersHaveTheirCodes) {
  const Letter letters[] = {
      {U'ą', 0x86, true},  {U'ć', 0x8D, true},  {U'ę', 0x91, true},  {U'ł', 0x92, true},
      {U'ń', 0xA4, true},  {U'ó', 0xA2, true},  {U'ś', 0x9E, true},  {U'ż', 0xA7, true},
      {U'ź', 0xA6, false}, {U'Ą', 0x8F, false}, {U'Ć', 0x95, false}, {U'Ę', 0x90, false},
      {U'Ł', 0x9C, false}, {U'Ń', 0xA5, false}, {U'Ó', 0xA3, false}, {U'Ś', 0x98, false},
      {U'Ź', 0xA0, false}, {U'Ż', 0xA1, false},
  };
  for (const Letter& l : letters) {
    SCOPED_TRACE(EncodeUtf8(l.unicode));
    ASSERT_TRUE(MazoviaCode(l.unicode).has_value());
    EXPECT_EQ(*MazoviaCode(l.unicode), l.code);
    EXPECT_EQ(MazoviaToUnicode(l.code), l.unicode);
    EXPECT_EQ(IsDrawable(l.code), l.drawable);
  }
}

TEST(Mazovia, PrintableAsciiStaysAsItIs) {
  for (char32_t c = 0x20; c <= 0x7E; ++c) {
    ASSERT_TRUE(MazoviaCode(c).has_value()) << static_cast<unsigned>(c);
    EXPECT_EQ(*MazoviaCode(c), c);
  }
}

TEST(Mazovia, CharactersOutsideTheSetHaveNoCode) {
  for (char32_t c : {U'\t', U'\n', U'\x7F', U'é', U'ü', U'ß', U'€', U'—', U'„', U'”', U'\u00A0'}) {
    EXPECT_FALSE(MazoviaCode(c).has_value()) << static_cast<unsigned>(c);
  }
}

TEST(Mazovia, FontDrawsAsciiExceptAmpersandBracesBarAndTilde) {
  EXPECT_TRUE(IsDrawable(' '));
  EXPECT_TRUE(IsDrawable('!'));
  EXPECT_TRUE(IsDrawable('^'));
  EXPECT_TRUE(IsDrawable('`'));
  EXPECT_TRUE(IsDrawable('z'));
  for (uint8_t code : {uint8_t{'&'}, uint8_t{'{'}, uint8_t{'|'}, uint8_t{'}'}, uint8_t{'~'}}) {
    EXPECT_FALSE(IsDrawable(code)) << static_cast<char>(code);
  }
}

TEST(Utf8, DecodesPolishText) {
  const DecodedText d = DecodeUtf8("a\xC5\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
  ASSERT_TRUE(d.valid);
  EXPECT_EQ(d.chars, std::u32string(U"a\u017C\u20AC\U0001F600"));
  for (char32_t c : std::u32string(U"a\u017C\u20AC\U0001F600")) {
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(c)).chars, std::u32string(1, c));
  }
}

TEST(Utf8, RefusesMalformedSequences) {
  const char* bad[] = {
      "\x80",              // a continuation byte alone
      "\xC5",              // a lead byte at the end
      "\xC5 ",             // a lead byte without its continuation
      "\xC0\x80",          // an overlong zero
      "\xE0\x80\xAF",      // an overlong slash
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xFF",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(DecodeUtf8(text).valid) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace contentc
