// The wave effect: its table, its drawing modes and row copies, the limits
// of its rectangles, and its life on the heap, observed in page memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"
#include "tests/wave/wave_table.h"
#include "video/video.h"
#include "video/wave.h"

namespace {

using Row = std::vector<uint8_t>;

using wave_test::kTable50x10;

// The row comes in by value, so the caller's copy stays as it was. The shift s must lie in
// 0..row.size(), since std::rotate needs its middle inside the range. A turn to the right is
// written as the rest of the row: on 320 bytes, 319 is one pixel to the right.
Row RotatedLeft(Row row, int s) {
  std::rotate(row.begin(), row.begin() + s, row.end());
  return row;
}

// Runs the effect against two real pages: page 2 is the source picture and page 1 the screen, so
// the usual call is Draw(wave, 2, 1, mode). Calls that can end the program go through RunProgram,
// which turns a run-time error into a status the test can compare.
class WaveTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    // The wave state is global, and some tests put their own RowHook in it, so it is reset before
    // WaveInit sets it up again.
    video::Wave = video::WaveState{};
    ASSERT_EQ(RunProgram([] {
                video::VideoInit();
                video::OpenVideo(2);
                video::WaveInit();
              }),
              0);
    // These pointers are taken once, after OpenVideo has filled the page table, and hold only
    // while both pages stay open.
    screen = video::Video.PageTable[1];
    picture = video::Video.PageTable[2];
    // Every row of the picture differs from its own rotations and from every
    // other row; the screen holds a pattern of its own.
    uint32_t seed = 12345;
    for (int i = 0; i < video::kPageSize; ++i) {
      // The unsigned product wraps modulo 2^32, which gives the same picture on each run. The byte
      // comes from bits 16 to 23 because the low bits of such a generator repeat after short
      // periods.
      seed = seed * 1103515245u + 12345u;
      picture[i] = static_cast<uint8_t>(seed >> 16);
      // The values run from 0xA0 to 0xA6 with a period of 7. As 320 is no multiple of 7,
      // neighbouring screen rows differ too, and a stray write is likely to show.
      screen[i] = static_cast<uint8_t>(0xA0 + i % 7);
    }
  }

  video::WaveEffect* Create(int16_t count, int16_t amplitude) {
    video::WaveEffect* wave = nullptr;
    // EXPECT is needed here because ASSERT returns without a value and so works only in void
    // functions. If Init ends the program, the assignment is not reached and the caller gets null.
    EXPECT_EQ(RunProgram([&] { wave = video::WaveEffect::Init(count, amplitude); }), 0);
    return wave;
  }

  // Returns the program's exit status: 0 after a normal drawing, 200 when the wave's period is 0.
  int Draw(video::WaveEffect* wave, uint8_t from, uint8_t to, uint8_t mode) {
    return RunProgram([=] { wave->DrawWave(from, to, mode); });
  }

  // Copies the bytes out, so the result outlives later drawings. Nothing checks the range: x +
  // width above 320 would run on into the next row.
  static Row RowOf(const uint8_t* page, int y, int x = 0, int width = 320) {
    const uint8_t* start = page + y * 320 + x;
    return Row(start, start + width);
  }

  Row Screen() const { return Row(screen, screen + video::kPageSize); }

  uint8_t* screen = nullptr;
  uint8_t* picture = nullptr;
};

// --- The table ----------------------------------------------------------------

TEST_F(WaveTest, TableOfPeriod50Amplitude10) {
  video::WaveEffect* wave = Create(50, 10);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->Period, 50);
  EXPECT_EQ(wave->Amplitude, 10);
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(wave->WaveTable[i], kTable50x10[i]) << "entry " << i;
  // The curve passes zero between entries 12 and 13: 10 * cos(86.4 degrees) is 0.63 and rounds to
  // 1, and its mirror value rounds to -1. So no row of the title stands at its own place.
  EXPECT_EQ(std::count(wave->WaveTable.begin(), wave->WaveTable.begin() + 50, 0), 0);
}

