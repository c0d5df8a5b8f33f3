// The font module: loading and metrics, glyphs on the page and at its edges,
// strings by the font's own widths.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/text/text_fixture.h"
#include "text/builtin_font.h"
#include "text/font.h"
#include "video/video.h"

namespace text_testing {
namespace {

using text::Font;

constexpr uint8_t kInk = 147;

// A font block with `glyphs` glyphs, every row of which starts empty.
struct FontBlock {
  // Lays the bytes out like the built-in block: 255 map bytes, then 32 for each glyph. Codes start
  // at 1, since code 0 has no map entry.
  explicit FontBlock(int glyphs) : bytes(static_cast<size_t>(255 + 32 * glyphs), 0) {}
  void Map(uint8_t code, uint8_t glyph) { bytes[static_cast<size_t>(code - 1)] = glyph; }
  void SetRow(int glyph, int row, uint16_t word) {
    const size_t at = static_cast<size_t>(255 + 32 * (glyph - 1) + 2 * row);
    bytes[at] = static_cast<uint8_t>(word >> 8);
    bytes[at + 1] = static_cast<uint8_t>(word & 0xFF);
  }
  std::vector<uint8_t> bytes;
};

// The pixels of a glyph given as one word per screen line from line y down.
Pixels Lines(int x, int y, const std::vector<uint16_t>& words, uint8_t colour = kInk) {
  // The top bit is the leftmost pixel: 0xC000 as the first word at (10, 22) gives pixels (10, 22)
  // and (11, 22).
  Pixels pixels;
  for (size_t k = 0; k < words.size(); ++k) {
    for (int c = 0; c < 16; ++c) {
      if ((words[k] & (0x8000 >> c)) != 0) pixels[{x + c, y + static_cast<int>(k)}] = colour;
    }
  }
  return pixels;
}

// Its tests start with the built-in font loaded; those that need another font load their own.
class FontTest : public TextTest {
 protected:
  // A glyph across an edge keeps exactly those of its pixels that are on
  // the page: `inside` is what `draw` leaves when given (insideX, insideY).
  void ExpectClipped(const Pixels& inside, int insideX, int insideY,
                     const std::function<void(int16_t, int16_t)>& draw) {
    // The places straddle each edge. For a glyph six columns wide, x = -5 leaves only its last
    // column, -6 leaves nothing, and 314 is the last x where it fits whole. The extremes of
    // int16_t catch a coordinate sum that wraps around and lands back on the page.
    const int positions[][2] = {
        {0, 0},       {-1, 50},       {-3, 50},       {-5, 50},      {-6, 50},      {-16, 50},
        {314, 50},    {316, 50},      {317, 50},      {319, 50},     {320, 50},     {100, -1},
        {100, -4},    {100, -5},      {100, -6},      {100, 194},    {100, 195},    {100, 196},
        {100, 199},   {100, 200},     {-2, -2},       {318, 198},    {-32768, -32768}, {32767, 32767},
        {32767, 100}, {-32768, 100},  {100, 32767},   {100, -32768}, {-32768, 32767}, {32767, -32768},
    };
    for (const auto& p : positions) {
      SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1]);
      const Pixels got = DrawnBy([&] { draw(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1])); });
      // The expected picture is the unclipped glyph moved by the difference: (-5, 50) against
      // (150, 100) shifts it by (-155, -50).
      EXPECT_EQ(got, Shifted(inside, p[0] - insideX, p[1] - insideY));
      EXPECT_TRUE(GuardsIntact());
    }
  }
};

TEST_F(FontTest, TablesAreZeroUntilTheFontIsLoaded) {
  Font = text::FontState{};
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(Font.GlyphMap[static_cast<size_t>(c)], 0);
    EXPECT_EQ(Font.CharWidth[static_cast<size_t>(c)], 0);
  }
  text::DrawGlyph(10, 10, 'A', kInk);
  EXPECT_TRUE(Drawn().empty());
}

// The top skip is one more than the first used row, because that row and the next share a line.
// The ring 0x09 starts at row 8, so the skip is 9, and rows down to 14 need 14 - 9 + 1 = 6 lines.
TEST_F(FontTest, MetricsOfTheBuiltinFont) {
  EXPECT_EQ(Font.FontTopSkip, 9);
  EXPECT_EQ(Font.FontLeftTrim, 0);
  EXPECT_EQ(Font.FontHeight, 6);
  EXPECT_EQ(Font.FontBoxWidth, 6);
}

