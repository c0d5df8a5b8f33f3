// The palette and its fades, watched at the DAC.
#include <gtest/gtest.h>

#include <vector>

#include "pc/clock.h"
#include "tests/support/test_machine.h"
#include "video/palette.h"
#include "video/video.h"

namespace {

// Runs palette loads and fades on the test machine and checks every palette that reached the DAC,
// in order. SetUp opens video first and only then turns tracing on and clears the list, so loads
// made while opening are not counted. Most tests use a palette filled with one value, which lets a
// single component stand for a whole load.
class PaletteTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    RunProgram([] {
      video::VideoInit();
      video::OpenVideo(1);
    });
    machine->vga.traceLoads = true;
    machine->vga.loads.clear();
  }
  static video::Palette Filled(uint8_t value) {
    video::Palette p;
    p.fill(value);
    return p;
  }
  std::vector<uint8_t> FirstComponents() const {
    std::vector<uint8_t> v;
    for (const auto& load : machine->vga.loads) v.push_back(load[0]);
    return v;
  }
};

// A fade of n steps makes n + 1 loads, because the starting palette is loaded as well. One step
// therefore gives two.
TEST_F(PaletteTest, FadeInOneLoadsBlackThenThePalette) {
  const video::Palette p = Filled(40);
  RunProgram([&] { video::FadeIn(1, p); });
  ASSERT_EQ(machine->vga.loads.size(), 2u);
  EXPECT_EQ(machine->vga.loads[0], Filled(0));
  EXPECT_EQ(machine->vga.loads[1], p);
}

TEST_F(PaletteTest, FadeOutOneLoadsThePaletteThenBlack) {
  const video::Palette p = Filled(40);
  RunProgram([&] { video::FadeOut(1, p); });
  ASSERT_EQ(machine->vga.loads.size(), 2u);
  EXPECT_EQ(machine->vga.loads[0], p);
  EXPECT_EQ(machine->vga.loads[1], Filled(0));
}

// Step i of 4 loads 63 * i / 4 rounded down: 15.75 gives 15, 31.5 gives 31 and 47.25 gives 47.
// Fading out passes the same levels in reverse.
TEST_F(PaletteTest, FourStepsRampAComponentOf63) {
  const video::Palette p = Filled(63);
  RunProgram([&] { video::FadeIn(4, p); });
  EXPECT_EQ(FirstComponents(), (std::vector<uint8_t>{0, 15, 31, 47, 63}));
  machine->vga.loads.clear();
  RunProgram([&] { video::FadeOut(4, p); });
  EXPECT_EQ(FirstComponents(), (std::vector<uint8_t>{63, 47, 31, 15, 0}));
}

// With 200 steps the component is i / 200 rounded down, which stays 0 up to step 199 and becomes 1
// only at step 200.
TEST_F(PaletteTest, ComponentOfOneAppearsOnlyAtTheLastStep) {
  const video::Palette p = Filled(1);
  RunProgram([&] { video::FadeIn(200, p); });
  ASSERT_EQ(machine->vga.loads.size(), 201u);
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(machine->vga.loads[i][0], 0) << i;
  EXPECT_EQ(machine->vga.loads[200][0], 1);
}

TEST_F(PaletteTest, EachFadeStepStartsAtARetrace) {
  RunProgram([] { video::FadeOut(3, Filled(20)); });
  ASSERT_EQ(machine->vga.loads.size(), 4u);
  // Started inside the retrace of frame 0, the fade waits for frames 1 to 4,
  // one step each, and ends right at the start of the last.
  EXPECT_EQ(host.now, pc::FrameStart(4));
}

// A step count of zero ends the program with exit code 200, which RunProgram returns, before
// anything is loaded.
TEST_F(PaletteTest, ZeroStepsEndsTheProgramWith200) {
  EXPECT_EQ(RunProgram([] { video::FadeIn(0, Filled(5)); }), 200);
  EXPECT_EQ(RunProgram([] { video::FadeOut(0, Filled(5)); }), 200);
  EXPECT_TRUE(machine->vga.loads.empty());
}

TEST_F(PaletteTest, SetPaletteLoadsAllRegistersAtOnceKeepingSixBits) {
  video::Palette p;
  // The cast wraps past 255, so the entries cover every byte value, including those above 63. A
  // value of 200 must reach the DAC as 200 & 63 = 8.
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
  const pc::Nanos before = host.now;
  RunProgram([&] { video::SetPalette(p); });
  // Time must not move: unlike a fade step, a plain load does not wait for a retrace.
  EXPECT_EQ(host.now, before);
  ASSERT_EQ(machine->vga.loads.size(), 1u);
  for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(machine->vga.loads[0][i], p[i] & 63) << i;
}

TEST(StartPaletteTest, StandardColoursAndGreyLevels) {
  const video::Palette& s = video::StartPalette;
  EXPECT_EQ(s[6 * 3], 42);
  EXPECT_EQ(s[6 * 3 + 1], 21);  // brown
  EXPECT_EQ(s[9 * 3 + 2], 63);
  for (int g = 1; g <= 15; ++g) {
    // The grey levels sit at every sixteenth colour, three components each, hence the index 48 *
    // g. Level 2 is 8 and level 14 is 56, while the two ends are set apart as 0 and 63.
    const int grey = g == 1 ? 0 : g == 15 ? 63 : 4 * g;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s[static_cast<size_t>(48 * g + c)], grey) << g;
  }
  for (uint8_t v : s) EXPECT_LE(v, 63);
}

}  // namespace
