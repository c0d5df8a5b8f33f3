// The magazine text writer: composed Polish letters, the bullet, the pen's
// advances and lines of text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "tests/text/text_fixture.h"
#include "text/font.h"
#include "text/mag_text.h"
#include "video/video.h"

namespace text_testing {
namespace {

// The tests draw through the magazine text writer on the fixture's guarded page and compare the
// result as a map from point to colour. The expected map comes from the plain font glyph in colour
// 147, from hand-placed pixels, or from single characters set at computed positions, so accents,
// pen steps and clipping can each be judged alone. DrawnBy gives both sides of a comparison a
// cleared page, while tests that draw directly rely on the page SetUp left empty. Guard bytes
// beside the page show writes that a pixel map cannot.
constexpr uint8_t kInk = 147;
constexpr uint8_t kBullet = 99;

using MagTextTest = TextTest;

// Each row gives a code, its base letter and the accent's offset from the drawing position. For
// 0x86 at (50, 40) the expected picture is the glyph 'a' plus one pixel at (53, 45).
TEST_F(MagTextTest, ComposedLettersAreTheBaseLetterAndOneAccentPixel) {
  struct Composed {
    uint8_t code;
    uint8_t base;
    int dx, dy;
  };
  const Composed letters[] = {
      {0x86, 'a', 3, 5}, {0x8D, 'c', 2, 0}, {0x91, 'e', 2, 5}, {0x92, 'l', 1, 2},
      {0x9E, 's', 2, 0}, {0xA2, 'o', 2, 0}, {0xA4, 'n', 2, 0}, {0xA7, 'z', 1, 0},
  };
  for (const Composed& l : letters) {
    SCOPED_TRACE(l.code);
    Pixels want = DrawnBy([&] { text::DrawGlyph(50, 40, l.base, kInk); });
    ASSERT_FALSE(want.empty());
    // If the glyph already covered this point, adding the accent would leave the map unchanged and
    // a missing accent would go unnoticed.
    EXPECT_EQ(want.count({50 + l.dx, 40 + l.dy}), 0u) << "the accent falls on the letter";
    want[{50 + l.dx, 40 + l.dy}] = kInk;
    EXPECT_EQ(DrawnBy([&] { text::DrawMagChar(l.code, 50, 40); }), want);
  }
}

TEST_F(MagTextTest, DotOfZSitsAboveTheLetter) {
  const Pixels got = DrawnBy([] { text::DrawMagChar(0xA7, 50, 40); });
  Pixels glyph = got;
  glyph.erase({51, 40});
  EXPECT_EQ(got.count({51, 40}), 1u);
  for (const auto& [point, colour] : glyph) {
    EXPECT_GE(point.second, 41);
    EXPECT_LE(point.second, 44);
  }
}

TEST_F(MagTextTest, TailsOfAAndEAreLevelWithTheCommasTail) {
  int commaBottom = 0;
  for (const auto& [point, colour] : DrawnBy([] { text::DrawGlyph(50, 40, ',', kInk); })) {
    commaBottom = std::max(commaBottom, point.second);
  }
  EXPECT_EQ(commaBottom, 45);
  for (const uint8_t code : {uint8_t{0x86}, uint8_t{0x91}}) {
    SCOPED_TRACE(code);
    int bottom = 0;
    for (const auto& [point, colour] : DrawnBy([&] { text::DrawMagChar(code, 50, 40); })) {
      bottom = std::max(bottom, point.second);
    }
    EXPECT_EQ(bottom, commaBottom);
  }
}

// The stroke is one pixel at (51, 42). The points directly above and below it must stay empty, so
// a stroke that grew taller would fail.
TEST_F(MagTextTest, StrokeOfLSitsBesideTheStemOnItsSecondLine) {
  const Pixels got = DrawnBy([] { text::DrawMagChar(0x92, 50, 40); });
  EXPECT_EQ(got.count({51, 42}), 1u);
  EXPECT_EQ(got.count({50, 42}), 1u);  // the stem
  EXPECT_EQ(got.count({51, 41}), 0u);
  EXPECT_EQ(got.count({51, 43}), 0u);
}

TEST_F(MagTextTest, BulletIsAFiveByFiveSquareInItsOwnColour) {
  Pixels want;
  for (int y = 70; y <= 74; ++y) {
    for (int x = 117; x <= 121; ++x) want[{x, y}] = kBullet;
  }
  EXPECT_EQ(DrawnBy([] { text::DrawMagChar('^', 117, 70); }), want);
}

// The bullet and the three spaces each move the pen 4 pixels, so the first letter starts at 117 +
// 16 = 133.
TEST_F(MagTextTest, MenuLineStartsItsFirstLetterSixteenPixelsAfterTheBullet) {
  const Pixels want = DrawnBy([] {
    text::DrawMagChar('^', 117, 70);
    text::DrawMagText(133, 70, "Od redakcji");
  });
  EXPECT_EQ(DrawnBy([] { text::DrawMagText(117, 70, "^   Od redakcji"); }), want);
}

TEST_F(MagTextTest, TextAndAccentsAreDrawnInColour147) {
  const Pixels got = DrawnBy([] { text::DrawMagText(10, 10, "Za\xA7\xA2\x92\x8D g\x91\x9El\x86 ja\xA4"); });
  // The loop below would pass on an empty map, so the text must first be shown to have drawn
  // something.
  ASSERT_FALSE(got.empty());
  for (const auto& [point, colour] : got) EXPECT_EQ(colour, kInk);
}

// All 256 codes are checked twice: by the number MagAdvance returns, and by where an 'H' lands
// after the character in a line. For 'W' the advance is 6 and the 'H' belongs at 106. Codes
// outside the short exception lists advance 4.
TEST_F(MagTextTest, PenAdvancesByTheWritersOwnTable) {
  std::array<int, 256> advance;
  advance.fill(4);
  for (const uint8_t c : {uint8_t{'W'}, uint8_t{'m'}, uint8_t{'M'}, uint8_t{0xA4}, uint8_t{'w'}}) advance[c] = 6;
  for (const uint8_t c : {uint8_t{'i'}, uint8_t{'I'}, uint8_t{'1'}}) advance[c] = 2;
  advance['z'] = 3;
  advance['n'] = advance['N'] = 5;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<uint8_t>(code);
    EXPECT_EQ(text::MagAdvance(c), advance[c]);
    // The character is drawn before the 'H', as in a line of text. The order can matter: the
    // bullet is 5 columns wide but advances only 4, so its neighbour can overlap it.
    const Pixels want = DrawnBy([&] {
      text::DrawMagChar(c, 100, 100);
      text::DrawMagChar('H', static_cast<int16_t>(100 + advance[c]), 100);
    });
    // The braces make a string of exactly these two characters. Code 0 is therefore kept as a
    // character and does not end the line early.
    const std::string line{static_cast<char>(c), 'H'};
    EXPECT_EQ(DrawnBy([&] { text::DrawMagText(100, 100, line); }), want);
  }
}

// A composed letter has an advance of its own, not that of its base: 0xA4 moves the pen 6 where
// 'n' moves it 5, and 0xA7 moves it 4 where 'z' moves it 3. The second letter is drawn with
// DrawGlyph at a fixed column, so the expected place does not depend on MagAdvance.
TEST_F(MagTextTest, PairsOfLettersAdvanceAsTheyShould) {
  struct Pair {
    const char* line;
    int secondAt;  // from x = 40
  };
  const Pair pairs[] = {{"Wn", 46}, {"\xA4n", 46}, {"nn", 45}, {"\xA7z", 44}, {"zz", 43}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.line);
    const std::string line = p.line;
    const Pixels want = DrawnBy([&] {
      text::DrawMagChar(static_cast<uint8_t>(line[0]), 40, 20);
      text::DrawGlyph(static_cast<int16_t>(p.secondAt), 20, static_cast<uint8_t>(line[1]), kInk);
    });
    EXPECT_EQ(DrawnBy([&] { text::DrawMagText(40, 20, line); }), want);
  }
}