TEST_F(WaveTest, TableOfPeriod50Amplitude30IsOddAboutItsMiddle) {
  // Half a period further on, the cosine has the opposite sign, so entry 25 + k must be minus
  // entry k. For example entry 12 is 30 * cos(86.4 degrees) = 1.88, stored as 2, and entry 37 is
  // -2.
  const int16_t first[25] = {30, 30, 29, 28, 26, 24, 22, 19, 16, 13, 9, 6, 2,
                             -2, -6, -9, -13, -16, -19, -22, -24, -26, -28, -29, -30};
  video::WaveEffect* wave = Create(50, 30);
  ASSERT_NE(wave, nullptr);
  for (size_t k = 0; k < 25; ++k) {
    EXPECT_EQ(wave->WaveTable[k], first[k]) << "entry " << k;
    EXPECT_EQ(wave->WaveTable[25 + k], -first[k]) << "entry " << 25 + k;
  }
}

TEST_F(WaveTest, PeriodIsTheCountHeldToTheTable) {
  // The table holds up to 100 entries in use. A count of 0 is kept and not raised to 1. A negative
  // count ends at the upper limit, as it would when read as unsigned: -1 is then 65535, far above
  // 100.
  const struct {
    int16_t count;
    uint16_t period;
  } cases[] = {{1, 1}, {50, 50}, {100, 100}, {101, 100}, {150, 100}, {32767, 100}, {0, 0},
               // Negative counts are held to the table as well.
               {-1, 100}, {-32768, 100}};
  video::WaveEffect* wave = Create(50, 10);
  ASSERT_NE(wave, nullptr);
  for (const auto& c : cases) {
    ASSERT_EQ(RunProgram([&] { wave->BuildWave(c.count, 7); }), 0) << c.count;
    EXPECT_EQ(wave->Period, c.period) << "count " << c.count;
    // Entry 0 is the amplitude itself, as cos(0) is 1. With a period of 0 there is no entry in use
    // to compare.
    if (c.period > 0) {
      EXPECT_EQ(wave->WaveTable[0], 7) << "count " << c.count;
    }
  }
}

TEST_F(WaveTest, RebuildKeepsUnusedEntriesAndThePhase) {
  video::WaveEffect* wave = Create(100, 20);
  ASSERT_NE(wave, nullptr);
  // This is a copy of the table, not a reference, so the rebuild below cannot change what it is
  // compared with.
  const auto before = wave->WaveTable;
  // Mode 7 draws no rows but still moves the phase, so two calls bring Phase to 2 and leave the
  // pages alone.
  ASSERT_EQ(Draw(wave, 2, 1, 7), 0);
  ASSERT_EQ(Draw(wave, 2, 1, 7), 0);
  ASSERT_EQ(RunProgram([&] { wave->BuildWave(50, 10); }), 0);
  EXPECT_EQ(wave->Phase, 2);
  for (size_t i = 0; i < 50; ++i) EXPECT_EQ(wave->WaveTable[i], kTable50x10[i]) << i;
  for (size_t i = 50; i < 100; ++i) EXPECT_EQ(wave->WaveTable[i], before[i]) << i;
  // Period 1: a table of one entry, the amplitude, and a phase that stays 0.
  ASSERT_EQ(RunProgram([&] { wave->BuildWave(1, 4); }), 0);
  // BuildWave left Phase at 2. The drawing brings it into the new range: (2 + 1) mod 1 = 0.
  ASSERT_EQ(Draw(wave, 2, 1, 7), 0);
  EXPECT_EQ(wave->WaveTable[0], 4);
  EXPECT_EQ(wave->Phase, 0);
}

TEST_F(WaveTest, NegativeAmplitudeKeepsTheLow16BitsOfEachEntry) {
  // The amplitude field is unsigned: -10 is 65526, and entry 0 stores back as -10.
  video::WaveEffect* wave = Create(4, -10);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->Amplitude, 65526);
  EXPECT_EQ(wave->WaveTable[0], -10);
  EXPECT_EQ(wave->WaveTable[1], 0);  // cos(pi/2) * 65526 rounds to 0
  EXPECT_EQ(wave->WaveTable[2], 10);  // -65526 stores as 10
}

// --- The object ---------------------------------------------------------------

TEST_F(WaveTest, InitSetsTheFields) {
  // A new object covers one whole page, with no scroll and no shift. Phase starts at 0, but a
  // drawing moves it on first, so entry 1 and not entry 0 belongs to row 0 of the first picture.
  video::WaveEffect* wave = Create(50, 30);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->Phase, 0);
  EXPECT_EQ(wave->SourceX, 0);
  EXPECT_EQ(wave->SourceY, 0);
  EXPECT_EQ(wave->DestX, 0);
  EXPECT_EQ(wave->DestY, 0);
  EXPECT_EQ(wave->Width, 320);
  EXPECT_EQ(wave->Height, 200);
  EXPECT_EQ(wave->Scroll, 0);
  EXPECT_EQ(wave->Shift, 0);
  EXPECT_EQ(wave->Period, 50);
  EXPECT_EQ(wave->Amplitude, 30);
}

