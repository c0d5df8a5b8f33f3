// The loaders when the file fails them after it has opened: a read that
// fails, and a file that gets shorter while it is read. LoadPcx ends the
// program with the run-time error; LoadPaletteFile answers with the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tests/plain_decode/plain_decode.h"
#include "host/null/null_host.h"
#include "pc/machine.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"
#include "video/pcx.h"
#include "video/video.h"

namespace {

using pictures_test::Bytes;

constexpr uint8_t kUntouched = 0x77;
constexpr uint8_t kOldColour = 0x2A;
constexpr size_t kAll = std::numeric_limits<size_t>::max();

// What the file does to its reader, counted in read calls from 1.
struct FileScript {
  int failingRead = 0;    // this read answers a read fault and gives nothing
  int cutBeforeRead = 0;  // before this read the file is cut to `cutTo` bytes
  size_t cutTo = 0;
  int reads = 0;
};

class ScriptedFile : public pc::HostFile {
 public:
  ScriptedFile(Bytes bytes, FileScript& script) : bytes_(std::move(bytes)), script_(script) {}
  uint16_t Read(void* buffer, size_t count, size_t& done) override {
    done = 0;
    const int n = ++script_.reads;
    if (n == script_.cutBeforeRead) bytes_.resize(std::min(bytes_.size(), script_.cutTo));
    if (n == script_.failingRead) return pc::kDosReadFault;
    if (position_ < bytes_.size()) done = std::min(count, bytes_.size() - position_);
    if (done > 0) std::memcpy(buffer, bytes_.data() + position_, done);
    position_ += done;
    return 0;
  }
  uint16_t Seek(int64_t position) override {
    position_ = static_cast<size_t>(position);
    return 0;
  }
  uint16_t Size(int64_t& size) override {
    size = static_cast<int64_t>(bytes_.size());
    return 0;
  }
  uint16_t Position(int64_t& position) override {
    position = static_cast<int64_t>(position_);
    return 0;
  }
  uint16_t Close() override { return 0; }

 private:
  Bytes bytes_;
  FileScript& script_;
  size_t position_ = 0;
};

// A host whose one file is the scripted one.
class ScriptedHost : public host::NullHost {
 public:
  uint16_t OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) override {
    if (name != "pic.dat") return pc::kDosFileNotFound;
    file = std::make_unique<ScriptedFile>(contents, script);
    return 0;
  }
  Bytes contents;
  FileScript script;
};

class LoaderFaultTest : public ::testing::Test {
 protected:
  LoaderFaultTest() : machine(host) {
    pc::MakeCurrent(&machine);
    testing_support::ResetModules();
    // Three chunks of picture data: 1 header read, 3 chunk reads, the marker, the palette.
    Bytes pixels(64000);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + (i / 320) * 3);
    data = pictures_test::Encode(pixels);
    file = pictures_test::PcxFile(data, pictures_test::CountingPalette());
    EXPECT_EQ(machine.Run([] {
                video::VideoInit();
                video::OpenVideo(2);
                video::SetActivePage(2);
              }),
              0);
  }
  ~LoaderFaultTest() override { pc::MakeCurrent(nullptr); }

  // LoadPcx of the scripted file into page 2: the run's status.
  int LoadPicture(const FileScript& script) {
    host.contents = file;
    host.script = script;
    host.errors.clear();
    return machine.Run([&] {
      std::fill_n(video::Video.ActivePageBase, video::kPageSize, kUntouched);
      video::Pcx.LoadedPalette.fill(kOldColour);
      (void)video::LoadPcx("pic.dat");
    });
  }
  // The page as it is after a load that decoded the first `count` bytes of
  // the picture data.
  Bytes PageAfter(size_t count) const {
    const Bytes prefix(data.begin(), data.begin() + static_cast<long>(std::min(count, data.size())));
    const Bytes shorter = pictures_test::PcxFile(prefix, pictures_test::CountingPalette());
    return fuzz::PlainDecode(shorter.data(), shorter.size(), kUntouched, kOldColour).page;
  }
  Bytes Page() const { return Bytes(video::Video.PageTable[2], video::Video.PageTable[2] + video::kPageSize); }
  static bool PaletteUnchanged() {
    return std::all_of(video::Pcx.LoadedPalette.begin(), video::Pcx.LoadedPalette.end(),
                       [](uint8_t b) { return b == kOldColour; });
  }

  ScriptedHost host;
  pc::Machine machine;
  Bytes data, file;
};

TEST_F(LoaderFaultTest, AFailingReadAfterTheOpenEndsTheProgramWithItsError) {
  ASSERT_GT(data.size(), 2u * video::kPcxBufferSize);
  ASSERT_LT(data.size() + 128 + 769, 3u * video::kPcxBufferSize);
  const struct {
    const char* what;
    int failingRead;
    size_t decoded;  // picture data bytes on the page when the program ends
  } cases[] = {
      {"the header", 1, 0},
      {"the first chunk", 2, 0},
      {"the second chunk", 3, video::kPcxBufferSize},
      {"the last chunk", 4, 2u * video::kPcxBufferSize},
      {"the marker", 5, kAll},
      {"the palette", 6, kAll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadPicture({.failingRead = c.failingRead}), pc::kDosReadFault);
    EXPECT_EQ(host.script.reads, c.failingRead) << "nothing is read after the fault";
    EXPECT_EQ(host.errors, "Runtime error " + std::to_string(pc::kDosReadFault) + "\n");
    EXPECT_EQ(Page(), PageAfter(c.decoded));
    EXPECT_TRUE(PaletteUnchanged());
  }
  // Without a fault the same file loads whole: the rows above stop where they say.
  EXPECT_EQ(LoadPicture({}), 0);
  EXPECT_EQ(host.script.reads, 6);
  EXPECT_EQ(Page(), PageAfter(kAll));
  EXPECT_FALSE(PaletteUnchanged());

  // The palette file's reader never ends the program: the code is its answer.
  host.contents = Bytes(768, 0x21);
  host.script = {.failingRead = 1};
  video::Palette buffer;
  buffer.fill(kOldColour);
  uint16_t result = 0;
  EXPECT_EQ(machine.Run([&] { result = video::LoadPaletteFile("pic.dat", buffer, 256); }), 0);
  EXPECT_EQ(result, pc::kDosReadFault);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kOldColour; }));
}

TEST_F(LoaderFaultTest, AFileThatShrinksWhileItLoadsEndsTheProgramWithAReadPastItsEnd) {
  // The size was taken before the cut: the marker is looked for where the
  // file no longer reaches, or the palette comes short.
  const struct {
    const char* what;
    int cutBeforeRead;
    size_t cutTo;
    size_t decoded;
  } cases[] = {
      {"cut in the picture data", 3, 40000, 40000 - 128},
      {"cut to where the second chunk begins", 3, 128 + video::kPcxBufferSize, video::kPcxBufferSize},
      {"cut in the palette", 6, file.size() - 100, kAll},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadPicture({.cutBeforeRead = c.cutBeforeRead, .cutTo = c.cutTo}), pc::kErrorReadPastEnd);
    EXPECT_EQ(host.errors, "Runtime error 100\n");
    EXPECT_EQ(Page(), PageAfter(c.decoded));
    EXPECT_TRUE(PaletteUnchanged());
  }
}

}  // namespace
