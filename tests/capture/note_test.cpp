// The note the window draws over its output, on a plain frame buffer.
#include "host/window/note.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/builtin_font.h"

namespace {

constexpr uint32_t kPicture = 0xFF3060A0;
constexpr uint32_t kGuard = 0xFFABCDEF;

// An output of w x h inside a wider, taller buffer whose margin must stay untouched.
struct Output {
  int w, h, pitch, rows;
  std::vector<uint32_t> pixels;
  Output(int width, int height) : w(width), h(height), pitch(width + 7), rows(height + 3) {
    pixels.assign(static_cast<size_t>(pitch) * static_cast<size_t>(rows), kGuard);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = kPicture;
  }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)]; }
  void Draw(std::string_view text, const host::NoteBox& box) { host::DrawNote(text, box, pixels.data(), pitch, w, h); }
  bool MarginUntouched() {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < pitch; ++x)
        if ((x >= w || y >= h) && At(x, y) != kGuard) return false;
    return true;
  }
};

// The font's ink of `code` at font pixel (column, row) counted from the glyphs' top ink row.
bool Ink(unsigned char code, int column, int row, int firstRow) {
  const int number = text::BuiltinFont[code - 1u];
  const size_t at = 255 + 32 * static_cast<size_t>(number - 1) + 2 * static_cast<size_t>(firstRow + row);
  const int bits = text::BuiltinFont[at] << 8 | text::BuiltinFont[at + 1];
  return (bits & (0x8000 >> column)) != 0;
}

TEST(NoteTest, GlyphsOfTheBuiltInFontLightOnAnOpaqueDarkBoxAtEachScale) {
  struct Case {
    int w, h;
    int scale;
  };
  // 640 x 480 and 960 x 720 windows, full screen on 1920 x 1080 (a 1440 x 1080 picture).
  for (const Case c : {Case{640, 480, 2}, Case{960, 720, 3}, Case{1920, 1080, 5}}) {
    Output out(c.w, c.h);
    const host::PictureBox picture = host::FitLetterbox(c.w, c.h);
    const host::NoteBox box = host::PlaceNote("HI", picture);
    ASSERT_EQ(box.scale, c.scale) << c.w;
    // Inside the picture, at its top left.
    EXPECT_GT(box.x, picture.x);
    EXPECT_GT(box.y, picture.y);
    EXPECT_LT(box.x - picture.x, picture.w / 20);
    EXPECT_LE(box.x + box.w, picture.x + picture.w);
    out.Draw("HI", box);
    // Every pixel of the box is the backing or the ink; nothing outside it changed.
    int ink = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        const uint32_t p = out.At(x, y);
        if (!inside) {
          ASSERT_EQ(p, kPicture) << x << "," << y;
        } else {
          ASSERT_TRUE(p == host::kNoteBacking || p == host::kNoteInk) << x << "," << y;
          ink += p == host::kNoteInk;
        }
      }
    }
    EXPECT_TRUE(out.MarginUntouched());
    // The ink is the font's H then I, each font pixel a block of scale x scale, after a
    // padding of 2; the H's rightmost column plus one is where the I starts.
    // The note is as tall as the font's ink: its top row is the highest any glyph reaches.
    int firstRow = 16;
    for (int code = 1; code < 256; ++code) {
      if (text::BuiltinFont[static_cast<size_t>(code - 1)] == 0) continue;
      for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
          if (Ink(static_cast<unsigned char>(code), column, row, 0)) firstRow = std::min(firstRow, row);
    }
    const auto width = [&](unsigned char code) {
      int w = 0;
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 16; ++column)
          if (Ink(code, column, row, firstRow)) w = std::max(w, column + 1);
      return w;
    };
    int expectedInk = 0;
    for (const auto& [code, left] : {std::pair<unsigned char, int>{'H', 2}, {'I', 2 + width('H') + 1}}) {
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < width(code); ++column) {
          const bool want = Ink(code, column, row, firstRow);
          expectedInk += want ? c.scale * c.scale : 0;
          for (int dy = 0; dy < c.scale; ++dy) {
            for (int dx = 0; dx < c.scale; ++dx) {
              const int x = box.x + (left + column) * c.scale + dx, y = box.y + (2 + row) * c.scale + dy;
              ASSERT_EQ(out.At(x, y) == host::kNoteInk, want) << code << " " << column << "," << row;
            }
          }
        }
      }
    }
    EXPECT_EQ(ink, expectedInk);
    // Drawn again over itself (a partial redraw under it), the same pixels.
    const std::vector<uint32_t> once = out.pixels;
    out.Draw("HI", box);
    EXPECT_EQ(out.pixels, once);
  }
}

TEST(NoteTest, ALongNoteShrinksToFitAndIsClippedToTheBuffer) {
  const std::string text =
      "recording failed: cannot write /home/reader/Obrazy/VORNA/vorna-0001.gif: No space left on device";
  const host::PictureBox picture = host::FitLetterbox(640, 480);
  const host::NoteBox box = host::PlaceNote(text, picture);
  EXPECT_EQ(box.scale, 1);
  EXPECT_LE(box.x + box.w, picture.x + picture.w);
  // A box partly outside the buffer writes only inside it.
  for (const host::NoteBox outside : {host::NoteBox{-30, -5, box.w, box.h, 2}, host::NoteBox{600, 470, box.w, box.h, 2},
                                      host::NoteBox{700, 10, box.w, box.h, 1}}) {
    Output out(640, 480);
    out.Draw(text, outside);
    EXPECT_TRUE(out.MarginUntouched()) << outside.x << "," << outside.y;
    int changed = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) changed += out.At(x, y) != kPicture;
    const int visibleW = std::max(0, std::min(outside.x + outside.w, 640) - std::max(outside.x, 0));
    const int visibleH = std::max(0, std::min(outside.y + outside.h, 480) - std::max(outside.y, 0));
    EXPECT_EQ(changed, visibleW * visibleH) << outside.x << "," << outside.y;
  }
  // Nothing to say, or no picture: no box.
  EXPECT_TRUE(host::PlaceNote("", picture).Empty());
  EXPECT_TRUE(host::PlaceNote("saved", host::PictureBox{}).Empty());
}

TEST(NoteTest, CharactersTheFontLacksShowAsAQuestionMarkAndASpaceAsAGap) {
  const host::PictureBox picture = host::FitLetterbox(640, 480);
  const host::NoteBox withUnknown = host::PlaceNote("a{b", picture), withQuestion = host::PlaceNote("a?b", picture);
  EXPECT_EQ(withUnknown.w, withQuestion.w);
  Output a(640, 480), b(640, 480);
  a.Draw("a{b", withUnknown);
  b.Draw("a?b", withQuestion);
  EXPECT_EQ(a.pixels, b.pixels);
  // A space is a gap: wider than none, no ink of its own.
  const host::NoteBox spaced = host::PlaceNote("a b", picture), tight = host::PlaceNote("ab", picture);
  EXPECT_GT(spaced.w, tight.w);
  Output s(640, 480);
  s.Draw(" ", host::PlaceNote(" ", picture));
  for (uint32_t p : s.pixels) EXPECT_NE(p, host::kNoteInk);
}

}  // namespace
