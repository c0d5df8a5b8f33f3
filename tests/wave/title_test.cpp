// The title sequence on the test machine: what the screen and the DAC show
// frame by frame, which inputs end it, and what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "pc/clock.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "tests/wave/wave_table.h"
#include "video/pcx.h"
#include "video/title.h"
#include "video/video.h"
#include "video/wave.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A screen state seen by the watcher, with the frame it was first seen in.
struct Shown {
  int64_t frame;
  pc::Nanos time;
  Bytes pixels;
};

class TitleTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    uint32_t seed = 99;
    picture.resize(video::kPageSize);
    for (auto& p : picture) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>((seed >> 16) % 0xC0);
    }
    for (size_t i = 0; i < palette8.size(); ++i) palette8[i] = static_cast<uint8_t>(255 - i % 251);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(palette8[i] >> 2);
    pictures_test::WriteFile("gfx2.dat", pictures_test::PcxFile(pictures_test::Encode(picture), palette8));
    Fresh();
  }

  // A fresh machine and program-start modules, for each case of a table.
  void Fresh() {
    host.now = 0;
    host.limit = 30 * pc::kSecond;
    machine = std::make_unique<pc::Machine>(host);
    pc::MakeCurrent(machine.get());
    testing_support::ResetModules();
    video::Wave = video::WaveState{};
    video::Pcx = video::PcxState{};
    machine->vga.traceLoads = true;
    shown.clear();
    stillFrame = -1;
    firstFadeLoad = -1;
    loadsBeforeFade = 0;
    onFrame = nullptr;
    host.onPump = [this](pc::FrontPanel&) { Watch(pc::Current()); };
  }

  // The start-up steps the title relies on, then the title itself.
  int RunTitle(const std::function<void()>& after = nullptr) {
    return RunProgram([&] {
      video::VideoInit();
      input::KeyboardInit();
      video::WaveInit();
      video::RunTitleSequence();
      if (after) after();
    });
  }

  void Watch(pc::Machine& m) {
    const int64_t frame = pc::FrameAt(m.Now());
    if (onFrame) onFrame(m, frame);
    if (!m.vga.GraphicsMode()) return;
    const uint8_t* screen = m.vga.Memory();
    const Bytes& last = shown.empty() ? black : shown.back().pixels;
    if (std::memcmp(screen, last.data(), video::kPageSize) != 0) {
      shown.push_back({frame, m.Now(), Bytes(screen, screen + video::kPageSize)});
      if (shown.back().pixels == picture) {
        stillTime = m.Now();
        stillFrame = frame;
        loadsBeforeFade = m.vga.loads.size();
      }
    }
    if (stillFrame >= 0 && firstFadeLoad < 0 && m.vga.loads.size() > loadsBeforeFade) firstFadeLoad = m.Now();
  }

  // The title picture under the amplitude-10 wave at phase p.
  Bytes WaveFrame(int p) const { return wave_test::UnderTheWave(picture, p); }

  // The frame of the still picture, or -1 when it never came.
  int64_t StillFrame() const { return stillFrame; }

  Bytes picture;
  pictures_test::Palette8 palette8{};
  video::Palette palette{};
  const Bytes black = Bytes(video::kPageSize, 0);
  std::vector<Shown> shown;
  int64_t stillFrame = -1;
  pc::Nanos stillTime = 0;
  pc::Nanos firstFadeLoad = -1;
  size_t loadsBeforeFade = 0;
  std::function<void(pc::Machine&, int64_t)> onFrame;
  pictures_test::ScratchFolder folder;
};

// Sends the bytes once, as soon as the keyboard handler is in place.
void SendOnceInstalled(pc::Machine& m, const Bytes& bytes, bool& sent) {
  if (sent || input::Keyboard.NotInstalled != 0) return;
  for (uint8_t b : bytes) m.keyboard.Send(b);
  sent = true;
}

TEST_F(TitleTest, KeyAlreadyDownGivesOneWaveFrameThenTheStillPictureAndTheFade) {
  bool sent = false;
  onFrame = [&](pc::Machine& m, int64_t) { SendOnceInstalled(m, {0x39}, sent); };  // Space
  const size_t blocks = machine->heap.Blocks();
  ASSERT_EQ(RunTitle(), 0);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].pixels == WaveFrame(1)) << "the one wave frame uses phase 1";
  EXPECT_TRUE(shown[1].pixels == picture) << "the still picture is page 2 byte for byte";

  // The start palette, the title's palette at once, then 201 fade steps
  // from the title's palette down to black.
  const auto& loads = machine->vga.loads;
  ASSERT_GE(loads.size(), 202u);
  const size_t fade = loads.size() - 201;
  EXPECT_EQ(loads[fade - 1], palette);
  EXPECT_EQ(loads[fade], palette);
  EXPECT_EQ(loads.back(), video::Palette{});
  EXPECT_EQ(machine->vga.Colours(), video::Palette{});
  EXPECT_EQ(video::Pcx.LoadedPalette, palette);

  // The still moment lasts the pause, up to the retrace the fade starts on.
  ASSERT_GE(firstFadeLoad, 0);
  EXPECT_GE(firstFadeLoad - stillTime, pc::kMicrosecond * video::kTitlePauseMicroseconds);
  EXPECT_LE(firstFadeLoad - stillTime,
            pc::kMicrosecond * video::kTitlePauseMicroseconds + pc::FrameStart(1) + pc::kMicrosecond);

  // Closed again: previous mode, page 2 and the wave object given back.
  EXPECT_EQ(machine->vga.Mode(), 3);
  EXPECT_EQ(video::Video.PageCount, 1);
  EXPECT_EQ(video::Video.PageTable[2], nullptr);
  EXPECT_EQ(video::Video.ActivePage, 2);
  EXPECT_EQ(machine->heap.Blocks(), blocks);
}

