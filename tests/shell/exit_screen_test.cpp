// The exit screen: the fade, the text mode, and the credits box byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "shell/credits.h"
#include "shell/exit_screen.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

// Turns each code page 437 byte into one char32_t, so an index in the result is a screen column
// counted from 0, which an index into UTF-8 would not be. The cast keeps bytes from 0x80 up from
// going negative where char is signed.
std::u32string Decode(const std::string& cp437) {
  std::u32string out;
  for (char c : cp437) out += pc::Cp437ToUnicode(static_cast<uint8_t>(c));
  return out;
}

TEST(CreditsBoxTest, TenLinesOf77WithTheColumnPlan) {
  // A line is two blanks, a bar, 73 characters and a bar: 2 + 1 + 73 + 1 = 77.
  const auto& box = shell::CreditsBox();
  ASSERT_EQ(box.size(), 10u);
  for (const std::string& line : box) {
    EXPECT_EQ(line.size(), 77u);
    EXPECT_EQ(line.substr(0, 2), "  ");
  }
  EXPECT_EQ(pc::Cp437ToUtf8(box[1]),
            "  ║──CODE─:───────║────────────────VORNA #0────────────────║──GRAPHIX─:─────║");
  EXPECT_EQ(Decode(box[0]), U"  ╔" + std::u32string(73, U'═') + U"╗");
  EXPECT_EQ(Decode(box[9]), U"  ╚" + std::u32string(73, U'═') + U"╝");
  for (int i = 1; i <= 8; ++i) {
    const std::u32string line = Decode(box[static_cast<size_t>(i)]);
    // Columns count from 1, hence col - 1. Bars at 3, 19, 60 and 77 leave fields 15, 40 and 16
    // wide.
    for (size_t col : {3u, 19u, 60u, 77u}) EXPECT_EQ(line[col - 1], U'║') << "line " << i + 1 << " col " << col;
  }
  EXPECT_EQ(box[6], box[7]);
  EXPECT_EQ(box[7], box[8]);
  EXPECT_EQ(Decode(box[2]), U"  ║" + std::u32string(15, U' ') + U"║" + std::u32string(18, U' ') + U"by" +
                                std::u32string(20, U' ') + U"║" + std::u32string(16, U' ') + U"║");
}

TEST(CreditsBoxTest, NicknameFieldsAndTheBanner) {
  const auto& box = shell::CreditsBox();
  const std::string coder(shell::kCoderNick), artist(shell::kArtistNick);
  // The frame around the name takes nine characters of this 15-wide field and ten of the artist's
  // 16, so both names must have exactly six letters to match.
  EXPECT_EQ(box[3].substr(3, 15), "   \xF0 " + coder + " \xF0  ");
  EXPECT_EQ(box[3].substr(60, 16), "   \xF0 " + artist + " \xF0   ");
  for (int row = 3; row <= 5; ++row) {
    const std::string centre = box[static_cast<size_t>(row)].substr(19, 40);
    EXPECT_EQ(centre[0], ' ');
    EXPECT_TRUE(std::all_of(centre.begin(), centre.end(), [](char c) {
      return c == ' ' || c == '\xDB' || c == '\xDF' || c == '\xDC';
    })) << "banner row " << row - 2;
    // A blank row would pass the character check above, so at least one block must be present.
    EXPECT_NE(centre.find_first_not_of(' '), std::string::npos);
  }
  // The frame and the banner use only their code page 437 characters; the rest is ASCII.
  const std::string allowed = "\xC9\xBB\xC8\xBC\xCD\xBA\xC4\xF0\xDB\xDF\xDC";
  for (const std::string& line : box) {
    for (char c : line) {
      const auto b = static_cast<uint8_t>(c);
      EXPECT_TRUE(b < 0x80 || allowed.find(c) != std::string::npos) << std::hex << int{b};
    }
  }
}

class ExitScreenTest : public testing_support::MachineTest {};

TEST_F(ExitScreenTest, FadesOutRestoresTextModeAndPrintsTheBox) {
  video::Pcx.LoadedPalette.fill(40);
  const video::Palette before = video::Pcx.LoadedPalette;
  RunProgram([] {
    video::VideoInit();
    video::OpenVideo(2);
  });
  // Tracing starts only after the video setup, so the palette loads of that first run are not
  // counted.
  machine->vga.traceLoads = true;
  EXPECT_EQ(RunProgram(shell::ShowExitScreen), 0);
  // The first load is the untouched palette; a hundred more take it down to black.
  ASSERT_EQ(machine->vga.loads.size(), 101u);
  EXPECT_EQ(machine->vga.loads.front(), before);
  EXPECT_TRUE(std::all_of(machine->vga.loads.back().begin(), machine->vga.loads.back().end(),
                          [](uint8_t v) { return v == 0; }));
  // The fade must not write its darkened values back into the shared palette.
  EXPECT_EQ(video::Pcx.LoadedPalette, before);
  EXPECT_EQ(machine->vga.Mode(), 3);
  EXPECT_EQ(machine->heap.Used(), 0u);
  std::string expected;
  for (const std::string& line : shell::CreditsBox()) expected += pc::Cp437ToUtf8(line) + "\n";
  EXPECT_EQ(host.text, expected);
  EXPECT_EQ(host.clears, 1) << "the screen is cleared before the box";
}

}  // namespace
