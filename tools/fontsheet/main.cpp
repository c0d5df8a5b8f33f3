// fontsheet: draws every glyph of the built-in font with its code and width,
// and sample magazine lines, on two video pages and writes them as a PNG.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/null/null_host.h"
#include "host/png/png_writer.h"
#include "pc/machine.h"
#include "text/font.h"
#include "text/mag_letters.h"
#include "text/mag_text.h"
#include "video/video.h"

namespace {

// Renders two 320 x 200 pages with the video and text code, with no screen behind them, and saves
// them stacked in one enlarged PNG. main makes a machine current, runs the drawing on it and
// copies the finished pages into a plain pixel buffer before video closes. WriteSheet then scales
// that buffer and pairs it with the sheet's palette. Pixels are palette indices throughout, so the
// colour constants, the drawing calls and SheetPalette have to agree.
constexpr int kScale = 4;
constexpr int kPages = 2;

// Colours of the sheet; 147, 99, 13, 9 and 255 are the ones the magazine uses.
constexpr uint8_t kBackground = 0;
constexpr uint8_t kCodeColour = 7;
constexpr uint8_t kWidthColour = 10;
constexpr uint8_t kWidthBox = 17;
constexpr uint8_t kCellLine = 18;
constexpr uint8_t kCaption = 11;

// 256 colours of red, green, blue.
void SetColour(std::vector<uint8_t>& palette, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  // Index 9 fills bytes 27 to 29; the highest, 255, fills 765 to 767, the end of the 768-byte
  // palette.
  palette[index * 3u] = r;
  palette[index * 3u + 1] = g;
  palette[index * 3u + 2] = b;
}

std::vector<uint8_t> SheetPalette() {
  std::vector<uint8_t> palette(256 * 3, 0);
  SetColour(palette, kBackground, 16, 20, 40);
  SetColour(palette, kCodeColour, 120, 130, 150);
  SetColour(palette, kWidthColour, 110, 200, 120);
  SetColour(palette, kWidthBox, 40, 48, 84);
  SetColour(palette, kCellLine, 28, 34, 62);
  SetColour(palette, kCaption, 230, 170, 90);
  SetColour(palette, text::kMagTextColour, 250, 250, 230);
  SetColour(palette, text::kBulletColour, 250, 130, 30);
  SetColour(palette, 13, 20, 20, 20);
  SetColour(palette, 9, 90, 90, 90);
  SetColour(palette, 255, 220, 220, 200);
  return palette;
}

// The sample lines are written in UTF-8 here and drawn as Mazovia bytes.
std::string ToMazovia(std::u32string_view line) {
  std::string bytes;
  for (const char32_t c : line) {
    // A character that is neither ASCII nor in the table comes out as '?'. Each code point gives
    // exactly one byte, so the result has one byte per letter.
    uint8_t code = '?';
    if (c < 0x80) code = static_cast<uint8_t>(c);
    for (const text::PolishLetter& l : text::kPolishLetters) {
      if (l.unicode == c) code = l.code;
    }
    bytes.push_back(static_cast<char>(code));
  }
  return bytes;
}

std::string Hex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4 & 15], kDigits[value & 15]};
}

void Caption(int16_t x, int16_t y, std::string_view words) { text::DrawFontText(x, y, kCaption, words); }

// Page one: the glyphs, ten to a row, each as code, glyph on a box as wide as
// its width, and the width.
void DrawGlyphTable() {
  video::FillBox(0, 0, 319, 199, kBackground);
  Caption(2, 2, "BUILT-IN FONT: CODE, GLYPH ON A BOX OF ITS WIDTH, WIDTH");
  int cell = 0;
  for (int code = 1; code <= 255; ++code) {
    const auto c = static_cast<uint8_t>(code);
    // A zero map entry marks a code to leave out. cell advances only for drawn glyphs, so the
    // table has no gaps.
    if (text::Font.GlyphMap[c] == 0) continue;
    // Cells are 32 x 17 pixels: cell 23 falls in column 3, row 2, and so starts at (96, 45).
    // Eleven rows end at y 197, which gives the page room for 110 glyphs.
    const auto cx = static_cast<int16_t>(cell % 10 * 32);
    const auto cy = static_cast<int16_t>(11 + cell / 10 * 17);
    const uint8_t width = text::Font.CharWidth[c];
    video::DrawFrame(cx, cy, static_cast<int16_t>(cx + 31), static_cast<int16_t>(cy + 16), kCellLine);
    text::DrawFontText(static_cast<int16_t>(cx + 3), static_cast<int16_t>(cy + 6), kCodeColour, Hex(code));
    const auto gx = static_cast<int16_t>(cx + 14);
    const auto gy = static_cast<int16_t>(cy + 6);
    video::FillBox(gx, static_cast<int16_t>(gy - 2), static_cast<int16_t>(gx + width - 1), static_cast<int16_t>(gy + 7),
                   kWidthBox);
    text::DrawGlyph(gx, gy, c, text::kMagTextColour);
    text::DrawFontText(static_cast<int16_t>(cx + 24), gy, kWidthColour, std::to_string(width));
    ++cell;
  }
}

