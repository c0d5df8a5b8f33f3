// The main screen: its picture serves the program's fixed colours and click
// areas, and LoadMainScreen brings it to page 2 with its palette faded in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pc/pc.h"
#include "pc/machine.h"
#include "shell/main_screen.h"
#include "shell/shell_state.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

using pictures_test::Bytes;
using pictures_test::Contrast;
using pictures_test::ReadFile;

const std::string kRunDir = VORNA_RUN_DIR;

// The picture as it is shown: its pixels and the palette of gfx_1.dat.
class MainPicture : public testing::Test {
 protected:
  void SetUp() override {
    pixels = pictures_test::ReadPcx(ReadFile(kRunDir + "/gfx1.dat")).pixels;
    palette = ReadFile(kRunDir + "/gfx_1.dat");
    ASSERT_EQ(pixels.size(), 64000u);
    ASSERT_EQ(palette.size(), 768u);
  }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * 320 + x)]; }
  const uint8_t* Colour(uint8_t index) const { return &palette[index * 3u]; }
  double ContrastOf(uint8_t a, uint8_t b) const { return Contrast(Colour(a), Colour(b)); }

  // The least contrast of colour `c` against any pixel of the text area.
  double WorstInTextArea(uint8_t c) const {
    double worst = 100;
    for (int y = 45; y <= 175; ++y)
      for (int x = 35; x <= 292; ++x) worst = std::min(worst, ContrastOf(c, At(x, y)));
    return worst;
  }

  Bytes pixels, palette;
};

TEST_F(MainPicture, TextReadsOnEveryPixelOfTheTextArea) {
  EXPECT_GE(WorstInTextArea(147), 7.0);
}

TEST_F(MainPicture, BulletsStandOutOnTheTextArea) {
  EXPECT_GE(WorstInTextArea(99), 3.0);
  EXPECT_GE(ContrastOf(99, 147), 1.2);  // and do not pass for text
}

TEST_F(MainPicture, ThePageLabelReadsInItsBox) {
  EXPECT_GE(ContrastOf(13, 255), 7.0);
  EXPECT_GE(ContrastOf(9, 255), 3.0);  // the box's edge shows against its fill
}

struct Rect {
  const char* name;
  int x1, y1, x2, y2;
};
constexpr Rect kButtons[] = {
    {"previous page", 122, 180, 137, 193}, {"next page", 149, 180, 163, 193},
    {"section menu", 188, 180, 203, 193},  {"main menu", 214, 180, 229, 194},
    {"exit", 241, 180, 266, 193},
};

TEST_F(MainPicture, EachButtonIsDrawnOnExactlyItsClickArea) {
  for (const Rect& r : kButtons) {
    SCOPED_TRACE(r.name);
    // Every pixel of the rim stands apart from its neighbour just outside.
    int weak = 0;
    for (int x = r.x1; x <= r.x2; ++x) {
      weak += ContrastOf(At(x, r.y1), At(x, r.y1 - 1)) < 1.5;
      weak += ContrastOf(At(x, r.y2), At(x, r.y2 + 1)) < 1.5;
    }
    for (int y = r.y1; y <= r.y2; ++y) {
      weak += ContrastOf(At(r.x1, y), At(r.x1 - 1, y)) < 1.5;
      weak += ContrastOf(At(r.x2, y), At(r.x2 + 1, y)) < 1.5;
    }
    EXPECT_EQ(weak, 0);
  }
}

TEST_F(MainPicture, EachButtonCarriesASymbol) {
  for (const Rect& r : kButtons) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> face;
    for (int y = r.y1 + 2; y <= r.y2 - 2; ++y)
      for (int x = r.x1 + 2; x <= r.x2 - 2; ++x) face.push_back(At(x, y));
    // The face is what most of the inside shows; the symbol stands out from it.
    std::vector<std::pair<double, uint8_t>> byLight;
    for (uint8_t c : face) byLight.emplace_back(ContrastOf(c, 0), c);
    std::nth_element(byLight.begin(), byLight.begin() + static_cast<long>(byLight.size() / 4), byLight.end());
    const uint8_t typical = byLight[byLight.size() / 4].second;
    const auto symbol = std::count_if(face.begin(), face.end(), [&](uint8_t c) { return ContrastOf(c, typical) >= 3.0; });
    EXPECT_GE(symbol, 12);
  }
}

