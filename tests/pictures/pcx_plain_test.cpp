// LoadPcx against a plain reading of the same bytes, one byte at a time:
// the issue's own pictures, and streams built to reach every way through
// the decoder (runs and stretches of every length, C0h, counts at a chunk's
// end, pictures that decode to less or more than a page).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/plain_decode/plain_decode.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

using pictures_test::Bytes;

constexpr uint8_t kUntouched = 0x77;
constexpr uint8_t kOldColour = 0x2A;
// What lies past the page: a byte no test stream near the end decodes to.
constexpr uint8_t kBeyond = 0xEE;
constexpr size_t kBeyondSize = 65536;

class PcxPlainTest : public testing_support::MachineTest {
 protected:
  void SetUp() override { OpenTwoPagesOnPage2(); }
  // Loads `file` and holds page and palette against the plain reading. The
  // load goes to a page with room after it, which must stay as it was.
  void ExpectPlain(const Bytes& file, const std::string& what) {
    video::Pcx = video::PcxState{};
    std::vector<uint8_t> memory(64000 + kBeyondSize, kBeyond);
    uint8_t* page = memory.data();
    std::fill(page, page + 64000, kUntouched);
    video::Video.ActivePageBase = page;
    video::Pcx.LoadedPalette.fill(kOldColour);
    pictures_test::WriteFile("pic.dat", file);
    uint16_t result = 0xFFFF;
    const int status = RunProgram([&] { result = video::LoadPcx("pic.dat"); });
    video::Video.ActivePageBase = video::Video.PageTable[2];
    const fuzz::Expected want = fuzz::PlainDecode(file.data(), file.size(), kUntouched, kOldColour);
    const auto beyond = std::find_if(page + 64000, page + memory.size(), [](uint8_t b) { return b != kBeyond; });
    EXPECT_EQ(beyond, page + memory.size()) << what << ": written past the page at " << (beyond - page);
    ASSERT_EQ(status, want.shortRead ? 100 : 0) << what;
    if (want.shortRead) return;
    EXPECT_EQ(result, want.result) << what;
    const auto first = std::mismatch(page, page + 64000, want.page.begin());
    EXPECT_EQ(first.first, page + 64000) << what << ": first different byte at " << (first.first - page);
    EXPECT_TRUE(std::equal(want.palette.begin(), want.palette.end(), video::Pcx.LoadedPalette.begin())) << what;
  }
  pictures_test::ScratchFolder folder;
};

TEST_F(PcxPlainTest, TheIssuesPicturesDecodeAsThePlainReadingHasThem) {
  for (const char* name : {"gfx1.dat", "gfx2.dat", "gfxs.dat"}) {
    const Bytes file = pictures_test::ReadFile(std::string(VORNA_RUN_DIR) + "/" + name);
    ASSERT_GT(file.size(), 1000u) << name;
    ExpectPlain(file, name);
  }
}

TEST_F(PcxPlainTest, EveryKindOfStreamDecodesAsThePlainReadingHasIt) {
  std::mt19937 rng(16);
  const auto palette = pictures_test::CountingPalette();
  // How likely a count byte is, and how long runs get: from nearly all
  // stretches to nearly all runs, C0h and long runs among them.
  struct Mix {
    int countPercent;
    int maxRun;
  } mixes[] = {{2, 63}, {30, 3}, {50, 63}, {90, 16}, {100, 0}, {100, 63}, {40, 17}};
  // Data lengths around the loader's 32767-byte chunks, short and long pictures.
  const size_t lengths[] = {10, 63, 64, 65, 79, 80, 81, 200, 5000, 32767 - 128, 32767 - 127, 32767 - 129,
                            32767, 40000, 70000, 140000};
  for (const Mix& mix : mixes) {
    for (const size_t length : lengths) {
      Bytes data(length);
      for (auto& b : data) {
        if (static_cast<int>(rng() % 100) < mix.countPercent) {
          b = static_cast<uint8_t>(0xC0 + rng() % (static_cast<unsigned>(mix.maxRun) + 1));
        } else {
          b = static_cast<uint8_t>(rng() % (mix.countPercent == 100 ? 256 : 0xC0));
        }
      }
      ExpectPlain(pictures_test::PcxFile(data, palette),
                  "mix " + std::to_string(mix.countPercent) + "/" + std::to_string(mix.maxRun) + ", " +
                      std::to_string(length) + " bytes");
    }
  }
}