// Page two: magazine lines through the text writer, and the page label.
void DrawSamples() {
  video::FillBox(0, 0, 319, 199, kBackground);
  Caption(2, 2, "MAGAZINE LINES: DRAWMAGTEXT, COLOUR 147, BULLET 99");
  static constexpr std::u32string_view kLines[] = {
      U"Zażółć gęślą jaźń.",
      U"Pchnąć w tę łódź jeża lub ośm skrzyń fig.",
      U"Kącik kodera: metody kompresji, część pierwsza.",
      U"Wielkie litery nie mają znaków: [ĄĆĘŁŃÓŚŹŻ] i [ź].",
      U"",
      U"^   Od redakcji",
      U"^   Kącik kodera",
      U"^   Recenzje gier",
      U"",
      U"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.",
      U"the quick brown fox jumps over the lazy dog.",
      U"0123456789 !\"#$%'()*+,-./:;<=>?@[\\]_`",
      U"",
      U"W tym numerze: recenzje trzech gier, lekcja informatyki,",
      U"kącik kodera, lista przebojów redakcji i nowinki ze świata.",
      U"Mój komputer ma 4 MB pamięci i kartę VGA; gra działa płynnie.",
      U"Ściągnij najnowszą wersję (1.2) z BBS-u, zanim minie północ!",
  };
  int16_t y = 14;
  for (const std::u32string_view line : kLines) {
    text::DrawMagText(4, y, ToMazovia(line));
    // Empty lines move down as well. Seventeen lines take y from 14 to 167, and the label box
    // below then runs from 181 to 197, so one more line would push it past row 199.
    y = static_cast<int16_t>(y + 9);
  }
  y = static_cast<int16_t>(y + 4);
  Caption(2, y, "FONT TEXT: PAGE LABEL BOX, CENTRED LABEL, PICTURES");
  y = static_cast<int16_t>(y + 10);
  video::DrawFrame(49, y, 78, static_cast<int16_t>(y + 16), 9);
  // Drawn after the frame and one pixel short on the right and bottom, the fill hides the frame's
  // top and left edges and leaves the other two as a shadow.
  video::FillBox(49, y, 77, static_cast<int16_t>(y + 15), 255);
  text::DrawFontText(55, static_cast<int16_t>(y + 5), 13, "1 / 4");
  text::DrawFontText(-1, static_cast<int16_t>(y + 5), text::kMagTextColour, "12 / 54");
  text::DrawFontText(200, static_cast<int16_t>(y + 5), text::kMagTextColour,
                     "\x01\x02\x03\x04\x05\x06\x09\x10\x11\x18\x19\x1A\x1B\x1C\x1E\x1F\xDB\xDC\xDD\xDE\xDF");
}

bool WriteSheet(const std::string& path, const std::vector<uint8_t>& pixels, int height) {
  const int width = video::kPageWidth * kScale;
  const int outHeight = height * kScale;
  std::vector<uint8_t> image(static_cast<size_t>(width) * static_cast<size_t>(outHeight));
  for (int y = 0; y < outHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division repeats each source pixel in a 4 x 4 block: output (7, 9) reads source
      // (1, 2).
      image[static_cast<size_t>(y * width + x)] = pixels[static_cast<size_t>(y / kScale * video::kPageWidth + x / kScale)];
    }
  }
  const std::vector<uint8_t> palette = SheetPalette();
  return host::WritePng(path, host::PngImage{width, outHeight, image, palette});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fontsheet OUTPUT.png\n");
    return 2;
  }
  host::NullHost host;  // the sheet needs no screen and no input
  pc::Machine machine(host);
  pc::MakeCurrent(&machine);
  std::vector<uint8_t> pixels;
  const int status = machine.Run([&] {
    video::VideoInit();
    text::InitFont();
    video::OpenVideo(kPages + 1);
    // The sheet is drawn on pages 2 and 3, which is why OpenVideo is asked for one page more than
    // kPages.
    video::SetActivePage(2);
    DrawGlyphTable();
    video::SetActivePage(3);
    DrawSamples();
    for (uint8_t page = 2; page <= kPages + 1; ++page) {
      const uint8_t* base = video::Video.PageTable[page];
      // Page 2 goes in first and so ends up at the top of the PNG. The copy is taken before
      // CloseVideo because the pixels are used after the run.
      pixels.insert(pixels.end(), base, base + video::kPageSize);
    }
    video::CloseVideo();
  });
  pc::MakeCurrent(nullptr);
  // WriteSheet indexes two full pages, so a failed run, which may have copied fewer, must not
  // reach it.
  if (status != 0) return status;
  if (!WriteSheet(argv[1], pixels, video::kPageHeight * kPages)) {
    std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