TEST_F(MainPicture, TheLogosClickStripShowsPartOfTheLogo) {
  // The strip holds a word that reads against the strip's own (darker) ground.
  std::vector<uint8_t> strip;
  for (int y = 15; y <= 20; ++y)
    for (int x = 2; x <= 35; ++x) strip.push_back(At(x, y));
  std::vector<uint8_t> sorted = strip;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 4), sorted.end(),
                   [&](uint8_t a, uint8_t b) { return ContrastOf(a, 0) < ContrastOf(b, 0); });
  const uint8_t ground = sorted[sorted.size() / 4];
  const auto marks = std::count_if(strip.begin(), strip.end(), [&](uint8_t c) { return ContrastOf(c, ground) >= 4.5; });
  EXPECT_GE(marks, 20);
}

// --- LoadMainScreen ----------------------------------------------------------

class LoadMainScreenTest : public testing::Test {
 protected:
  LoadMainScreenTest() : machine(host) {
    testing_support::ResetModules();
    video::Pcx = video::PcxState{};
    shell::Shell = shell::ShellState{};
  }
  ~LoadMainScreenTest() override { pc::MakeCurrent(nullptr); }

  // Start-up as far as the main screen: the pages, then LoadMainScreen, then
  // page 2 onto the screen.
  int StartUp() {
    int status = machine.Run([] {
      video::VideoInit();
      video::OpenVideo(2);
    });
    EXPECT_EQ(status, 0);
    machine.vga.traceLoads = true;
    machine.vga.loads.clear();
    status = machine.Run([] {
      shell::LoadMainScreen();
      activeAfterLoad = video::Video.ActivePage;
      video::CopyPage(2, 1);
    });
    return status;
  }

  static inline uint8_t activeAfterLoad = 0;
  testing_support::RecordingHost host;
  pc::Machine machine;
  std::vector<std::pair<std::string, int>>& failures = host.failures;
};

TEST_F(LoadMainScreenTest, TheScreenShowsTheMainPictureInItsPalette) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(kRunDir);
  const int status = StartUp();
  std::filesystem::current_path(previous);

  EXPECT_EQ(status, 0);
  const Bytes picture = pictures_test::ReadPcx(ReadFile(kRunDir + "/gfx1.dat")).pixels;
  const Bytes palette = ReadFile(kRunDir + "/gfx_1.dat");
  const uint8_t* screen = machine.vga.Memory();
  EXPECT_EQ(Bytes(screen, screen + 64000), picture);
  EXPECT_EQ(Bytes(machine.vga.Colours().begin(), machine.vga.Colours().end()), palette);
  EXPECT_EQ(Bytes(shell::Shell.MainPalette.begin(), shell::Shell.MainPalette.end()), palette);
  EXPECT_EQ(activeAfterLoad, 2);
  // FadeIn(1, …): black, then the palette.
  ASSERT_EQ(machine.vga.loads.size(), 2u);
  EXPECT_TRUE(std::all_of(machine.vga.loads[0].begin(), machine.vga.loads[0].end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(failures.empty());
}

TEST_F(LoadMainScreenTest, WithoutItsFilesTheScreenStaysBlackAndTheProgramGoesOn) {
  pictures_test::ScratchFolder empty;
  EXPECT_EQ(StartUp(), 0);

  const uint8_t* screen = machine.vga.Memory();
  EXPECT_TRUE(std::all_of(screen, screen + 64000, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(shell::Shell.MainPalette.begin(), shell::Shell.MainPalette.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(machine.vga.Colours().begin(), machine.vga.Colours().end(), [](uint8_t b) { return b == 0; }));
  const std::vector<std::pair<std::string, int>> expected = {{"gfx1.dat", 2}, {"gfx_1.dat", 2}};
  EXPECT_EQ(failures, expected);
}

}  // namespace
