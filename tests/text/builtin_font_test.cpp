// The built-in font block: its map, its telling rows, and the shape rules
// that every glyph keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "text/builtin_font.h"

namespace {

using text::BuiltinFont;

// The codes that must have a glyph, listed apart from the font so that its map is checked against
// something other than itself.
std::set<int> CoveredCodes() {
  std::set<int> codes;
  auto add = [&](int from, int to) {
    for (int c = from; c <= to; ++c) codes.insert(c);
  };
  add(0x01, 0x06);
  add(0x09, 0x09);
  add(0x10, 0x11);
  add(0x18, 0x1C);
  add(0x1E, 0x1F);
  add(0x21, 0x25);
  add(0x27, 0x7A);
  add(0xDB, 0xDF);
  return codes;
}

// Row r of the glyph of `code`, as the block stores it (big-endian).
uint16_t Row(int code, int r) {
  // The block opens with 255 map bytes, one for each code from 1, then holds 32 bytes a glyph,
  // numbered from 1. 'A' is glyph 48, so its row 9 is at 255 + 32 * 47 + 18 = 1777. The code must
  // have a glyph: number 0 would point back into the map.
  const int glyph = BuiltinFont[static_cast<size_t>(code - 1)];
  const size_t at = static_cast<size_t>(255 + 32 * (glyph - 1) + 2 * r);
  return static_cast<uint16_t>(BuiltinFont[at] << 8 | BuiltinFont[at + 1]);
}

// The first and last non-empty rows, and the first and last used columns.
struct Extent {
  // The start values lie outside the 16 by 16 grid, so the first set pixel replaces them; a glyph
  // with no pixels keeps top at -1.
  int top = -1, bottom = -1, left = 16, right = -1;
};
Extent ExtentOf(int code) {
  Extent e;
  for (int r = 0; r < 16; ++r) {
    const uint16_t row = Row(code, r);
    if (row == 0) continue;
    if (e.top < 0) e.top = r;
    e.bottom = r;
    for (int c = 0; c < 16; ++c) {
      if ((row & (0x8000 >> c)) != 0) {
        e.left = std::min(e.left, c);
        e.right = std::max(e.right, c);
      }
    }
  }
  return e;
}

TEST(BuiltinFont, MapNumbersTheCoveredCodesInOrder) {
  // 255 map bytes and 110 glyphs of 32 bytes make 3775.
  ASSERT_EQ(BuiltinFont.size(), 3775u);
  const std::set<int> covered = CoveredCodes();
  ASSERT_EQ(covered.size(), 110u);
  int expected = 0;
  for (int code = 1; code <= 255; ++code) {
    SCOPED_TRACE(code);
    const int glyph = BuiltinFont[static_cast<size_t>(code - 1)];
    if (covered.count(code) != 0) {
      // Glyph numbers rise by one with each covered code, with no gaps and no sharing: 0x01 is
      // glyph 1, 0x09 is glyph 7, 'A' is glyph 48.
      EXPECT_EQ(glyph, ++expected);
    } else {
      EXPECT_EQ(glyph, 0);
    }
  }
}

TEST(BuiltinFont, TellingRowsAreExact) {
  struct Telling {
    int code;
    int firstRow;
    std::vector<uint16_t> words;
  };
  const Telling table[] = {
      {'A', 9, {0x4000, 0xA000, 0xE000, 0xA000, 0xA000}},
      {'M', 9, {0x8800, 0xD800, 0xA800, 0x8800, 0x8800}},
      {'0', 9, {0xE000, 0xA000, 0xA000, 0xA000, 0xE000}},
      {'a', 10, {0x4000, 0xA000, 0xE000, 0xA000}},
      {'n', 10, {0x9000, 0xD000, 0xB000, 0x9000}},
      {'z', 10, {0xC000, 0x4000, 0x8000, 0xC000}},
      {',', 13, {0x4000, 0x8000}},
      {0x09, 8, {0x3000, 0x4800, 0x8400, 0x8400, 0x4800, 0x3000}},
      {0xDB, 9, {0xF000, 0xF000, 0xF000, 0xF000, 0xF000}},
  };
  for (const Telling& t : table) {
    SCOPED_TRACE(t.code);
    for (int r = 0; r < 16; ++r) {
      const int k = r - t.firstRow;
      // Rows outside the listed words must be empty, so each entry pins down all 16 rows.
      const uint16_t want = k >= 0 && k < static_cast<int>(t.words.size()) ? t.words[static_cast<size_t>(k)] : 0;
      EXPECT_EQ(Row(t.code, r), want) << "row " << r;
    }
  }
}

// These are the outer limits; the next test allows row 8 only to 0x09 and row 14 only to ',' and
// ';'.
TEST(BuiltinFont, EveryGlyphStaysInRows8To14AndColumns0To5) {
  for (const int code : CoveredCodes()) {
    SCOPED_TRACE(code);
    const Extent e = ExtentOf(code);
    ASSERT_GE(e.top, 0) << "a covered code has an empty glyph";
    EXPECT_GE(e.top, 8);
    EXPECT_LE(e.bottom, 14);
    EXPECT_GE(e.left, 0);
    EXPECT_LE(e.right, 5);
  }
}

TEST(BuiltinFont, LettersDigitsAndTailsKeepTheirRows) {
  for (const int code : CoveredCodes()) {
    SCOPED_TRACE(code);
    const Extent e = ExtentOf(code);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
      EXPECT_EQ(e.top, 9);
      EXPECT_EQ(e.bottom, 13);
      EXPECT_EQ(e.left, 0);
    } else if (code >= 'a' && code <= 'z') {
      EXPECT_EQ(e.top, 10);
      EXPECT_EQ(e.bottom, 13);
      EXPECT_EQ(e.left, 0);
    } else if (code == ',' || code == ';') {
      EXPECT_EQ(e.bottom, 14);
    } else if (code == 0x09) {
      EXPECT_EQ(e.top, 8);
      EXPECT_EQ(e.bottom, 13);
      EXPECT_EQ(e.left, 0);
      EXPECT_EQ(e.right, 5);
    } else {
      EXPECT_GE(e.top, 9);
      EXPECT_LE(e.bottom, 13);
    }
  }
}