TEST_F(WaveTest, LivesInOneHeapBlockThatDoneGivesBack) {
  const size_t blocks = machine->heap.Blocks(), used = machine->heap.Used();
  video::WaveEffect* wave = Create(50, 10);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(machine->heap.Blocks(), blocks + 1);
  EXPECT_EQ(machine->heap.Used(), used + sizeof(video::WaveEffect));
  // Done gives back the block the object itself lives in. The pointer must not be used after this
  // call, so the checks below ask the heap instead.
  ASSERT_EQ(RunProgram([&] { wave->Done(); }), 0);
  EXPECT_EQ(machine->heap.Blocks(), blocks);
  EXPECT_EQ(machine->heap.Used(), used);
}

TEST_F(WaveTest, HeapTooSmallEndsTheProgramWith203) {
  // One byte less than the object needs is the tightest failing case. Page memory is already
  // counted in Used(), as SetUp opened the pages before.
  machine->heap.SetCapacity(machine->heap.Used() + sizeof(video::WaveEffect) - 1);
  const size_t blocks = machine->heap.Blocks();
  video::WaveEffect* wave = nullptr;
  EXPECT_EQ(RunProgram([&] { wave = video::WaveEffect::Init(50, 30); }), 203);
  // Init ended the program before it could return, so the variable still has its starting value.
  EXPECT_EQ(wave, nullptr);
  EXPECT_EQ(machine->heap.Blocks(), blocks);
}

#if defined(__GXX_ABI_VERSION)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the byte
// offset of its slot in the table of virtual operations.
template <typename Member>
ptrdiff_t SlotOf(Member member) {
  // Mirrors the two words of a pointer to member: the function part and the adjustment of the
  // object pointer. The size check below stops the build if the layout differs.
  struct {
    ptrdiff_t ptr;
    ptrdiff_t adjust;
  } rep;
  static_assert(sizeof member == sizeof rep);
  // Copying the bytes reads the representation without a cast between unrelated types, which the
  // language would not allow.
  std::memcpy(&rep, &member, sizeof rep);
  // With 8-byte pointers a stored value of 17 means byte offset 16, which is slot 2.
  return (rep.ptr - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// Slots follow the order of declaration in the class, so a new virtual member placed before one of
// these would shift the later ones and fail here.
TEST(WaveSlotsTest, VirtualOperationsSitInTheirSlots) {
  EXPECT_EQ(SlotOf(&video::WaveEffect::Done), 0);
  EXPECT_EQ(SlotOf(&video::WaveEffect::BuildWave), 1);
  EXPECT_EQ(SlotOf(&video::WaveEffect::DrawWave), 2);
  EXPECT_EQ(SlotOf(&video::WaveEffect::EndDraw), 3);
  EXPECT_EQ(SlotOf(&video::WaveEffect::NextPhase), 4);
}
#endif

// A derived type that replaces every virtual operation and records the calls.
std::vector<std::string> calls;

// DrawWave is inherited, so the log shows which operations the base code calls through the table
// and in which order. The log is a global list, and each test that reads it must clear it first.
struct TracingWave : video::WaveEffect {
  void Done() override {
    calls.push_back("Done");
    // The base call comes last because it gives back the memory of this object.
    WaveEffect::Done();
  }
  void BuildWave(int16_t count, int16_t amplitude) override {
    calls.push_back("BuildWave " + std::to_string(count) + " " + std::to_string(amplitude));
    WaveEffect::BuildWave(count, amplitude);
  }
  void EndDraw() override { calls.push_back("EndDraw"); }
  void NextPhase() override {
    calls.push_back("NextPhase");
    WaveEffect::NextPhase();
  }
  std::array<uint8_t, 40> padding{};  // a derived object larger than its base
};

void NoteRow(const uint8_t*, uint8_t*, int32_t row) { calls.push_back("row " + std::to_string(row)); }

TEST_F(WaveTest, DerivedTypeReplacesTheOperationsThatInitAndDrawWaveCall) {
  calls.clear();
  // The hook must be set after SetUp, where WaveInit installs its own.
  video::Wave.RowHook = NoteRow;
  const size_t used = machine->heap.Used();
  TracingWave* wave = nullptr;
  ASSERT_EQ(RunProgram([&] { wave = video::WaveEffect::Init<TracingWave>(50, 30); }), 0);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(machine->heap.Used(), used + sizeof(TracingWave));
  // Two rows keep the expected log short.
  wave->Height = 2;
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveHooked), 0);
  ASSERT_EQ(Draw(wave, 2, 1, 9), 0);
  // Calling Done through a base pointer checks that the derived version runs and that the larger
  // block is still given back at its full size.
  video::WaveEffect* base = wave;
  ASSERT_EQ(RunProgram([&] { base->Done(); }), 0);
  // The log fixes the order inside a drawing: the phase moves first, then the rows are drawn from
  // top to bottom, then EndDraw runs. Mode 9 draws no rows, which leaves NextPhase directly
  // followed by EndDraw.
  EXPECT_EQ(calls, (std::vector<std::string>{"BuildWave 50 30", "NextPhase", "row 0", "row 1", "EndDraw",
                                             "NextPhase", "EndDraw", "Done"}));
  // The block given back is the derived object's, size and all.
  EXPECT_EQ(machine->heap.Used(), used);
}