TEST_F(TitleTest, LeftButtonAlreadyDownGivesOneWaveFrame) {
  machine->mouse.SetButtons(1);
  ASSERT_EQ(RunTitle(), 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].pixels == WaveFrame(1));
  EXPECT_TRUE(shown[1].pixels == picture);
}

TEST_F(TitleTest, WaveMovesOneRowPerRetrace) {
  onFrame = [](pc::Machine& m, int64_t frame) {
    if (frame == 6) m.mouse.SetButtons(1);
  };
  ASSERT_EQ(RunTitle(), 0);
  ASSERT_GE(shown.size(), 3u);
  ASSERT_TRUE(shown.back().pixels == picture);
  // Phase p is drawn right after retrace p - 1 and seen through frame p - 1.
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    const int phase = static_cast<int>(i) + 1;
    EXPECT_TRUE(shown[i].pixels == WaveFrame(phase)) << "phase " << phase;
    EXPECT_EQ(shown[i].frame, phase - 1) << "phase " << phase;
  }
  // The button comes at retrace 6, after phase 6: phases 1 to 6, then the still picture.
  EXPECT_EQ(shown.size(), 7u);
}

TEST_F(TitleTest, OnlyTheKeysOfTheTablesAndTheLeftButtonEndTheTitle) {
  const struct {
    const char* what;
    Bytes bytes;
    uint16_t buttons;
    bool ends;
  } cases[] = {
      {"left Shift", {0x2A}, 0, false},
      {"right Shift", {0x36}, 0, false},
      {"Ctrl", {0x1D}, 0, false},
      {"right Ctrl", {0xE0, 0x1D}, 0, false},
      {"Alt", {0x38}, 0, false},
      {"A pressed and released between two looks", {0x1E, 0x9E}, 0, true},
      {"right button", {}, 2, false},
      {"middle button", {}, 4, false},
      {"Space", {0x39}, 0, true},
      {"A", {0x1E}, 0, true},
      {"Esc", {0x01}, 0, true},
      {"Enter", {0x1C}, 0, true},
      {"left button", {}, 1, true},
      {"left button with the right", {}, 3, true},
  };
  for (const auto& c : cases) {
    Fresh();
    int64_t last = -1;
    onFrame = [&c, &last](pc::Machine& m, int64_t frame) {
      if (frame == last) return;
      last = frame;
      if (frame == 10) {
        for (uint8_t b : c.bytes) m.keyboard.Send(b);
        m.mouse.SetButtons(c.buttons);
      }
      if (frame == 40) {  // the way out for the inputs that do not end it
        m.keyboard.Send(0x39);
      }
    };
    ASSERT_EQ(RunTitle(), 0) << c.what;
    if (c.ends) {
      EXPECT_GE(StillFrame(), 10) << c.what;
      EXPECT_LE(StillFrame(), 11) << c.what;
    } else {
      EXPECT_GE(StillFrame(), 40) << c.what;
      EXPECT_LE(StillFrame(), 41) << c.what;
    }
  }
}

TEST_F(TitleTest, HeldKeyAndButtonAreStillReportedAfterTheTitle) {
  bool sent = false;
  onFrame = [&](pc::Machine& m, int64_t) { SendOnceInstalled(m, {0x01, 0x39}, sent); };  // Esc, Space
  machine->mouse.SetButtons(1);
  bool esc = false, space = false, button = false;
  ASSERT_EQ(RunTitle([&] {
              esc = input::Keyboard.EscDown == 1;
              space = input::Keyboard.SpaceDown == 1;
              button = machine->mouse.Buttons() == 1;
            }),
            0);
  EXPECT_TRUE(esc);
  EXPECT_TRUE(space);
  EXPECT_TRUE(button);
}

TEST_F(TitleTest, MissingPictureKeepsTheScreenBlackAndStillWaits) {
  std::remove("gfx2.dat");
  onFrame = [](pc::Machine& m, int64_t frame) {
    if (frame == 20) m.mouse.SetButtons(1);
  };
  ASSERT_EQ(RunTitle(), 0);
  EXPECT_TRUE(shown.empty()) << "the screen never left colour 0";
  EXPECT_EQ(video::Pcx.LoadedPalette, video::Palette{});
  // Waited for the button: at least 20 frames before the pause and the fade.
  EXPECT_GE(host.now, pc::FrameStart(20 + 201));
  const auto& loads = machine->vga.loads;
  ASSERT_GE(loads.size(), 202u);
  for (size_t i = loads.size() - 202; i < loads.size(); ++i) EXPECT_EQ(loads[i], video::Palette{}) << i;
}

TEST_F(TitleTest, HeapTooSmallForTheWaveObjectIsRunTimeError203) {
  std::remove("gfx2.dat");  // no picture: no read buffer, only page 2 and the wave object
  const struct {
    size_t spare;
    int status;
  } cases[] = {{sizeof(video::WaveEffect) - 1, 203}, {sizeof(video::WaveEffect), 0}};
  for (const auto& c : cases) {
    Fresh();
    machine->mouse.SetButtons(1);
    machine->heap.SetCapacity(machine->heap.Used() + video::kPageSize + c.spare);
    EXPECT_EQ(RunTitle(), c.status) << "spare " << c.spare;
  }
}

}  // namespace