TEST_F(FontTest, WidthOfEveryCode) {
  std::array<int, 256> expected;
  expected.fill(3);  // every other covered code, and every code without a glyph
  // Width runs from the common left edge to the last used column, so 0xDE counts 4 although it
  // draws only in columns 2 and 3.
  const std::vector<std::pair<int, std::vector<int>>> table = {
      {1, {0x21, 0x2E, 0x31, 0x3A, 0x49, 0x69}},
      {2, {0x27, 0x28, 0x29, 0x2C, 0x3B, 0x5B, 0x5D, 0x60, 0x7A, 0xDD}},
      {4, {0x2A, 0x2D, 0x40, 0x4E, 0x51, 0x5F, 0x6E, 0xDB, 0xDC, 0xDE, 0xDF}},
      {5, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1E, 0x1F, 0x23, 0x4D, 0x57, 0x6D, 0x77}},
      {6, {0x09}},
  };
  for (const auto& [width, codes] : table) {
    for (const int code : codes) expected[static_cast<size_t>(code)] = width;
  }
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(Font.CharWidth[static_cast<size_t>(c)], expected[static_cast<size_t>(c)]) << "code " << c;
  }
}

// Two glyphs that share neither their top row nor their left column: the
// metrics take the union, and widths count from the common left edge.
TEST_F(FontTest, MetricsOfASmallFont) {
  FontBlock block(2);
  block.Map('x', 1);
  block.Map('y', 2);
  for (int r = 4; r <= 6; ++r) block.SetRow(1, r, 0x3000);  // columns 2 and 3
  block.SetRow(2, 1, 0x0200);                               // column 6
  text::LoadFont(block.bytes);
  // The first used row is 1 and the last is 6, so the skip is 1 + 1 = 2 and the height 6 - 2 + 1 =
  // 5. Columns 2 to 6 give trim 2 and box width 5.
  EXPECT_EQ(Font.FontTopSkip, 2);
  EXPECT_EQ(Font.FontLeftTrim, 2);
  EXPECT_EQ(Font.FontHeight, 5);
  EXPECT_EQ(Font.FontBoxWidth, 5);
  EXPECT_EQ(Font.CharWidth['x'], 2);
  EXPECT_EQ(Font.CharWidth['y'], 5);
  EXPECT_EQ(Font.CharWidth['A'], 2);  // no glyph: half the box width

  // Column 2 is the common left edge, so it lands on x; rows up to the top
  // skip share line y.
  text::DrawGlyph(10, 20, 'x', kInk);
  text::DrawGlyph(30, 20, 'y', kInk);
  Pixels want = Lines(10, 22, {0xC000, 0xC000, 0xC000});
  want[{34, 20}] = kInk;
  EXPECT_EQ(Drawn(), want);
}

TEST_F(FontTest, TheLastLoadWins) {
  FontBlock block(1);
  block.Map('A', 1);
  block.SetRow(1, 3, 0x8000);
  text::LoadFont(block.bytes);
  EXPECT_EQ(Font.CharWidth['A'], 1);
  // A load replaces the whole map, so codes of the font before it do not linger.
  EXPECT_EQ(Font.GlyphMap['B'], 0);
  text::LoadFont(text::BuiltinFont);
  EXPECT_EQ(Font.CharWidth['A'], 3);
  EXPECT_EQ(Font.GlyphMap['B'], 49);
  EXPECT_EQ(Font.FontTopSkip, 9);
}

TEST_F(FontTest, GlyphBeyondTheEndOfTheBlockLoadsBlank) {
  FontBlock block(1);
  block.Map('A', 1);
  block.Map('B', 2);  // the block holds only one glyph
  block.SetRow(1, 10, 0xE000);
  text::LoadFont(block.bytes);
  // Glyph 2 would start at byte 255 + 32 = 287, which is already the size of the block, so its
  // rows must load as empty.
  for (const uint16_t row : Font.GlyphTable['B']) EXPECT_EQ(row, 0);
  text::DrawGlyph(10, 10, 'B', kInk);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(Font.CharWidth['A'], 3);
}

