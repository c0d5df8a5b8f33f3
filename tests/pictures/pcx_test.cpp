// LoadPcx on small fixture files: whole pictures, chunk ends, the trailer,
// old versions, failed opens, missing markers, short and oversize files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "pc/pc.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

using pictures_test::Bytes;
using pictures_test::CountingPalette;
using pictures_test::Encode;
using pictures_test::PcxFile;
using pictures_test::WriteFile;

constexpr uint8_t kUntouched = 0x77;  // what the page holds before a load
constexpr uint8_t kOldColour = 0x2A;  // what LoadedPalette holds before a load
constexpr size_t kPage = 64000;

// Every value of a 320 x 200 picture, with runs across line ends and single
// bytes of C0h and more.
Bytes TestPicture() {
  Bytes p(kPage);
  for (size_t i = 0; i < kPage; ++i) p[i] = static_cast<uint8_t>(i * 7 + (i / 320) * 3);
  std::fill(p.begin() + 100 * 320 + 5, p.begin() + 120 * 320 + 17, uint8_t{0xC5});
  return p;
}

video::Palette Shifted(const pictures_test::Palette8& p) {
  video::Palette out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(p[i] >> 2);
  return out;
}

class PcxTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    OpenTwoPagesOnPage2();
    video::Pcx = video::PcxState{};
    page = video::Video.PageTable[2];
    std::fill(page, page + kPage, kUntouched);
    video::Pcx.LoadedPalette.fill(kOldColour);
    heapBefore = machine->heap.Used();
  }

  // Runs LoadPcx as the program would: the run's status and the result.
  struct Outcome {
    int status;
    uint16_t result;
  };
  Outcome Load(const std::string& name) {
    uint16_t result = 0xFFFF;
    const int status = RunProgram([&] { result = video::LoadPcx(name); });
    return {status, result};
  }

  // Bytes of the page from `from` on that no load has written.
  bool UntouchedFrom(size_t from) const {
    return std::all_of(page + from, page + kPage, [](uint8_t b) { return b == kUntouched; });
  }
  bool PaletteUnchanged() const {
    return std::all_of(video::Pcx.LoadedPalette.begin(), video::Pcx.LoadedPalette.end(),
                       [](uint8_t b) { return b == kOldColour; });
  }
  void ExpectBufferGivenBack() const {
    EXPECT_EQ(machine->heap.Used(), heapBefore);
    EXPECT_EQ(video::Pcx.PcxBuffer, nullptr);
  }
  Bytes Page(size_t count = kPage) const { return Bytes(page, page + count); }

  pictures_test::ScratchFolder folder;
  uint8_t* page = nullptr;
  size_t heapBefore = 0;
};

TEST_F(PcxTest, AWholePictureFillsThePageAndItsPaletteArrivesInSixBits) {
  const Bytes picture = TestPicture();
  const auto palette = CountingPalette();
  WriteFile("pic.dat", PcxFile(Encode(picture), palette));

  const Outcome o = Load("pic.dat");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.result, video::kPcxLoaded);
  EXPECT_EQ(Page(), picture);
  EXPECT_EQ(video::Pcx.LoadedPalette, Shifted(palette));
  // The truncation at both ends of the range and in between.
  EXPECT_EQ(video::Pcx.LoadedPalette[0], 63);   // 255
  EXPECT_EQ(video::Pcx.LoadedPalette[251], 1);  // 4
  EXPECT_EQ(video::Pcx.LoadedPalette[252], 0);  // 3
  EXPECT_EQ(video::Pcx.DecodeOffset, kPage);
  ExpectBufferGivenBack();
}

TEST_F(PcxTest, ACountByteEndingAChunkAppliesToTheNextChunksFirstByte) {
  struct Case {
    uint8_t count;
    uint8_t value;
  };
  for (const Case c : {Case{0xC5, 0x42}, Case{0xC1, 0xC7}, Case{0xFF, 0xFF}}) {
    SCOPED_TRACE(testing::Message() << "count " << int{c.count} << " value " << int{c.value});
    std::fill(page, page + kPage, kUntouched);
    // Single pixels up to the chunk's last byte, which is the count byte.
    constexpr size_t kBeforeCount = video::kPcxBufferSize - 1;
    Bytes data, expected;
    for (size_t i = 0; i < kBeforeCount; ++i) {
      data.push_back(static_cast<uint8_t>(i % 0xC0));
      expected.push_back(data.back());
    }
    data.push_back(c.count);
    data.push_back(c.value);
    expected.insert(expected.end(), static_cast<size_t>(c.count - 0xC0), c.value);
    while (expected.size() < kPage) {
      data.push_back(0x21);
      expected.push_back(0x21);
    }
    ASSERT_EQ(128 + kBeforeCount, 128 + video::kPcxBufferSize - 1u);  // the first chunk's last byte
    WriteFile("pic.dat", PcxFile(data, CountingPalette()));

    const Outcome o = Load("pic.dat");
    EXPECT_EQ(o.result, video::kPcxLoaded);
    EXPECT_EQ(Page(), expected);
    ExpectBufferGivenBack();
  }
}