// --- Drawing ------------------------------------------------------------------

TEST_F(WaveTest, FirstDrawingUsesPhase1) {
  video::WaveEffect* wave = Create(50, 10);
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  EXPECT_EQ(wave->Phase, 1);
  // Entries 1, 12, 13 and 25: left by 10, left by 1, right by 1, right by 10.
  const struct {
    // Row y takes entry y + 1 here. Row 12 takes entry 13, which is -1, and -1 + 320 = 319 to the
    // left is one pixel to the right.
    int row, rotation;
  } named[] = {{0, 10}, {11, 1}, {12, 319}, {24, 310}};
  for (const auto& c : named) {
    EXPECT_EQ(RowOf(screen, c.row), RotatedLeft(RowOf(picture, c.row), c.rotation)) << "row " << c.row;
  }
  for (int y = 0; y < 200; ++y) {
    const int entry = kTable50x10[(y + 1) % 50];
    ASSERT_EQ(RowOf(screen, y), RotatedLeft(RowOf(picture, y), entry < 0 ? entry + 320 : entry)) << "row " << y;
  }
  // The second drawing shows the same shape one row higher.
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  EXPECT_EQ(wave->Phase, 2);
  for (int y = 0; y < 200; ++y) {
    const int entry = kTable50x10[(y + 2) % 50];
    ASSERT_EQ(RowOf(screen, y), RotatedLeft(RowOf(picture, y), entry < 0 ? entry + 320 : entry)) << "row " << y;
  }
}

TEST_F(WaveTest, RippleAddsTheShiftBeforeWrapping) {
  video::WaveEffect* wave = Create(50, 10);
  // With entries from -10 to 10 the sums run from 305 to 325, so some rows need the wrap and
  // others do not, and one subtraction of the width is enough.
  wave->Shift = 315;
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  // Row 0: 10 + 315 = 325 wraps to 5; row 12: -1 + 315 = 314.
  EXPECT_EQ(RowOf(screen, 0), RotatedLeft(RowOf(picture, 0), 5));
  EXPECT_EQ(RowOf(screen, 12), RotatedLeft(RowOf(picture, 12), 314));
}

TEST_F(WaveTest, PhaseWrapsAtThePeriod) {
  video::WaveEffect* wave = Create(3, 10);
  std::vector<int> phases;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(Draw(wave, 2, 1, 7), 0);
    phases.push_back(wave->Phase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 0, 1}));
  // A phase left over from a longer period is back in range after one drawing.
  ASSERT_EQ(RunProgram([&] { wave->BuildWave(50, 10); }), 0);
  wave->Phase = 49;
  ASSERT_EQ(RunProgram([&] { wave->BuildWave(3, 10); }), 0);
  ASSERT_EQ(Draw(wave, 2, 1, 7), 0);
  // The phase is raised and then reduced by a true remainder: 49 + 1 = 50, and 50 mod 3 = 2. A
  // test for reaching the period exactly, or a single subtraction, would leave it out of range.
  EXPECT_EQ(wave->Phase, 50 % 3);
}

