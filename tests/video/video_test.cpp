// Video pages and drawing primitives, observed in page memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/test_machine.h"
#include "video/palette.h"
#include "video/video.h"

namespace {

using Point = std::pair<int, int>;

// Exercises opening and closing video, the drawing primitives, page copying and the processor
// probe. Each fixture test starts with two pages open and the second one active, so a primitive's
// output can be read straight from page memory. Set turns that memory into the set of points
// holding one colour, which is compared with a set built by hand. Tests that draw several cases
// clear the page between them, since otherwise the earlier points would be counted too.
class VideoTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    OpenTwoPagesOnPage2();
    page = video::Video.PageTable[2];
  }

  std::set<Point> Set(uint8_t colour) const {
    std::set<Point> points;
    for (int i = 0; i < video::kPageSize; ++i) {
      // This undoes the address formula y * 320 + x: byte 63999 becomes the point (319, 199).
      if (page[i] == colour) points.insert({i % 320, i / 320});
    }
    return points;
  }

  // Borrowed from the page table, not owned. Closing video frees the page, so the pointer must not
  // be used after that.
  uint8_t* page = nullptr;
};

TEST_F(VideoTest, OpenVideoGivesClearedPagesWithTheScreenActive) {
  // SetUp has already opened video, so it is closed first and the new opening starts afresh.
  RunProgram([] {
    video::CloseVideo();
    video::OpenVideo(2);
  });
  EXPECT_EQ(video::Video.ActivePage, 1);
  EXPECT_EQ(video::Video.ActivePageBase, machine->vga.Memory());
  EXPECT_EQ(video::Video.PageCount, 2);
  EXPECT_EQ(machine->vga.Mode(), 0x13);
  for (int p : {1, 2}) {
    const uint8_t* base = video::Video.PageTable[static_cast<size_t>(p)];
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(std::all_of(base, base + video::kPageSize, [](uint8_t b) { return b == 0; }));
  }
  for (int p = 3; p <= 8; ++p) EXPECT_EQ(video::Video.PageTable[static_cast<size_t>(p)], nullptr);
  // The start palette is in the DAC: black first, white at 15.
  EXPECT_EQ(machine->vga.Colours()[0], 0);
  EXPECT_EQ(machine->vga.Colours()[15 * 3], 63);
}

TEST_F(VideoTest, CloseVideoFreesPagesAndRestoresTheModeEvenTwice) {
  EXPECT_EQ(video::Video.SavedVideoMode, 3);
  RunProgram(video::CloseVideo);
  EXPECT_EQ(machine->vga.Mode(), 3);
  EXPECT_EQ(machine->heap.Used(), 0u);
  EXPECT_EQ(video::Video.PageTable[2], nullptr);
  EXPECT_EQ(video::Video.PageCount, 1);
  // The graphics mode is set again by hand, so the second close has a mode to restore although its
  // pages are already gone.
  machine->vga.SetMode(0x13);
  RunProgram(video::CloseVideo);
  EXPECT_EQ(machine->vga.Mode(), 3);
  EXPECT_EQ(machine->heap.Used(), 0u);
}

// Page 1 is the screen memory itself, so opening a single page takes nothing from the heap.
TEST_F(VideoTest, OpenVideoOneAllocatesNothing) {
  RunProgram([] {
    video::CloseVideo();
    video::OpenVideo(1);
  });
  EXPECT_EQ(machine->heap.Used(), 0u);
  RunProgram(video::CloseVideo);
  EXPECT_EQ(machine->vga.Mode(), 3);
}

TEST_F(VideoTest, PageThatCannotBeHadEndsTheProgramWith203) {
  RunProgram(video::CloseVideo);
  // A page needs 64000 bytes, so this capacity is one byte short. Video is closed beforehand to
  // give back the page that SetUp allocated.
  machine->heap.SetCapacity(63999);
  EXPECT_EQ(RunProgram([] { video::OpenVideo(2); }), 203);
}

// Checking the address alone would not do: (320, 0) works out as the byte of (0, 1), and (-1, 5)
// as that of (319, 4), both inside the page. Each coordinate has to be tested by itself.
TEST_F(VideoTest, PutPixelRejectsPointsOffThePage) {
  for (auto [x, y] : std::vector<Point>{{320, 0}, {-1, 5}, {0, 200}, {-32768, -32768}}) {
    video::PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 7);
  }
  EXPECT_TRUE(Set(7).empty());
  video::PutPixel(319, 199, 7);
  EXPECT_EQ(page[63999], 7);
  EXPECT_EQ(Set(7).size(), 1u);
}

// Coordinates are clamped separately before the address is formed, so (400, 300) becomes (319,
// 199), which is 199 * 320 + 319 = 63999.
TEST_F(VideoTest, PixelOffsetClampsBothCoordinates) {
  EXPECT_EQ(video::PixelOffset(-5, -5), 0);
  EXPECT_EQ(video::PixelOffset(400, 300), 63999);
  EXPECT_EQ(video::PixelOffset(10, 3), 3 * 320 + 10);
}

