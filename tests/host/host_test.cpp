// The headless host: scripts, virtual time, input delivery and shots.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "host/common/frame.h"
#include "host/headless/headless_host.h"
#include "host/null/null_host.h"
#include "host/headless/replay_script.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace {

using host::ParseScript;
using host::ScriptError;
using Kind = host::ScriptEvent::Kind;

// Seven commands make nine events. A wait yields none and only moves the frame counter, a tap
// yields key down and key up, and a click yields move, press and release.
TEST(ReplayScriptTest, CommandsBecomeTimedEvents) {
  const host::Script s = ParseScript(
      "# a comment\n"
      "wait 3\n"
      "tap Left   # grey key\n"
      "click 100 50\n"
      "press right\n"
      "release\n"
      "key down KP4\n"
      "shot menu\n");
  ASSERT_EQ(s.events.size(), 9u);
  const Kind kinds[] = {Kind::KeyDown, Kind::KeyUp,   Kind::Move,    Kind::Press, Kind::Release,
                        Kind::Press,   Kind::Release, Kind::KeyDown, Kind::Shot};
  // A tap holds its key for two frames and a click holds its button for two, and both advance the
  // counter. So wait 3 puts the tap at 3 and 5, the click moves and presses at 5 and releases at
  // 7, and the remaining commands take no time and share frame 7.
  const int64_t frames[] = {3, 5, 5, 5, 7, 7, 7, 7, 7};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
    EXPECT_EQ(s.events[i].frame, frames[i]) << i;
  }
  // The grey Left and KP4 share make code 0x4B, so only the extended flag tells them apart.
  EXPECT_TRUE(s.events[0].key.extended);
  EXPECT_EQ(s.events[2].x, 100);
  EXPECT_EQ(s.events[2].y, 50);
  EXPECT_EQ(s.events[5].button, 1);
  // A release without a name means button 0, even though the right button, number 1, was pressed
  // just before.
  EXPECT_EQ(s.events[6].button, 0);
  EXPECT_FALSE(s.events[7].key.extended);
  EXPECT_EQ(s.events[7].key.make, 0x4B);
  EXPECT_EQ(s.events[8].name, "menu");
  EXPECT_EQ(s.events[8].line, 8);
  EXPECT_EQ(s.endFrame, 7);
}

TEST(ReplayScriptTest, BadLinesAreReportedWithTheirNumber) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"wait 1\njump 3\n", 2},
      {"tap Hyper\n", 1},
      {"wait -1\n", 1},
      {"wait x\n", 1},
      {"\n\nmove 10\n", 3},
      {"press sideways\n", 1},
      {"shot ../escape\n", 1},
      {"shot\n", 1},
      {"key sideways A\n", 1},
  };
  for (const auto& c : cases) {
    try {
      ParseScript(c.text);
      // Reached only when the parser returns without throwing. Without it an accepted bad line
      // would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_FALSE(e.message.empty());
    }
  }
}

// In scan code set 1 a break code is the make code with bit 7 set: 0x1E becomes 0x9E. An extended
// key sends the prefix 0xE0 before both, unchanged, so Left is E0 4B and then E0 CB.
TEST(ScanCodeTest, KeysSendSetOneBytes) {
  const struct {
    const char* name;
    std::vector<uint8_t> make, brk;
  } cases[] = {
      {"A", {0x1E}, {0x9E}},          {"Esc", {0x01}, {0x81}},        {"Left", {0xE0, 0x4B}, {0xE0, 0xCB}},
      {"KP4", {0x4B}, {0xCB}},        {"F1", {0x3B}, {0xBB}},         {"0", {0x0B}, {0x8B}},
      {"1", {0x02}, {0x82}},          {"Equals", {0x0D}, {0x8D}},     {"KPPlus", {0x4E}, {0xCE}},
      {"Del", {0xE0, 0x53}, {0xE0, 0xD3}}, {"M", {0x32}, {0xB2}},     {"P", {0x19}, {0x99}},
  };
  for (const auto& c : cases) {
    const auto key = host::KeyByName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(host::MakeBytes(*key), c.make) << c.name;
    EXPECT_EQ(host::BreakBytes(*key), c.brk) << c.name;
  }
  // Names match by exact case: "A" is a key and "a" is not.
  EXPECT_FALSE(host::KeyByName("a").has_value());
  EXPECT_FALSE(host::KeyByName("F11").has_value());
}