// A count as the last byte of a chunk: its run is the next chunk's first
// byte, whichever way the count itself was found.
TEST_F(PcxPlainTest, ACountAtAChunksEndAfterAnyStretchTakesTheNextChunksFirstByte) {
  const auto palette = pictures_test::CountingPalette();
  for (size_t before : {0u, 1u, 2u, 15u, 16u, 17u, 63u, 64u, 65u, 100u}) {
    Bytes data(32767 - 128 - 1 - before, 0x05);  // runs of one byte each...
    for (size_t i = 0; i < data.size(); i += 2) data[i] = 0xC1;
    data.insert(data.end(), before, 0x11);  // ...then a stretch, the count, and the next chunk
    data.push_back(0xC9);
    data.insert(data.end(), {0x42, 0x43, 0xC0, 0xC2, 0x44});
    ExpectPlain(pictures_test::PcxFile(data, palette), "a stretch of " + std::to_string(before) + " first");
  }
}

// Long runs and stretches up to the page's end and past it: the blocks
// decoded without clamping must stop short of the end however much a block
// can give (32 runs of 63), and the bytes past the end are dropped.
TEST_F(PcxPlainTest, LongRunsAndStretchesUpToThePagesEndStopThere) {
  const auto palette = pictures_test::CountingPalette();
  // Pixel values stay below C0h, so that none of them is the byte past the page.
  auto value = [](size_t i) { return static_cast<uint8_t>(0x10 + i % 0xA0); };
  auto pairs = [&](Bytes& to, int n, uint8_t count) {
    for (int k = 0; k < n; ++k) to.insert(to.end(), {count, value(to.size())});
  };
  auto stretch = [&](Bytes& to, int n) {
    for (int k = 0; k < n; ++k) to.push_back(value(to.size()));
  };
  const struct {
    const char* what;
    std::function<void(Bytes&)> block;  // 64 bytes
    int output;                          // what one block decodes to
    int before;                          // page bytes left when the first block starts
  } cases[] = {
      {"runs of 63 a byte too many for the page", [&](Bytes& b) { pairs(b, 32, 0xFF); }, 2016, 2015},
      {"runs of 63 that fill the page exactly", [&](Bytes& b) { pairs(b, 32, 0xFF); }, 2016, 2016},
      {"runs of 63 from further off", [&](Bytes& b) { pairs(b, 32, 0xFF); }, 2016, 5000},
      {"runs of 17, each filled past its end", [&](Bytes& b) { pairs(b, 32, 0xD1); }, 544, 543},
      {"a stretch, then runs: the end in the stretch",
       [&](Bytes& b) {
         stretch(b, 40);
         pairs(b, 12, 0xFF);
       },
       796, 20},
      {"runs, then a stretch: the end in the stretch",
       [&](Bytes& b) {
         pairs(b, 12, 0xFF);
         stretch(b, 40);
       },
       796, 776},
      {"each block's last count taking the next block's first byte",
       [&](Bytes& b) {
         stretch(b, 1);
         pairs(b, 31, 0xFF);
         b.push_back(0xFF);
       },
       2016, 2015},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Blocks of 32 runs that bring the page to `before` bytes from its end,
    // so that the case's blocks start on a block of the decoder's.
    Bytes data;
    const int lead = 64000 - c.before;
    const int leadPairs = 32 * ((lead + 2015) / 2016);
    int left = lead;
    for (int k = 0; k < leadPairs; ++k) {
      const int run = std::min(63, left - (leadPairs - k - 1));
      pairs(data, 1, static_cast<uint8_t>(0xC0 + run));
      left -= run;
    }
    ASSERT_EQ(left, 0);
    ASSERT_EQ(data.size() % 64, 0u);
    for (int k = 0; k < c.before / c.output + 3; ++k) {
      const size_t at = data.size();
      c.block(data);
      ASSERT_EQ(data.size() - at, 64u);
    }
    ExpectPlain(pictures_test::PcxFile(data, palette), c.what);
  }
}

}  // namespace