TEST_F(VideoTest, FillBoxOrdersAndClampsItsCorners) {
  struct Case {
    int x1, y1, x2, y2;
    int left, top, right, bottom;
  };
  // The corners may come in either order, and both are included in the box. The last case lies
  // wholly to the right of the page, and clamping turns it into a strip in column 319 instead of
  // dropping it.
  const Case cases[] = {
      {10, 10, 5, 5, 5, 5, 10, 10},
      {5, 5, 10, 10, 5, 5, 10, 10},
      {-20, 190, 400, 250, 0, 190, 319, 199},
      {400, 10, 500, 20, 319, 10, 319, 20},
  };
  for (const Case& c : cases) {
    std::fill(page, page + video::kPageSize, 0);
    video::FillBox(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                   static_cast<int16_t>(c.y2), 4);
    std::set<Point> expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(Set(4), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(VideoTest, DrawLineSetsExactlyTheBresenhamPixels) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Point> pixels;
  };
  // For (0, 0) to (5, 2) the decision term starts at 2 * 2 - 5 = -1, so the first step keeps the
  // row. It then becomes 3 and the second step moves down, giving (1, 0) and (2, 1). Swapping the
  // ends must give the same points.
  const std::vector<Case> cases = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},  // a zero decision term steps the minor axis
      {7, 9, 7, 3, {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}}},
      {4, 4, 4, 4, {{4, 4}}},
      {2, 8, 6, 8, {{2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}}},
      {0, 5, 3, 2, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},  // rising: the row step is -320
  };
  for (const Case& c : cases) {
    std::fill(page, page + video::kPageSize, 0);
    video::DrawLine(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                    static_cast<int16_t>(c.y2), 9);
    EXPECT_EQ(Set(9), std::set<Point>(c.pixels.begin(), c.pixels.end()))
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(VideoTest, DrawFrameOutlinesTheRectangle) {
  video::DrawFrame(49, 180, 78, 196, 9);
  std::set<Point> expected;
  // The corners are inserted by both loops, and the set keeps each of them once.
  for (int x = 49; x <= 78; ++x) expected.insert({x, 180}), expected.insert({x, 196});
  for (int y = 180; y <= 196; ++y) expected.insert({49, y}), expected.insert({78, y});
  EXPECT_EQ(Set(9), expected);
}

TEST_F(VideoTest, LineOffThePageNeverWritesOutsideIt) {
  // Lines are not clipped: off-page points wrap into neighbouring rows where
  // their address falls inside the page, and are dropped where it does not.
  uint8_t* screen = machine->vga.Memory();
  // Screen memory beyond the first page is filled with a marker byte, so any write past the page's
  // end changes it. Page 1 is then made active because it lies directly before that memory.
  std::fill(screen + video::kPageSize, screen + pc::kScreenMemorySize, 0xEE);
  video::SetActivePage(1);
  video::DrawLine(-100, -50, 400, 250, 3);
  // Column 320 on the last row is address 64000, the first byte past the page. The part up to
  // column 319 must be drawn and the rest dropped.
  video::DrawLine(310, 199, 330, 199, 3);
  video::DrawFrame(-32768, -32768, 32767, 32767, 3);
  EXPECT_TRUE(std::all_of(screen + video::kPageSize, screen + pc::kScreenMemorySize,
                          [](uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(screen[199 * 320 + 319], 3);
  EXPECT_EQ(screen[199 * 320 + 310], 3);
}

TEST_F(VideoTest, CopyPageCopiesEveryByteAndIgnoresMissingPages) {
  // Neighbouring bytes differ by 31 modulo 256, so a copy that is shifted or cut short does not
  // match.
  for (int i = 0; i < video::kPageSize; ++i) page[i] = static_cast<uint8_t>(i * 31 + 7);
  video::CopyPage(2, 1);
  EXPECT_TRUE(std::equal(page, page + video::kPageSize, machine->vga.Memory()));
  video::CopyPage(2, 5);  // no page 5: nothing happens
  video::CopyPage(9, 1);
  // The same comparison again shows that neither a missing target nor a missing source has
  // disturbed page 1.
  EXPECT_TRUE(std::equal(page, page + video::kPageSize, machine->vga.Memory()));
}

// Above the 8086, each processor type has a pair of classes, the higher one for protected or
// virtual mode: 1 and 2, 3 and 4, 5 and 6. The probe runs inside VideoInit, so the processor must
// be set before each call.
TEST(DetectCpuTest, ProcessorClassesFollowTheProbe) {
  struct Case {
    pc::Processor cpu;
    uint8_t cpuClass;
  };
  const Case cases[] = {
      {{true, true, 0, false, false}, 0},     // 8086
      {{false, false, 0xFF, false, false}, 1},  // 80286, real mode
      {{false, false, 0xFF, false, true}, 2},   // 80286, protected mode
      {{false, false, 0, false, false}, 3},     // 80386, real mode
      {{false, false, 0, false, true}, 4},      // 80386, virtual-8086 mode
      {{false, false, 0, true, false}, 5},      // 80486 or later, real mode
      {{false, false, 0, true, true}, 6},       // today's processors under a protected-mode system
  };
  host::NullHost host;
  pc::Machine machine(host);
  pc::MakeCurrent(&machine);
  for (const Case& c : cases) {
    machine.cpu = c.cpu;
    video::VideoInit();
    EXPECT_EQ(video::Video.CpuClass, c.cpuClass);
  }
  // A default Processor is expected to land in the highest class, 6.
  machine.cpu = pc::Processor{};
  video::VideoInit();
  EXPECT_EQ(video::Video.CpuClass, 6);
  EXPECT_EQ(video::Video.RowOffset[199], 199 * 320);
  // The machine is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  pc::MakeCurrent(nullptr);
}

}  // namespace