// Ten codes at 4 pixels each carry the pen from 20 to 60, where the 'H' must stand as the only
// thing drawn.
TEST_F(MagTextTest, CapitalPolishLettersDrawNothingButMoveThePen) {
  // Ą Ć Ę Ł Ń Ó Ś Ź Ż and ź, then a letter to show where the pen stands.
  const std::string line = "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1\xA6" "H";
  const Pixels want = DrawnBy([] { text::DrawGlyph(60, 30, 'H', kInk); });
  EXPECT_EQ(DrawnBy([&] { text::DrawMagText(20, 30, line); }), want);
}

TEST_F(MagTextTest, EmptyLineDrawsNothing) {
  text::DrawMagText(20, 30, "");
  EXPECT_TRUE(Drawn().empty());
}

// Drawn reads the fixture's own memory and not the active page, so it still works with the pointer
// cleared and shows that nothing was written there.
TEST_F(MagTextTest, NothingIsDrawnWithoutAnActivePage) {
  video::Video.ActivePageBase = nullptr;
  text::DrawMagText(20, 30, "^ \x86\xA7 Ala");
  EXPECT_TRUE(Drawn().empty());
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(MagTextTest, AccentsOffThePageAreDropped) {
  struct Case {
    uint8_t code;
    uint8_t base;
    int x, y;
  };
  // Each accent lands just off the page while the letter stays on it.
  const Case cases[] = {{0x86, 'a', 100, 195}, {0x91, 'e', 10, 195}, {0x8D, 'c', 10, -1}, {0xA7, 'z', 318, -1},
                        {0x86, 'a', 317, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.y);
    const Pixels letter = DrawnBy([&] { text::DrawGlyph(x, y, c.base, kInk); });
    EXPECT_EQ(DrawnBy([&] { text::DrawMagChar(c.code, x, y); }), letter);
    EXPECT_TRUE(GuardsIntact());
  }
}

TEST_F(MagTextTest, LineRunningOffThePageWritesOnlyThePage) {
  // The literal is split after \xA2 and \xA7 because the 'd' and 'a' that follow are hex digits
  // and would otherwise be read as part of the escape.
  const std::string line = "^ Pchn\x86\x8D w t\x91 \x92\xA2" "d\xA6 je\xA7" "a lub o\x9Em skrzy\xA4 fig";
  // The three heights cut the text at the top and the bottom of the page. The line is long enough
  // to pass the right edge from column 250, and to come back onto the page when it starts at -60.
  for (const int y : {-3, 196, 199}) {
    SCOPED_TRACE(y);
    text::DrawMagText(250, static_cast<int16_t>(y), line);
    text::DrawMagText(-60, static_cast<int16_t>(y), line);
  }
  EXPECT_FALSE(Drawn().empty());
  EXPECT_TRUE(GuardsIntact());
}

}  // namespace
}  // namespace text_testing