TEST(BuiltinFont, BlockCharactersFillTheirHalves) {
  struct Block {
    int code, top, bottom, left, right;
  };
  // Five rows have no even half, so the lower block 0xDC and the upper block 0xDF both include row
  // 11. The left and right blocks split the four columns two and two.
  const Block blocks[] = {
      {0xDB, 9, 13, 0, 3}, {0xDC, 11, 13, 0, 3}, {0xDD, 9, 13, 0, 1}, {0xDE, 9, 13, 2, 3}, {0xDF, 9, 11, 0, 3},
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.code);
    for (int r = 0; r < 16; ++r) {
      uint16_t want = 0;
      if (r >= b.top && r <= b.bottom) {
        // For 0xDE, columns 2 and 3 give 0x2000 | 0x1000 = 0x3000.
        for (int c = b.left; c <= b.right; ++c) want = static_cast<uint16_t>(want | (0x8000 >> c));
      }
      EXPECT_EQ(Row(b.code, r), want) << "row " << r;
    }
  }
}

// Two glyphs that look the same cannot be told apart on the page. The digit 1
// and the capital I are both one column wide and five rows high, so they can
// only be the same bar.
TEST(BuiltinFont, NoTwoGlyphsLookAlike) {
  // The lower code comes first, as in the loops below, so a pair written the other way round would
  // never match.
  const std::set<std::pair<int, int>> sameByDesign = {{'1', 'I'}};
  const std::set<int> covered = CoveredCodes();
  for (auto a = covered.begin(); a != covered.end(); ++a) {
    for (auto b = std::next(a); b != covered.end(); ++b) {
      bool same = true;
      for (int r = 0; r < 16 && same; ++r) same = Row(*a, r) == Row(*b, r);
      // Fails both ways: when two other glyphs match, and when '1' and 'I' do not.
      EXPECT_EQ(same, sameByDesign.count({*a, *b}) != 0) << "codes " << *a << " and " << *b;
    }
  }
}

}  // namespace