TEST_F(WaveTest, CopyAndShiftZeroCopyTheWholePage) {
  for (uint8_t mode : {video::kWaveCopy, video::kWaveShifted}) {
    video::WaveEffect* wave = Create(50, 10);
    // The first mode leaves the finished picture on the screen. Without this fill the second mode
    // would pass even if it drew nothing.
    std::fill(screen, screen + video::kPageSize, uint8_t{0xEE});
    ASSERT_EQ(Draw(wave, 2, 1, mode), 0);
    EXPECT_EQ(std::memcmp(screen, picture, video::kPageSize), 0) << "mode " << int{mode};
    EXPECT_EQ(RowOf(screen, 199), RowOf(picture, 199)) << "mode " << int{mode};
  }
}

TEST_F(WaveTest, ShiftRotatesEveryRowAlike) {
  // A shift equal to the width is still allowed and gives the unturned row. One more, 321, is
  // refused, as the table of left-out drawings shows.
  const struct {
    uint16_t shift;
    int rotation;
  } cases[] = {{3, 3}, {319, 319}, {320, 0}};
  for (const auto& c : cases) {
    video::WaveEffect* wave = Create(50, 10);
    wave->Shift = c.shift;
    ASSERT_EQ(Draw(wave, 2, 1, video::kWaveShifted), 0);
    for (int y = 0; y < 200; ++y) {
      ASSERT_EQ(RowOf(screen, y), RotatedLeft(RowOf(picture, y), c.rotation)) << "shift " << c.shift << " row " << y;
    }
  }
}

TEST_F(WaveTest, ScrollStartsTheSourceLowerAndWraps) {
  // The scroll is taken modulo the height, so 210 on 200 rows equals 10 and shares its expected
  // rows: row 189 comes from 199 and row 190 from 200 mod 200 = 0. A height of 0 or less must
  // return before that remainder is taken.
  const struct {
    uint16_t scroll;
    int16_t height;
  } cases[] = {{10, 200}, {210, 200}, {10, 0}, {10, -5}};
  for (const auto& c : cases) {
    video::WaveEffect* wave = Create(50, 10);
    wave->Scroll = c.scroll;
    wave->Height = c.height;
    const Row before = Screen();
    ASSERT_EQ(Draw(wave, 2, 1, video::kWaveCopy), 0);
    if (c.height <= 0) {
      EXPECT_EQ(Screen(), before) << "height " << c.height;
      continue;
    }
    EXPECT_EQ(RowOf(screen, 0), RowOf(picture, 10)) << "scroll " << c.scroll;
    EXPECT_EQ(RowOf(screen, 189), RowOf(picture, 199)) << "scroll " << c.scroll;
    EXPECT_EQ(RowOf(screen, 190), RowOf(picture, 0)) << "scroll " << c.scroll;
    EXPECT_EQ(RowOf(screen, 199), RowOf(picture, 9)) << "scroll " << c.scroll;
  }
}

TEST_F(WaveTest, RectangleInsideThePagesTouchesNothingElse) {
  video::WaveEffect* wave = Create(50, 10);
  wave->SourceX = 100;
  wave->SourceY = 150;
  wave->DestX = 20;
  wave->DestY = 5;
  wave->Width = 200;
  wave->Height = 50;
  wave->Scroll = 45;
  Row expected = Screen();
  // The scroll wraps inside the rectangle, not the page: i = 0 reads row 195, and i = 5 is back at
  // row 150. The wave entry also counts from the top of the rectangle, and negative entries wrap
  // at its width of 200, so -1 becomes 199.
  for (int i = 0; i < 50; ++i) {
    const int sourceRow = 150 + (45 + i) % 50;
    const int entry = kTable50x10[(i + 1) % 50];
    const Row shown = RotatedLeft(RowOf(picture, sourceRow, 100, 200), entry < 0 ? entry + 200 : entry);
    std::copy(shown.begin(), shown.end(), expected.begin() + (5 + i) * 320 + 20);
  }
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  // Comparing the whole page also proves that the pixels around the rectangle kept their pattern.
  EXPECT_TRUE(Screen() == expected);
}

TEST_F(WaveTest, OtherModesDrawNothingButAdvanceThePhase) {
  for (uint8_t mode : {uint8_t{4}, uint8_t{7}, uint8_t{255}}) {
    video::WaveEffect* wave = Create(50, 10);
    const Row before = Screen();
    ASSERT_EQ(Draw(wave, 2, 1, mode), 0);
    EXPECT_EQ(wave->Phase, 1) << "mode " << int{mode};
    EXPECT_TRUE(Screen() == before) << "mode " << int{mode};
  }
}

