// LoadPaletteFile: whole, short and long files, failed opens, and a count
// larger than the buffer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "pc/pc.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"

namespace {

using pictures_test::Bytes;
using pictures_test::WriteFile;

// Above 63, the largest value Counting produces, so a filler byte cannot be mistaken for one from
// the file.
constexpr uint8_t kUntouched = 0xEE;

// Test data that repeats 0 to 63: byte 63 is 63 and byte 64 is 0 again. A shorter result is a
// prefix of a longer one, so Counting(c.filled) is what the first part of a bigger file must look
// like.
Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 64);
  return b;
}

class PaletteFileTest : public testing_support::MachineTest {
 protected:
  // Runs the loader as a program and returns its answer. The run itself must end with status 0
  // even when the load fails: errors come back as the result and do not end the program.
  uint16_t Load(const char* name, std::span<uint8_t> buffer, uint16_t count) {
    uint16_t result = 0xFFFF;
    EXPECT_EQ(RunProgram([&] { result = video::LoadPaletteFile(name, buffer, count); }), 0);
    return result;
  }
  pictures_test::ScratchFolder folder;
};

TEST_F(PaletteFileTest, FillsWhatTheFileHoldsAndLeavesTheRest) {
  struct Case {
    size_t fileSize;
    uint16_t count;
    uint16_t result;
    size_t filled;
  };
  // `count` is in colours of three bytes, so 100 fills 300 bytes and 256 needs 768. A file of 600
  // bytes falls short of that: its bytes are kept and the answer is an error. A longer file is no
  // error.
  const Case cases[] = {
      {768, 256, 0, 768},
      {600, 256, pc::kErrorReadPastEnd, 600},  // the last 168 bytes stay
      {0, 256, pc::kErrorReadPastEnd, 0},
      {1000, 256, 0, 768},                     // only the entries asked for
      {768, 100, 0, 300},
      {768, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileSize << " bytes, count " << c.count);
    WriteFile("gfx_1.dat", Counting(c.fileSize));
    video::Palette buffer;
    buffer.fill(kUntouched);
    EXPECT_EQ(Load("gfx_1.dat", buffer, c.count), c.result);
    const Bytes expected = Counting(c.filled);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<long>(c.filled), buffer.end(),
                            [](uint8_t b) { return b == kUntouched; }));
  }
}

TEST_F(PaletteFileTest, AFileThatCannotBeOpenedLeavesTheBufferAsItWas) {
  struct Case {
    const char* what;
    // Puts the obstacle in place under the name that is then loaded; for the missing file it does
    // nothing.
    std::function<void()> make;
    uint16_t result;
  };
  const Case cases[] = {
      {"missing", [] {}, pc::kDosFileNotFound},
      {"directory", [] { ASSERT_EQ(::mkdir("gfx_1.dat", 0755), 0); }, pc::kDosAccessDenied},
      {"fifo", [] { ASSERT_EQ(::mkfifo("gfx_1.dat", 0644), 0); }, pc::kDosAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, made before `make` runs: the directory left by one case would
    // otherwise make mkfifo fail on the same name in the next.
    pictures_test::ScratchFolder inner;
    c.make();
    video::Palette buffer;
    buffer.fill(kUntouched);
    EXPECT_EQ(Load("gfx_1.dat", buffer, 256), c.result);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kUntouched; }));
  }
}

TEST_F(PaletteFileTest, ACountBeyondTheBufferStopsAtTheBuffersEnd) {
  // 600 colours would take 1800 bytes, and the file has 2000, so only the buffer's size can stop
  // the read.
  WriteFile("gfx_1.dat", Counting(2000));
  std::array<uint8_t, 1000> storage;
  storage.fill(kUntouched);
  // The span covers the first 768 bytes of 1000. The 232 behind it are a guard that shows any
  // write past the end, and stopping early still counts as success.
  EXPECT_EQ(Load("gfx_1.dat", std::span<uint8_t>(storage.data(), 768), 600), 0);
  const Bytes expected = Counting(768);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), storage.begin()));
  EXPECT_TRUE(std::all_of(storage.begin() + 768, storage.end(), [](uint8_t b) { return b == kUntouched; }));
}

}  // namespace