TEST_F(FontTest, TellingGlyphsOnThePage) {
  struct Case {
    uint8_t code;
    // The glyph's first used row less the top skip of 9: 'a' starts at row 10, so 1, and ',' at
    // row 13, so 4.
    int firstLine;  // below the y given to DrawGlyph
    std::vector<uint16_t> lines;
  };
  const Case cases[] = {
      {'A', 0, {0x4000, 0xA000, 0xE000, 0xA000, 0xA000}},
      {'M', 0, {0x8800, 0xD800, 0xA800, 0x8800, 0x8800}},
      {'0', 0, {0xE000, 0xA000, 0xA000, 0xA000, 0xE000}},
      {'a', 1, {0x4000, 0xA000, 0xE000, 0xA000}},
      {'n', 1, {0x9000, 0xD000, 0xB000, 0x9000}},
      {'z', 1, {0xC000, 0x4000, 0x8000, 0xC000}},
      {',', 4, {0x4000, 0x8000}},
      // Rows 8 and 9 of the ring share line y, so it shows five lines high.
      {0x09, 0, {0x7800, 0x8400, 0x8400, 0x4800, 0x3000}},
      {0xDB, 0, {0xF000, 0xF000, 0xF000, 0xF000, 0xF000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DrawnBy([&] { text::DrawGlyph(100, 50, c.code, kInk); }), Lines(100, 50 + c.firstLine, c.lines));
  }
}

TEST_F(FontTest, EveryGlyphStaysInItsSixBySixBox) {
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE(code);
    for (const auto& [point, colour] : DrawnBy([&] { text::DrawGlyph(40, 30, static_cast<uint8_t>(code), 7); })) {
      EXPECT_GE(point.first, 40);
      EXPECT_LE(point.first, 45);
      EXPECT_GE(point.second, 30);
      EXPECT_LE(point.second, 35);
      EXPECT_EQ(colour, 7);
    }
  }
}

TEST_F(FontTest, CodesWithoutAGlyphDrawNothing) {
  const uint8_t codes[] = {0x00, 0x07, 0x0A, 0x1D, ' ', '&', '{', '~', 0x86, 0x8F, 0xA7, 0xC4, 0xDA, 0xE0, 0xFF};
  for (const uint8_t code : codes) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(DrawnBy([&] { text::DrawGlyph(60, 60, code, kInk); }).empty());
  }
}

TEST_F(FontTest, GlyphOverExistingPixelsChangesOnlyItsSetBits) {
  for (int y = 48; y < 58; ++y) {
    // Colours 1 to 50 are neither 0 nor kInk, so each pixel that changes shows, and the patch
    // reaches past the glyph on all sides.
    for (int x = 98; x < 108; ++x) Set(x, y, static_cast<uint8_t>(1 + (x * 7 + y) % 50));
  }
  Pixels want = Drawn();
  for (const auto& [point, colour] : Lines(100, 50, {0x8800, 0xD800, 0xA800, 0x8800, 0x8800})) want[point] = colour;
  text::DrawGlyph(100, 50, 'M', kInk);
  EXPECT_EQ(Drawn(), want);
  // Drawing again must change nothing, which rules out an XOR of the ink with what is there.
  text::DrawGlyph(100, 50, 'M', kInk);
  EXPECT_EQ(Drawn(), want);
}