// Gives each test a folder carrying its own name, so the shots of one test cannot be mistaken for
// another's. The name can be taken in a member initialiser because gtest builds a new fixture
// object for each test, after that test has become the current one.
class HeadlessTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("vorna-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// Never returns by itself, so a run of it ends only when the host stops the machine. AX is loaded
// again before each call, so the loop does not depend on the driver leaving it alone.
void PollForever() {
  pc::Registers r;
  for (;;) {
    r.ax = 3;
    pc::Intr(0x33, r);
  }
}

TEST_F(HeadlessTest, ProgramStillRunningAfterTheGraceEndsWith124) {
  host::HeadlessHost h(ParseScript("wait 5\n"), dir.string());
  pc::Machine m(h);
  EXPECT_EQ(m.Run(PollForever), 124);
  // The grace counts from the start of the script's last frame, here 5, and the virtual clock
  // stops exactly at its end.
  EXPECT_EQ(h.Now(), pc::FrameStart(5) + host::HeadlessHost::kGrace);
}

TEST_F(HeadlessTest, InputReachesTheDevicesAtItsFrame) {
  host::HeadlessHost h(ParseScript("wait 2\nkey down Left\nmove 700 -5\npress middle\nwait 1\n"), dir.string());
  pc::Machine m(h);
  // Static, because the interrupt handler below is a lambda without captures and could not reach
  // an ordinary local. It therefore outlives the test body and has to be cleared for a repeated
  // run.
  static std::vector<uint8_t> bytes;
  bytes.clear();
  int16_t x = -1, y = -1;
  uint16_t buttons = 0;
  pc::Nanos seen = -1;
  m.Run([&] {
    pc::SetIntVec(9, [] {
      bytes.push_back(pc::In(0x60));
      // The end-of-interrupt command. A PC's interrupt controller holds back further keyboard
      // interrupts until it gets one, and Left needs two: one for 0xE0 and one for 0x4B.
      pc::Out(0x20, 0x20);
    });
    pc::Registers r;
    do {
      r.ax = 3;
      pc::Intr(0x33, r);
    } while (bytes.size() < 2 || r.bx == 0);  // the press follows the move by one driver call
    seen = pc::Current().Now();
    x = static_cast<int16_t>(r.cx);
    y = static_cast<int16_t>(r.dx);
    buttons = r.bx;
  });
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xE0, 0x4B}));
  // Key, move and press all arrive at the start of frame 2, with no virtual time spent between
  // them.
  EXPECT_EQ(seen, pc::FrameStart(2));
  EXPECT_EQ(x, 639);  // clamped to the driver's range
  EXPECT_EQ(y, 0);
  // The driver reports buttons as bits, and the middle one is bit 2.
  EXPECT_EQ(buttons, 4);
}

TEST_F(HeadlessTest, ClickPressesOnlyAfterTheProgramHasSeenTheMove) {
  // The shell reads the position, then asks for the button; a press must
  // never pair with the position from before the move, whichever poll wakes.
  for (int offset = 0; offset < 2; ++offset) {
    // The first move leaves the pointer at a place far from the click, so a press paired with the
    // old position would show up as 600, 150.
    host::HeadlessHost h(ParseScript("move 600 150\nwait 3\nclick 100 50\nwait 5\n"), dir.string());
    pc::Machine m(h);
    int16_t pressedAtX = -1, pressedAtY = -1;
    m.Run([&] {
      pc::Registers r;
      // One extra poll shifts the pairs below, so the click wakes once the position read and once
      // the button read.
      for (int i = 0; i < offset; ++i) {
        r.ax = 3;
        pc::Intr(0x33, r);
      }
      for (;;) {
        r.ax = 3;
        pc::Intr(0x33, r);
        const auto x = static_cast<int16_t>(r.cx), y = static_cast<int16_t>(r.dx);
        r.ax = 3;
        pc::Intr(0x33, r);
        if (r.bx & 1) {
          pressedAtX = x;
          pressedAtY = y;
          return;
        }
      }
    });
    EXPECT_EQ(pressedAtX, 100) << "offset " << offset;
    EXPECT_EQ(pressedAtY, 50) << "offset " << offset;
  }
}