TEST_F(WaveTest, HookedModeHandsEveryRowToRowHook) {
  // The lambda below captures nothing, so that it can serve as a plain function pointer. What it
  // needs therefore sits in statics, which outlive the test and are set afresh each time.
  static std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> rows;
  static const uint8_t* from = nullptr;
  static const uint8_t* to = nullptr;
  rows.clear();
  from = picture;
  to = screen;
  video::Wave.RowHook = [](const uint8_t* source, uint8_t* destination, int32_t row) {
    EXPECT_EQ(static_cast<int32_t>(rows.size()), row);
    // Offsets from the page starts are kept instead of pointers, so the checks below can be
    // written as row * 320.
    rows.emplace_back(source - from, destination - to);
  };
  video::WaveEffect* wave = Create(50, 10);
  // With a scroll of 199 the first row comes from the last source row and the second wraps to
  // source row 0, so the wrap is seen at once.
  wave->Scroll = 199;
  const Row before = Screen();
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveHooked), 0);
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(rows[0], std::make_pair(std::ptrdiff_t{199 * 320}, std::ptrdiff_t{0}));
  EXPECT_EQ(rows[1], std::make_pair(std::ptrdiff_t{0}, std::ptrdiff_t{320}));
  EXPECT_EQ(rows[199], std::make_pair(std::ptrdiff_t{198 * 320}, std::ptrdiff_t{199 * 320}));
  EXPECT_TRUE(Screen() == before);  // the hook itself wrote nothing
}

TEST_F(WaveTest, HookedModeWithTheResetHookOrNoHookDrawsNothing) {
  video::WaveEffect* wave = Create(50, 10);
  const Row before = Screen();
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveHooked), 0);  // WaveInit's hook
  EXPECT_TRUE(Screen() == before);
  video::Wave = video::WaveState{};  // before WaveInit: no hook at all
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveHooked), 0);
  EXPECT_TRUE(Screen() == before);
  EXPECT_EQ(wave->Phase, 2);
}

TEST_F(WaveTest, PeriodZeroEndsTheProgramWith200AtTheNextDrawing) {
  // Creating a wave of period 0 succeeds; the failure waits for the phase step of the first
  // drawing. Mode 7 draws no rows and ends the same way, and the screen stays untouched in both
  // cases.
  for (uint8_t mode : {video::kWaveRipple, uint8_t{7}}) {
    video::WaveEffect* wave = Create(0, 10);
    EXPECT_EQ(wave->Period, 0);
    const Row before = Screen();
    EXPECT_EQ(Draw(wave, 2, 1, mode), 200) << "mode " << int{mode};
    EXPECT_TRUE(Screen() == before);
  }
}

// --- Rectangles and rotations that leave their pages --------------------------