TEST_F(FontTest, NothingIsDrawnWithoutAnActivePage) {
  video::Video.ActivePageBase = nullptr;
  text::DrawGlyph(10, 10, 'A', kInk);
  text::DrawFontText(10, 20, kInk, "ABC");
  text::DrawFontText(-1, 30, kInk, "1 / 4");
  EXPECT_TRUE(Drawn().empty());
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(FontTest, GlyphsAtEveryEdgeAreClippedToThePage) {
  // A mix of shapes: 0x09 reaches the sixth column of the box, ',' the sixth line, and 0xDE leaves
  // its first two columns empty.
  const uint8_t codes[] = {0xDB, 0x09, ',', 'M', 'W', '#', 0xDE};
  for (const uint8_t code : codes) {
    SCOPED_TRACE(code);
    const Pixels inside = DrawnBy([&] { text::DrawGlyph(150, 100, code, kInk); });
    ExpectClipped(inside, 150, 100, [&](int16_t x, int16_t y) { text::DrawGlyph(x, y, code, kInk); });
  }
}

// The largest glyph a block can hold: every column of rows 0 to 14. Rows 0
// and 1 share line y, so it covers lines y to y + 13.
TEST_F(FontTest, AFullSixteenColumnGlyphIsClippedToo) {
  FontBlock block(1);
  block.Map('X', 1);
  // The top skip is 1, so 15 rows make 14 lines. The size check below makes sure the reference
  // drawing is whole before clipped ones are compared with it.
  for (int r = 0; r < 15; ++r) block.SetRow(1, r, 0xFFFF);
  text::LoadFont(block.bytes);
  const Pixels inside = DrawnBy([] { text::DrawGlyph(150, 100, 'X', kInk); });
  ASSERT_EQ(inside.size(), 16u * 14u);
  ExpectClipped(inside, 150, 100, [](int16_t x, int16_t y) { text::DrawGlyph(x, y, 'X', kInk); });
}

TEST_F(FontTest, GlyphsAtTheFarCornersReachTheLastBytes) {
  text::DrawGlyph(316, 195, 0xDB, kInk);
  EXPECT_EQ(Page()[video::kPageSize - 1], kInk);
  text::DrawGlyph(0, 0, 0xDB, 9);
  EXPECT_EQ(Page()[0], 9);
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(FontTest, PageLabelMeasuresEighteenAndCentresAt151) {
  // Each character takes its width plus one: 2 + 4 + 4 + 4 + 4 = 18. Centring on 320 columns gives
  // (320 - 18) / 2 = 151.
  EXPECT_EQ(text::FontTextWidth("1 / 4"), 18);
  const Pixels want = DrawnBy([] {
    text::DrawGlyph(151, 185, '1', 13);
    text::DrawGlyph(157, 185, '/', 13);
    text::DrawGlyph(165, 185, '4', 13);
  });
  // Each negative x here asks for centring, however far below zero; 151 names the same place
  // outright.
  for (const int16_t x : {int16_t{-1}, int16_t{-100}, int16_t{-32768}, int16_t{151}}) {
    SCOPED_TRACE(x);
    // Cleared so that the 169 of the round before cannot pass for this one's.
    Font.FontPenX = 0;
    EXPECT_EQ(DrawnBy([&] { text::DrawFontText(x, 185, 13, "1 / 4"); }), want);
    EXPECT_EQ(Font.FontPenX, 169);
  }
}

TEST_F(FontTest, EmptyTextDrawsNothingAndKeepsThePen) {
  Font.FontPenX = 1234;
  text::DrawFontText(10, 10, kInk, "");
  text::DrawFontText(-1, 10, kInk, "");
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(Font.FontPenX, 1234);
  EXPECT_EQ(text::FontTextWidth(""), 0);
}

TEST_F(FontTest, StringsAdvanceByTheFontsWidths) {
  struct Case {
    std::string text;
    int secondAt;  // where the closing A is drawn, from x = 20
    uint16_t width;
  };
  // The middle character starts at 24 and the closing A comes its width plus one later: the ring
  // is 6 wide, so 24 + 7 = 31, and the total is 4 + 7 + 4 = 15. The literals are split after a hex
  // escape because the A would be read as a further hex digit.
  const Case cases[] = {
      {"A A", 28, 12},          {"A&A", 28, 12},  {"A\x86" "A", 28, 12},
      {"A\xA1" "A", 28, 12}, {"AiA", 26, 10},          {"AMA", 30, 14},  {"A\x09" "A", 31, 15},
      {"AzA", 27, 11},       {"A\xDE" "A", 29, 13},    {"A\x7F" "A", 28, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::FontTextWidth(c.text), c.width);
    const Pixels want = DrawnBy([&] {
      text::DrawGlyph(20, 40, 'A', kInk);
      text::DrawGlyph(24, 40, static_cast<uint8_t>(c.text[1]), kInk);
      text::DrawGlyph(static_cast<int16_t>(c.secondAt), 40, 'A', kInk);
    });
    EXPECT_EQ(DrawnBy([&] { text::DrawFontText(20, 40, kInk, c.text); }), want);
    EXPECT_EQ(Font.FontPenX, 20 + c.width);
  }
}

TEST_F(FontTest, TextDrawsEachCharacterInItsColour) {
  // 'V' and 'o' are 3 wide, so the letters stand 4 apart.
  const Pixels want = DrawnBy([] {
    text::DrawGlyph(30, 60, 'V', 13);
    text::DrawGlyph(34, 60, 'o', 13);
    text::DrawGlyph(38, 60, 'R', 13);
  });
  EXPECT_EQ(DrawnBy([] { text::DrawFontText(30, 60, 13, "VoR"); }), want);
}

}  // namespace
}  // namespace text_testing