TEST_F(PcxTest, TheLast769BytesAreNeverDecoded) {
  // Trailers made of count bytes would write the page if they were decoded.
  pictures_test::Palette8 counts;
  counts.fill(0xC3);
  struct Case {
    size_t dataLength;  // where the trailer starts, after the header
    uint8_t marker;
    uint16_t result;
  };
  const Case cases[] = {
      {100, 0x0C, video::kPcxLoaded},    {100, 0xC3, video::kPcxNoPalette},
      {32766, 0x0C, video::kPcxLoaded},  {32767, 0x0C, video::kPcxLoaded},
      {32768, 0xC3, video::kPcxNoPalette}, {40000, 0x0C, video::kPcxLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "data " << c.dataLength << " marker " << int{c.marker});
    std::fill(page, page + kPage, kUntouched);
    video::Pcx.LoadedPalette.fill(kOldColour);
    WriteFile("pic.dat", PcxFile(Bytes(c.dataLength, 0x11), counts, 5, c.marker));

    const Outcome o = Load("pic.dat");
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(Page(c.dataLength), Bytes(c.dataLength, 0x11));
    EXPECT_TRUE(UntouchedFrom(c.dataLength));
    EXPECT_EQ(video::Pcx.DecodeOffset, c.dataLength);
    ExpectBufferGivenBack();
  }
}

TEST_F(PcxTest, VersionsBelowFiveChangeNothing) {
  struct Case {
    uint8_t version;
    uint16_t result;
  };
  for (const Case c : {Case{0, 1}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{10, 0}}) {
    SCOPED_TRACE(testing::Message() << "version " << int{c.version});
    std::fill(page, page + kPage, kUntouched);
    video::Pcx.LoadedPalette.fill(kOldColour);
    WriteFile("pic.dat", PcxFile(Encode(TestPicture()), CountingPalette(), c.version));

    const Outcome o = Load("pic.dat");
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(UntouchedFrom(0), c.result == 1);
    EXPECT_EQ(PaletteUnchanged(), c.result == 1);
    ExpectBufferGivenBack();
  }
}

TEST_F(PcxTest, AFailedOpenReturnsTheDosCodeAndAllocatesNothing) {
  // With no heap left, any allocation would end the run with 203.
  machine->heap.SetCapacity(machine->heap.Used());
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string name;
    uint16_t code;
  };
  const Case cases[] = {
      {"missing file", [] {}, "gfx1.dat", pc::kDosFileNotFound},
      {"missing folder", [] {}, "nowhere/gfx1.dat", pc::kDosPathNotFound},
      {"directory", [] { ASSERT_EQ(::mkdir("gfx1.dat", 0755), 0); }, "gfx1.dat", pc::kDosAccessDenied},
      {"fifo", [] { ASSERT_EQ(::mkfifo("gfx1.dat", 0644), 0); }, "gfx1.dat", pc::kDosAccessDenied},
      {"device", [] { ASSERT_EQ(::symlink("/dev/null", "gfx1.dat"), 0); }, "gfx1.dat", pc::kDosAccessDenied},
      {"dangling link", [] { ASSERT_EQ(::symlink("gone.dat", "gfx1.dat"), 0); }, "gfx1.dat", pc::kDosFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pictures_test::ScratchFolder inner;
    c.make();
    const Outcome o = Load(c.name);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.result, c.code);
    EXPECT_TRUE(UntouchedFrom(0));
    EXPECT_TRUE(PaletteUnchanged());
    ExpectBufferGivenBack();
  }
}

TEST_F(PcxTest, AMissingMarkerKeepsTheDecodedPageAndTheOldPalette) {
  const Bytes picture = TestPicture();
  WriteFile("pic.dat", PcxFile(Encode(picture), CountingPalette(), 5, 0x0B));

  const Outcome o = Load("pic.dat");
  EXPECT_EQ(o.result, video::kPcxNoPalette);
  EXPECT_EQ(Page(), picture);
  EXPECT_TRUE(PaletteUnchanged());
  ExpectBufferGivenBack();
}

TEST_F(PcxTest, ACountByteOfC0hStartsNoRun) {
  // Its run of none leaves the next byte to be read as a byte of its own.
  WriteFile("pic.dat", PcxFile({0xC0, 0x33, 0x44, 0xC0, 0xC2, 0x55}, CountingPalette()));

  const Outcome o = Load("pic.dat");
  EXPECT_EQ(o.result, video::kPcxLoaded);
  EXPECT_EQ(Page(4), (Bytes{0x33, 0x44, 0x55, 0x55}));
  EXPECT_TRUE(UntouchedFrom(4));
}