TEST_F(WaveTest, DrawingOffItsPagesIsLeftOutWhole) {
  const struct {
    const char* what;
    int16_t sourceX, sourceY, destX, destY;
    // The width is unsigned and the height signed, so 65535 is a very large width and not -1.
    // Adding an origin to such a value needs more than 16 bits.
    uint16_t width;
    int16_t height;
    uint16_t shift;
    uint8_t mode, from, to;
  } cases[] = {
      {"source left of the page", -1, 0, 0, 0, 320, 200, 0, 0, 2, 1},
      {"source above the page", 0, -1, 0, 0, 320, 200, 0, 0, 2, 1},
      {"source right of the page", 1, 0, 0, 0, 320, 200, 0, 0, 2, 1},
      {"source below the page", 0, 1, 0, 0, 320, 200, 0, 0, 2, 1},
      {"destination left of the page", 0, 0, -8, 0, 320, 10, 0, 0, 2, 1},
      {"destination above the page", 0, 0, 0, -1, 320, 10, 0, 0, 2, 1},
      {"destination right of the page", 0, 0, 300, 0, 21, 10, 0, 0, 2, 1},
      {"destination below the page", 0, 0, 0, 191, 320, 10, 0, 0, 2, 1},
      {"width past the row", 0, 0, 0, 0, 321, 1, 0, 0, 2, 1},
      {"width far past the page", 0, 0, 0, 0, 65535, 1, 0, 0, 2, 1},
      {"height past the page", 0, 0, 0, 0, 320, 201, 0, 0, 2, 1},
      {"height far past the page", 0, 0, 0, 0, 320, 32767, 0, 0, 2, 1},
      {"shift past the width", 0, 0, 0, 0, 320, 200, 321, 1, 2, 1},
      {"shift past a narrow width", 0, 0, 0, 0, 10, 10, 11, 1, 2, 1},
      {"ripple past a narrow width", 0, 0, 0, 0, 9, 200, 0, 2, 2, 1},
      {"page not open", 0, 0, 0, 0, 320, 200, 0, 0, 3, 1},
      {"no page 0", 0, 0, 0, 0, 320, 200, 0, 0, 0, 1},
      {"no page 9", 0, 0, 0, 0, 320, 200, 0, 0, 2, 9},
      {"no page 255", 0, 0, 0, 0, 320, 200, 0, 0, 255, 1},
      {"destination not open", 0, 0, 0, 0, 320, 200, 0, 0, 1, 4},
  };
  // Many cases miss by a single pixel or row: 300 + 21 = 321 columns, 191 + 10 = 201 rows. In the
  // ripple on 9 pixels the entry -10 wraps once to -1, which is still outside the row. A case must
  // leave both pages alone and still end with status 0.
  for (const auto& c : cases) {
    calls.clear();
    TracingWave* wave = nullptr;
    ASSERT_EQ(RunProgram([&] { wave = video::WaveEffect::Init<TracingWave>(50, 10); }), 0);
    wave->SourceX = c.sourceX;
    wave->SourceY = c.sourceY;
    wave->DestX = c.destX;
    wave->DestY = c.destY;
    wave->Width = c.width;
    wave->Height = c.height;
    wave->Shift = c.shift;
    const Row screenBefore = Screen();
    const Row pictureBefore(picture, picture + video::kPageSize);
    ASSERT_EQ(Draw(wave, c.from, c.to, c.mode), 0) << c.what;
    EXPECT_TRUE(Screen() == screenBefore) << c.what;
    EXPECT_TRUE(Row(picture, picture + video::kPageSize) == pictureBefore) << c.what;
    // Only the rows are left out: the phase moves and EndDraw runs as ever.
    EXPECT_EQ(wave->Phase, 1) << c.what;
    // A refused drawing must look like any other to a derived type, so the log is compared as a
    // whole.
    EXPECT_EQ(calls, (std::vector<std::string>{"BuildWave 50 10", "NextPhase", "EndDraw"})) << c.what;
  }
}

TEST_F(WaveTest, RectangleTouchingTheLastByteIsDrawn) {
  video::WaveEffect* wave = Create(50, 10);
  // 319 + 1 = 320 and 199 + 1 = 200 meet the limits exactly, so a check that is too strict by one
  // would refuse this rectangle.
  wave->SourceX = 319;
  wave->SourceY = 199;
  wave->DestX = 319;
  wave->DestY = 199;
  wave->Width = 1;
  wave->Height = 1;
  // The complement of a byte is never equal to it, so the screen is sure to differ before the
  // drawing.
  screen[63999] = static_cast<uint8_t>(~picture[63999]);
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  // A one-pixel row rotated by 10 wraps to 9 and leaves the row: left out.
  EXPECT_NE(screen[63999], picture[63999]);
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveCopy), 0);
  EXPECT_EQ(screen[63999], picture[63999]);
  EXPECT_EQ(screen[63998], 0xA0 + 63998 % 7);
}

TEST_F(WaveTest, RippleLeftOutWholeWhenAnEntryInUseLeavesTheRow) {
  // Amplitude 250 on a 100-pixel row: an entry above 200 still lies past the
  // row after one wrap. Entries 12 and 13 (16, -16) fit; of entries 5 and 6
  // (202, 182) only the second does, and a drawing is done whole or not at all.
  video::WaveEffect* wave = Create(50, 250);
  wave->Width = 100;
  wave->Height = 2;
  ASSERT_EQ(wave->WaveTable[5], 202);
  ASSERT_EQ(wave->WaveTable[6], 182);
  ASSERT_EQ(wave->WaveTable[12], 16);
  ASSERT_EQ(wave->WaveTable[13], -16);
  // The drawing moves the phase to 12 first, so rows 0 and 1 use entries 12 and 13. The second
  // turns by -16 + 100 = 84.
  wave->Phase = 11;
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  EXPECT_EQ(RowOf(screen, 0, 0, 100), RotatedLeft(RowOf(picture, 0, 0, 100), 16));
  EXPECT_EQ(RowOf(screen, 1, 0, 100), RotatedLeft(RowOf(picture, 1, 0, 100), 84));
  // 420 bytes are row 0 and the first 100 pixels of row 1, which covers both rows of the
  // rectangle.
  std::fill(screen, screen + 420, uint8_t{0xEE});
  // The phase becomes 5: row 0 would turn by 202 - 100 = 102, past its 100 pixels. Row 1 would fit
  // with 82 but must stay undrawn as well.
  wave->Phase = 4;
  ASSERT_EQ(Draw(wave, 2, 1, video::kWaveRipple), 0);
  EXPECT_EQ(wave->Phase, 5);
  EXPECT_EQ(RowOf(screen, 0, 0, 100), Row(100, 0xEE));
  EXPECT_EQ(RowOf(screen, 1, 0, 100), Row(100, 0xEE));
}

