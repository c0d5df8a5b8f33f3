// Screenshots and recordings from screen memory and the DAC, read back
// through libpng and giflib.
#include "host/window/capture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "host/common/frame.h"
#include "tests/replay/replay_runner.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.vga.SetMode(0x13);
    // A ramp of colours, and a picture that uses each of them.
    std::array<uint8_t, 768> dac{};
    for (size_t i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
    machine_.vga.LoadBlock(0, 256, dac.data());
    for (size_t i = 0; i < 64000; ++i)
      machine_.vga.Memory()[i] = static_cast<uint8_t>(i % 320 + i / 320);
  }

  std::array<uint8_t, 3> Expected(size_t index) const {
    const auto& dac = machine_.vga.Colours();
    std::array<uint8_t, 3> c{};
    for (size_t k = 0; k < 3; ++k)
      c[k] = host::Widen(dac[size_t{machine_.vga.Memory()[index]} * 3 + k]);
    return c;
  }

  const replay::Scratch scratch_;
  const fs::path& dir_ = scratch_.path;
  host::NullHost host_;
  pc::Machine machine_{host_};
};

TEST_F(CaptureTest, ScreenshotIsThePictureThroughTheDacAndASharpEnlargement) {
  std::string error;
  const fs::path first = host::SaveScreenshot(machine_.Panel(), dir_ / "new" / "folder", error);
  ASSERT_EQ(first, dir_ / "new" / "folder" / "vorna-0001.png") << error;
  int w = 0, h = 0;
  const auto small = replay::ReadPng(first, w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  for (size_t i = 0; i < 64000; i += 97) {
    const auto c = Expected(i);
    ASSERT_EQ(small[i * 3], c[0]) << i;
    ASSERT_EQ(small[i * 3 + 1], c[1]) << i;
    ASSERT_EQ(small[i * 3 + 2], c[2]) << i;
  }
  const auto big = replay::ReadPng(dir_ / "new" / "folder" / "vorna-0001-4x3.png", w, h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  // Each picture pixel is a block 4 wide and 4 or 5 high, in its own colour.
  for (int y = 0; y < 960; y += 7) {
    for (int x = 0; x < 1280; x += 5) {
      const auto c = Expected(static_cast<size_t>(y * 200 / 960 * 320 + x / 4));
      const size_t at = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 3;
      ASSERT_EQ(big[at], c[0]) << x << "," << y;
      ASSERT_EQ(big[at + 2], c[2]) << x << "," << y;
    }
  }
  // The next one takes the next number, and a recording's number counts too.
  std::ofstream(dir_ / "new" / "folder" / "vorna-0002.gif") << "x";
  EXPECT_EQ(host::SaveScreenshot(machine_.Panel(), dir_ / "new" / "folder", error),
            dir_ / "new" / "folder" / "vorna-0003.png");
}

TEST_F(CaptureTest, ScreenshotIntoAFolderThatCannotBeMadeSaysWhy) {
  std::ofstream(dir_ / "file") << "x";
  std::string error;
  EXPECT_TRUE(host::SaveScreenshot(machine_.Panel(), dir_ / "file" / "sub", error).empty());
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST_F(CaptureTest, ShotsFolderFollowsTheOptionThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("XDG_PICTURES_DIR", "/pics", 1);
  setenv("HOME", "/home/reader", 1);
  EXPECT_EQ(host::ShotsFolder("/given"), fs::path("/given"));
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/pics/VORNA"));
  setenv("XDG_PICTURES_DIR", "", 1);
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/home/reader/Pictures/VORNA"));
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/home/reader/Pictures/VORNA"));
  if (oldXdg) setenv("XDG_PICTURES_DIR", savedXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

struct Gif {
  GifFileType* file = nullptr;
  explicit Gif(const fs::path& path) {
    int error = 0;
    file = DGifOpenFileName(path.c_str(), &error);
    if (file != nullptr && DGifSlurp(file) != GIF_OK) {
      DGifCloseFile(file, &error);
      file = nullptr;
    }
  }
  ~Gif() {
    int error = 0;
    if (file != nullptr) DGifCloseFile(file, &error);
  }
  int Delay(int i) const {
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(file, i, &gcb);
    return gcb.DelayTime;
  }
};

TEST_F(CaptureTest, RecordingKeepsEachChangeWithItsPaletteAndTime) {
  host::GifRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(dir_ / "r.gif", error)) << error;
  const int64_t start = 700;
  recorder.Frame(machine_.Panel(), start);          // 1: the whole screen
  recorder.Frame(machine_.Panel(), start + 1);      // the same: nothing
  machine_.vga.Memory()[321 * 10 + 5] = 0;  // 2: one pixel, at frame +3
  recorder.Frame(machine_.Panel(), start + 3);
  const pc::Colours before = machine_.vga.Colours();
  std::array<uint8_t, 3> white = {63, 63, 63};  // 3: a colour changes, at +10
  machine_.vga.LoadBlock(7, 1, white.data());
  recorder.Frame(machine_.Panel(), start + 10);
  recorder.Frame(machine_.Panel(), start + 80);  // nothing new until the end
  ASSERT_TRUE(recorder.Stop());
  EXPECT_FALSE(recorder.Active());

  Gif gif(dir_ / "r.gif");
  ASSERT_NE(gif.file, nullptr);
  ASSERT_EQ(gif.file->ImageCount, 3);
  const auto& images = gif.file->SavedImages;
  EXPECT_EQ(images[0].ImageDesc.Width, 320);
  EXPECT_EQ(images[0].ImageDesc.Height, 200);
  EXPECT_EQ(images[1].ImageDesc.Left, 10 * 321 % 320 + 5);
  EXPECT_EQ(images[1].ImageDesc.Top, 10);
  EXPECT_EQ(images[1].ImageDesc.Width, 1);
  EXPECT_EQ(images[1].ImageDesc.Height, 1);
  EXPECT_EQ(images[2].ImageDesc.Width, 320);  // new colours: all of it again
  // Delays in hundredths from the 70 Hz clock: 3, 7 and 71 frames.
  EXPECT_EQ(gif.Delay(0), 4);
  EXPECT_EQ(gif.Delay(1), 10);
  EXPECT_EQ(gif.Delay(2), 101);
  // The palette is the DAC, exactly, frame by frame.
  const ColorMapObject* map = images[2].ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->ColorCount, 256);
  EXPECT_EQ(map->Colors[7].Red, 255);
  EXPECT_EQ(map->Colors[7].Blue, 255);
  const auto& dac = machine_.vga.Colours();
  EXPECT_EQ(map->Colors[200].Green, host::Widen(dac[200 * 3 + 1]));
  EXPECT_EQ(images[0].ImageDesc.ColorMap->Colors[7].Red, host::Widen(before[7 * 3]));
  for (size_t i = 0; i < 64000; i += 101)
    EXPECT_EQ(images[2].RasterBits[i], machine_.vga.Memory()[i]);
}

TEST_F(CaptureTest, RecordingStopsByItselfAfterSixtySeconds) {
  host::GifRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(dir_ / "long.gif", error)) << error;
  recorder.Frame(machine_.Panel(), 5);
  machine_.vga.Memory()[0] ^= 1;
  recorder.Frame(machine_.Panel(), 5 + host::GifRecorder::kLongestFrames - 1);
  EXPECT_TRUE(recorder.Active());
  recorder.Frame(machine_.Panel(), 5 + host::GifRecorder::kLongestFrames);
  EXPECT_FALSE(recorder.Active());
  Gif gif(dir_ / "long.gif");
  ASSERT_NE(gif.file, nullptr);
  EXPECT_EQ(gif.file->ImageCount, 2);
}

TEST_F(CaptureTest, RecordingIntoAMissingFolderFailsAtStart) {
  host::GifRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Start(dir_ / "none" / "r.gif", error));
  EXPECT_FALSE(recorder.Active());
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