TEST_F(PcxTest, EveryLoadStartsAtThePagesFirstByteWithNoRunPending) {
  // The first file ends its data with a count byte whose value never comes.
  WriteFile("first.dat", PcxFile({0x10, 0x11, 0xC9}, CountingPalette()));
  const Bytes picture = TestPicture();
  WriteFile("second.dat", PcxFile(Encode(picture), CountingPalette()));

  EXPECT_EQ(Load("first.dat").result, video::kPcxLoaded);
  EXPECT_EQ(video::Pcx.PendingRun, 9);
  EXPECT_EQ(Load("second.dat").result, video::kPcxLoaded);
  EXPECT_EQ(Page(), picture);
}

// Files shorter than a header and a trailer: nothing outside the page is
// touched, and the result says what could be found.
TEST_F(PcxTest, ShortFilesEndOrLoadOnlyWhatTheyHold) {
  struct Case {
    size_t size;
    int status;           // of the run
    uint16_t result;      // when the run went on
    size_t decoded;       // page bytes written
    bool paletteLoaded;
  };
  const Case cases[] = {
      {0, pc::kErrorReadPastEnd, 0, 0, false},  // no version byte to read
      {1, pc::kErrorReadPastEnd, 0, 0, false},
      {2, 0, video::kPcxNoPalette, 0, false},   // no room for a trailer
      {128, 0, video::kPcxNoPalette, 0, false},
      {768, 0, video::kPcxNoPalette, 0, false},
      {800, 0, video::kPcxLoaded, 0, true},     // trailer inside the header
      {896, 0, video::kPcxLoaded, 0, true},
      {897, 0, video::kPcxLoaded, 0, true},     // header and trailer, no data
      {898, 0, video::kPcxLoaded, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    std::fill(page, page + kPage, kUntouched);
    video::Pcx.LoadedPalette.fill(kOldColour);
    // Count bytes everywhere, so that any byte decoded by mistake shows.
    Bytes file(c.size, 0xC9);
    if (c.size > 0) file[0] = 0x0A;
    if (c.size > 1) file[1] = 5;
    if (c.size >= 769) file[c.size - 769] = 0x0C;
    if (c.size > 897) file[128] = 0x21;
    WriteFile("pic.dat", file);

    const Outcome o = Load("pic.dat");
    EXPECT_EQ(o.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(o.result, c.result);
    }
    EXPECT_EQ(Page(c.decoded), Bytes(c.decoded, 0x21));
    EXPECT_TRUE(UntouchedFrom(c.decoded));
    EXPECT_EQ(!PaletteUnchanged(), c.paletteLoaded);
    if (c.paletteLoaded) {
      EXPECT_EQ(video::Pcx.LoadedPalette[767], 0xC9 >> 2);
    }
    ExpectBufferGivenBack();
  }
}

// The screen has memory beyond its page's 64000 bytes: a picture that
// decodes to more must stop at the page's end, and its palette still loads.
TEST_F(PcxTest, DataBeyondThePageStopsAtItsLastByte) {
  struct Case {
    const char* what;
    Bytes data;
  };
  Bytes longer(kPage + 5000);
  for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<uint8_t>(i % 0xC0);
  Bytes overhang(kPage - 10);
  for (size_t i = 0; i < overhang.size(); ++i) overhang[i] = static_cast<uint8_t>(i % 0xC0);
  Bytes runs = Encode(overhang);
  runs.insert(runs.end(), {0xFF, 0x33, 0xFF, 0x44});  // 63 pixels from 10 before the end
  const Case cases[] = {{"5000 extra pixels", Encode(longer)}, {"a run over the end", runs}};

  uint8_t* screen = pc::ScreenMemory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(screen, screen + pc::kScreenMemorySize, kUntouched);
    video::Pcx.LoadedPalette.fill(kOldColour);
    WriteFile("pic.dat", PcxFile(c.data, CountingPalette()));

    uint16_t result = 0xFFFF;
    EXPECT_EQ(RunProgram([&] {
                video::SetActivePage(1);
                result = video::LoadPcx("pic.dat");
              }),
              0);
    EXPECT_EQ(result, video::kPcxLoaded);
    EXPECT_EQ(video::Pcx.DecodeOffset, kPage);
    EXPECT_TRUE(std::all_of(screen + kPage, screen + pc::kScreenMemorySize,
                            [](uint8_t b) { return b == kUntouched; }));
    EXPECT_EQ(screen[kPage - 1], c.data == runs ? 0x33 : longer[kPage - 1]);
    EXPECT_EQ(video::Pcx.LoadedPalette, Shifted(CountingPalette()));
  }
}

TEST_F(PcxTest, NoHeapForTheReadBufferEndsTheProgramWith203) {
  WriteFile("pic.dat", PcxFile(Encode(TestPicture()), CountingPalette()));
  machine->heap.SetCapacity(machine->heap.Used() + video::kPcxBufferSize - 1);

  const Outcome o = Load("pic.dat");
  EXPECT_EQ(o.status, pc::kErrorHeapOverflow);
  EXPECT_TRUE(UntouchedFrom(0));
  EXPECT_TRUE(PaletteUnchanged());
}

}  // namespace