// --- Row copies ---------------------------------------------------------------

TEST(WaveRowTest, CopyRowRotatedWritesTheWholeRow) {
  Row source(320);
  // The term i * 7 repeats after 256 bytes. Adding i / 256 makes the bytes from 256 on differ from
  // those at the start, so a mix-up of the two is seen.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const struct {
    uint16_t s, n;
  } cases[] = {{3, 320}, {0, 320}, {320, 320}, {1, 1}, {0, 0}, {5, 17}};
  for (const auto& c : cases) {
    // One extra byte on each side of the row, set to 0xCC, shows a write before or after it. For a
    // small n the unused rest of the row guards as well.
    Row destination(322, 0xCC);
    video::CopyRowRotated(source.data(), destination.data() + 1, c.s, c.n);
    const Row head(source.begin(), source.begin() + c.n);
    Row expected(322, 0xCC);
    // The remainder maps s = n to no turn at all, and n = 0 is kept away from the division. For s
    // = 5 and n = 17, bytes 0..11 come from 5..16 and bytes 12..16 from 0..4.
    const Row rotated = RotatedLeft(head, c.n == 0 ? 0 : c.s % c.n);
    std::copy(rotated.begin(), rotated.end(), expected.begin() + 1);
    EXPECT_EQ(destination, expected) << "s " << c.s << " n " << c.n;
  }
  // s = 3 by its bytes: 0..316 from 3..319, 317..319 from 0..2.
  Row destination(320);
  video::CopyRowRotated(source.data(), destination.data(), 3, 320);
  EXPECT_EQ(destination[0], source[3]);
  EXPECT_EQ(destination[316], source[319]);
  EXPECT_EQ(destination[317], source[0]);
  EXPECT_EQ(destination[319], source[2]);
}

TEST(WaveRowTest, RotationBeyondTheRowWritesNothing) {
  const Row source(320, 1);
  Row destination(320, 9);
  // The largest accepted rotation is n itself, so 321 is the first value refused on a row of 320.
  video::CopyRowRotated(source.data(), destination.data(), 321, 320);
  video::CopyRowRotated(source.data(), destination.data(), 65535, 320);
  EXPECT_EQ(destination, Row(320, 9));
}

TEST(WaveRowTest, CopyRowCopiesNBytes) {
  Row source(10);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);
  Row destination(10, 0);
  video::CopyRow(source.data(), destination.data(), 6);
  EXPECT_EQ(destination, (Row{1, 2, 3, 4, 5, 6, 0, 0, 0, 0}));
}

TEST_F(WaveTest, WrapShiftAddsOrSubtractsTheWidthOnce) {
  video::WaveEffect* wave = Create(50, 10);
  // The width is added or subtracted once at most, so the result can still lie outside the row:
  // 640 gives 320 and -321 gives -1. A caller has to check the result before using it as a
  // rotation. A width of 0 changes nothing.
  const struct {
    uint16_t width;
    int16_t v, result;
  } cases[] = {{320, 0, 0},     {320, 319, 319}, {320, -1, 319},  {320, -320, 0}, {320, -321, -1},
               {320, 320, 0},   {320, 639, 319}, {320, 640, 320}, {100, 150, 50}, {1, 9, 8},
               {0, 5, 5},       {0, -5, -5}};
  for (const auto& c : cases) {
    wave->Width = c.width;
    EXPECT_EQ(wave->WrapShift(c.v), c.result) << "width " << c.width << " v " << c.v;
  }
}

}  // namespace