TEST_F(HeadlessTest, ShotWritesThePictureAndTheRawScreenAndPalette) {
  host::HeadlessHost h(ParseScript("wait 1\nshot s\n"), dir.string());
  pc::Machine m(h);
  m.Run([] {
    pc::BiosSetVideoMode(0x13);
    pc::ScreenMemory()[5] = 2;
    uint8_t dac[6] = {0, 0, 0, 63, 0, 0};
    pc::BiosLoadDacBlock(1, 2, dac);
    // Keeps the program running until frame 1, when the shot is due. The pixel and the colours are
    // already set by then.
    pc::BiosWait(100000);
  });
  std::ifstream raw(dir / "s.raw", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(raw), {}};
  // One byte for each of the 320x200 pixels, then 256 colours of three bytes.
  ASSERT_EQ(bytes.size(), 64000u + 768u);
  EXPECT_EQ(bytes[5], 2);
  // The block loaded from colour 1 has its second triple, 63 0 0, in colour 2, whose red lies at 2
  // * 3 in the palette.
  EXPECT_EQ(static_cast<uint8_t>(bytes[64000 + 6]), 63);
  std::ifstream png(dir / "s.png", std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(FrameTest, DacSixBitsWidenToFullRange) {
  EXPECT_EQ(host::Widen(0), 0);
  EXPECT_EQ(host::Widen(63), 255);
  // 32 * 255 / 63 is about 129.5 and gives 130. A bare shift by two would give 128 here, and 252
  // instead of 255 for 63.
  EXPECT_EQ(host::Widen(32), 130);
}

// The frame keeps its colour tables between frames: a DAC that changes, or
// another machine's, must still show at once, in every pixel.
TEST(FrameTest, EveryPixelShowsItsDacColourAfterEveryChange) {
  host::NullHost h;
  pc::Machine a(h), b(h);
  std::mt19937 rng(7);
  for (pc::Machine* m : {&a, &b}) {
    m->vga.SetMode(0x13);
    for (int i = 0; i < host::kFrameWidth * host::kFrameHeight; ++i) m->vga.Memory()[i] = static_cast<uint8_t>(rng());
    std::array<uint8_t, 768> dac;
    for (auto& v : dac) v = static_cast<uint8_t>(rng() & 63);
    m->vga.LoadBlock(0, 256, dac.data());
  }
  auto expectColours = [](const pc::Machine& m, const char* when) {
    host::FramePixels f;
    host::RenderFrame(m.Panel(), f);
    const auto& dac = m.vga.Colours();
    for (size_t i = 0; i < f.size(); ++i) {
      const size_t c = m.vga.Memory()[i] * size_t{3};
      const uint32_t want = 0xFF000000u | uint32_t{host::Widen(dac[c])} << 16 | uint32_t{host::Widen(dac[c + 1])} << 8 |
                            host::Widen(dac[c + 2]);
      ASSERT_EQ(f[i], want) << when << ", pixel " << i;
    }
  };
  expectColours(a, "first frame");
  expectColours(a, "same DAC again");
  // The colour replaced is the one pixel 12345 uses, so the change is sure to be visible somewhere
  // in the picture.
  a.vga.LoadBlock(a.vga.Memory()[12345], 1, std::array<uint8_t, 3>{1, 2, 3}.data());
  expectColours(a, "one colour changed");
  expectColours(b, "another machine");
  expectColours(a, "back to the first");
}

TEST(FrameTest, CursorIsDrawnOnlyWhileShownAndClipsAtTheEdges) {
  host::NullHost h;
  pc::Machine m(h);
  m.vga.SetMode(0x13);
  // The mouse counts 640 columns over 320 pixels, so 639 falls on pixel 319. With the tip in the
  // last pixel, the rest of the arrow lies outside the frame.
  m.mouse.MoveTo(639, 199);
  host::FramePixels f;
  host::RenderFrame(m.Panel(), f);
  EXPECT_EQ(f[199 * 320 + 319], 0xFF000000u);  // black picture, no cursor
  pc::Registers show;
  show.ax = 1;
  m.mouse.Call(show);
  // The pixel under the tip turns white, so the black found there next can only come from the
  // cursor.
  m.vga.Memory()[199 * 320 + 319] = 1;
  m.vga.LoadBlock(1, 1, std::array<uint8_t, 3>{63, 63, 63}.data());
  host::RenderFrame(m.Panel(), f);
  EXPECT_EQ(f[199 * 320 + 319], 0xFF000000u);  // the arrow's outline at its tip
  m.mouse.MoveTo(100, 100);
  host::RenderFrame(m.Panel(), f);
  EXPECT_EQ(f[101 * 320 + 50], 0xFF000000u);
  EXPECT_EQ(f[102 * 320 + 51], 0xFFFFFFFFu);  // white inside the outline
}

}  // namespace
