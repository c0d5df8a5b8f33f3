// The issue's own five files as the build writes them: real PCX files that
// other programs read too, palettes that agree with their pictures, loaded
// whole by LoadPcx, and the same bytes on every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

using pictures_test::Bytes;
using pictures_test::ReadFile;
using pictures_test::ReadPcx;

const std::string kRunDir = VORNA_RUN_DIR;

// One picture of the issue. Without a palette file the raw palette checks are skipped for it.
struct PictureCase {
  const char* picture;
  const char* palette;  // its raw palette file, if it has one
};
constexpr PictureCase kPictures[] = {{"gfx2.dat", nullptr}, {"gfx1.dat", "gfx_1.dat"}, {"gfxs.dat", "gfx_s.dat"}};

TEST(IssuePictures, EveryPictureIsAVersion5PcxOf320By200InOnePlane) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.picture);
    const Bytes file = ReadFile(kRunDir + "/" + c.picture);
    const pictures_test::PcxReading r = ReadPcx(file);
    EXPECT_EQ(r.manufacturer, 0x0A);
    EXPECT_EQ(r.version, 5);
    EXPECT_EQ(r.encoding, 1);
    EXPECT_EQ(r.bitsPerPixel, 8);
    EXPECT_EQ(r.xMin, 0);
    EXPECT_EQ(r.yMin, 0);
    // The corners are inclusive: 319 - 0 + 1 = 320 columns and 199 - 0 + 1 = 200 rows, which gives
    // the 64000 pixels below.
    EXPECT_EQ(r.xMax, 319);
    EXPECT_EQ(r.yMax, 199);
    EXPECT_EQ(r.planes, 1);
    EXPECT_EQ(r.bytesPerLine, 320);
    EXPECT_EQ(r.paletteType, 1);
    // Bytes 12 and 13 are one 16-bit number, low byte first.
    EXPECT_GT(file[12] | (file[13] << 8), 0);  // a resolution is given
    EXPECT_TRUE(r.linesEndWithRuns);
    EXPECT_EQ(r.pixels.size(), 64000u);
    EXPECT_TRUE(r.hasTrailer);
    // The header's 16 colours are the first 16 of the trailer.
    EXPECT_TRUE(std::equal(file.begin() + 16, file.begin() + 64, r.palette.begin()));
  }
}

TEST(IssuePictures, EachRawPaletteHoldsItsPicturesColoursInSixBits) {
  for (const PictureCase& c : kPictures) {
    if (c.palette == nullptr) continue;
    SCOPED_TRACE(c.palette);
    const Bytes raw = ReadFile(kRunDir + "/" + c.palette);
    // 256 colours of three bytes each.
    ASSERT_EQ(raw.size(), 768u);
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b <= 63; }));
    const pictures_test::PcxReading r = ReadPcx(ReadFile(kRunDir + "/" + c.picture));
    for (size_t i = 0; i < raw.size(); ++i) {
      // The trailer holds eight bits per component and the raw file six, so the two low bits are
      // dropped: 255 >> 2 = 63. ASSERT stops at the first wrong byte instead of reporting up to
      // 768 of them.
      ASSERT_EQ(r.palette[i] >> 2, raw[i]) << "byte " << i;
    }
  }
}

// Runs the loader inside the build's output folder, because the table's bare file names are passed
// to it unchanged. The current directory belongs to the whole process, so TearDown puts the old
// one back for the tests that follow.
class IssuePicturesLoad : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(kRunDir);
    // Page 2 has to be open and active before a load, since that is the page the test compares.
    RunProgram([] {
      video::VideoInit();
      video::OpenVideo(2);
      video::SetActivePage(2);
    });
    video::Pcx = video::PcxState{};
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::filesystem::path previous_;
};

TEST_F(IssuePicturesLoad, LoadPcxReadsEachPictureWholeWithItsPalette) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.picture);
    const pictures_test::PcxReading r = ReadPcx(ReadFile(c.picture));
    // Starts at a value neither check accepts, so a run that ends before the assignment cannot
    // pass for a load.
    uint16_t result = 0xFFFF;
    EXPECT_EQ(RunProgram([&] { result = video::LoadPcx(c.picture); }), 0);
    EXPECT_EQ(result, video::kPcxLoaded);
    // The pictures are loaded one after another into this same page, so comparing all 64000 bytes
    // also shows that nothing of the previous one remains.
    const uint8_t* page = video::Video.PageTable[2];
    EXPECT_EQ(Bytes(page, page + 64000), r.pixels);
    if (c.palette != nullptr) {
      // What the exit fade starts from is what the screen showed.
      const Bytes raw = ReadFile(c.palette);
      // The loader's palette must equal the six-bit file, although the picture's own trailer has
      // eight-bit components.
      EXPECT_EQ(Bytes(video::Pcx.LoadedPalette.begin(), video::Pcx.LoadedPalette.end()), raw);
      video::Palette buffer{};
      // The count is in colours, not bytes: 256 means 768 bytes.
      EXPECT_EQ(RunProgram([&] { result = video::LoadPaletteFile(c.palette, buffer, 256); }), 0);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), raw);
    }
  }
}

TEST(IssuePictures, TheBuildWritesTheSameBytesEveryTime) {
  pictures_test::ScratchFolder folder;
  // Both paths are quoted so that a space in either does not split it into two arguments for the
  // shell.
  const std::string command = std::string("\"") + MKASSETS_PATH + "\" \"" + folder.path() + "\"";
  // If the tool fails there is nothing to compare, so the test ends here.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"gfx2.dat", "gfx1.dat", "gfxs.dat", "gfx_1.dat", "gfx_s.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(folder.path() + "/" + name), ReadFile(kRunDir + "/" + name));
  }
}

}  // namespace
