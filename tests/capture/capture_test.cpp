// Screenshots and recordings from screen memory and the DAC, read back
// through libpng and giflib.
#include "host/window/capture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "host/common/frame.h"
#include "tests/replay/replay_runner.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with a machine in mode 13h holding a known palette and picture, and with a
// scratch folder to write to. The expected values are worked out from the machine's own screen
// memory and DAC, not from stored pictures.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.vga.SetMode(0x13);
    // A ramp of colours, and a picture that uses each of them.
    std::array<uint8_t, 768> dac{};
    // The remainder keeps each component in the DAC's range of 0 to 63. Colour n gets 22n, 22n+7
    // and 22n+14 modulo 64, so colour 1 is 22, 29, 36.
    for (size_t i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
    machine_.vga.LoadBlock(0, 256, dac.data());
    // Pixel (x, y) holds x + y modulo 256, so index 321, which is (1, 1), holds 2. The first row
    // alone uses all 256 colours, and a picture shifted by one row or one column gives other
    // values.
    for (size_t i = 0; i < 64000; ++i)
      machine_.vga.Memory()[i] = static_cast<uint8_t>(i % 320 + i / 320);
  }

  // Looks up the pixel's colour number in screen memory, then its three DAC components, and widens
  // them to eight bits. It reads the machine as it is now, so it must be called before memory or
  // palette change again.
  std::array<uint8_t, 3> Expected(size_t index) const {
    const auto& dac = machine_.vga.Colours();
    std::array<uint8_t, 3> c{};
    for (size_t k = 0; k < 3; ++k)
      c[k] = host::Widen(dac[size_t{machine_.vga.Memory()[index]} * 3 + k]);
    return c;
  }

  // The order of these members matters: dir_ refers into scratch_, and machine_ is built with
  // host_, so each must come after the one it depends on.
  const replay::Scratch scratch_;
  const fs::path& dir_ = scratch_.path;
  host::NullHost host_;
  pc::Machine machine_{host_};
};

// One call writes two files, the picture at 320x200 and an enlargement at 1280x960. The folders
// "new" and "folder" do not exist beforehand, so the call has to create both levels.
TEST_F(CaptureTest, ScreenshotIsThePictureThroughTheDacAndASharpEnlargement) {
  std::string error;
  const fs::path first = host::SaveScreenshot(machine_.Panel(), dir_ / "new" / "folder", error);
  ASSERT_EQ(first, dir_ / "new" / "folder" / "vorna-0001.png") << error;
  int w = 0, h = 0;
  const auto small = replay::ReadPng(first, w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  // 97 shares no factor with 320, so the samples move through the columns instead of staying in a
  // few of them.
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
    // Steps of 5 across blocks 4 wide land on every offset inside a block, so a blurred or
    // misplaced block edge would be caught.
    for (int x = 0; x < 1280; x += 5) {
      const auto c = Expected(static_cast<size_t>(y * 200 / 960 * 320 + x / 4));
      const size_t at = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 3;
      ASSERT_EQ(big[at], c[0]) << x << "," << y;
      ASSERT_EQ(big[at + 2], c[2]) << x << "," << y;
    }
  }
  // The next one takes the next number, and a recording's number counts too.
  std::ofstream(dir_ / "new" / "folder" / "vorna-0002.gif") << "x";
  // Number 1 is held by the first pair of pictures and number 2 by the GIF just made, whose
  // contents do not matter, so the free number is 3.
  EXPECT_EQ(host::SaveScreenshot(machine_.Panel(), dir_ / "new" / "folder", error),
            dir_ / "new" / "folder" / "vorna-0003.png");
}

TEST_F(CaptureTest, ScreenshotIntoAFolderThatCannotBeMadeSaysWhy) {
  // An ordinary file stands where a parent folder is needed, so making "sub" below it fails for
  // any user, root included.
  std::ofstream(dir_ / "file") << "x";
  std::string error;
  EXPECT_TRUE(host::SaveScreenshot(machine_.Panel(), dir_ / "file" / "sub", error).empty());
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST_F(CaptureTest, ShotsFolderFollowsTheOptionThenXdgThenHome) {
  // The environment belongs to the whole process, so it is put back at the end. The values are
  // copied into strings because setenv may invalidate what getenv returned; afterwards the old
  // pointers serve only to tell set from unset.
  const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  // No user-dirs.dirs of the machine's own reader.
  setenv("XDG_CONFIG_HOME", (dir_ / "no-config").c_str(), 1);
  setenv("XDG_PICTURES_DIR", "/pics", 1);
  setenv("HOME", "/home/reader", 1);
  // A folder given as the option is used as it stands, while a pictures folder gets "VORNA" added.
  EXPECT_EQ(host::ShotsFolder("/given"), fs::path("/given"));
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/pics/VORNA"));
  // An empty variable has to give the same answer as an unset one, which is checked next.
  setenv("XDG_PICTURES_DIR", "", 1);
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/home/reader/Pictures/VORNA"));
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(host::ShotsFolder(""), fs::path("/home/reader/Pictures/VORNA"));
  // No else branch is needed here: the variable was unset just above, which is already the right
  // state if it had not been set before.
  if (oldXdg) setenv("XDG_PICTURES_DIR", savedXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Reads a whole GIF back through giflib and closes it at the end of the scope. The file pointer is
// null if opening or decoding failed, so a test must check it before using the images or Delay.
struct Gif {
  GifFileType* file = nullptr;
  explicit Gif(const fs::path& path) {
    int error = 0;
    file = DGifOpenFileName(path.c_str(), &error);
    // DGifSlurp decodes every image into SavedImages. When it fails, the handle is closed here and
    // cleared so that the destructor does not close it a second time.
    if (file != nullptr && DGifSlurp(file) != GIF_OK) {
      DGifCloseFile(file, &error);
      file = nullptr;
    }
  }
  ~Gif() {
    int error = 0;
    if (file != nullptr) DGifCloseFile(file, &error);
  }
  // The delay of image i in hundredths of a second. The block starts zeroed, so an image without a
  // graphics control extension gives 0.
  int Delay(int i) const {
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(file, i, &gcb);
    return gcb.DelayTime;
  }
};

// Five frames go in and three images come out: an image is written when pixels or colours change,
// and an unchanged frame only lengthens the one before.
TEST_F(CaptureTest, RecordingKeepsEachChangeWithItsPaletteAndTime) {
  host::GifRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(dir_ / "r.gif", error)) << error;
  // The first frame number is not 0, so the delays must come from differences between frames and
  // not from the numbers themselves.
  const int64_t start = 700;
  recorder.Frame(machine_.Panel(), start);          // 1: the whole screen
  recorder.Frame(machine_.Panel(), start + 1);      // the same: nothing
  // Index 3215 is column 15 of row 10. It held 25, so writing 0 is a real change, and the second
  // image should be exactly this one pixel.
  machine_.vga.Memory()[321 * 10 + 5] = 0;  // 2: one pixel, at frame +3
  recorder.Frame(machine_.Panel(), start + 3);
  // Kept from before the change to colour 7, so that the first image can be shown to have held on
  // to its own palette.
  const pc::Colours before = machine_.vga.Colours();
  std::array<uint8_t, 3> white = {63, 63, 63};  // 3: a colour changes, at +10
  machine_.vga.LoadBlock(7, 1, white.data());
  recorder.Frame(machine_.Panel(), start + 10);
  // The picture is the same, but the call tells the recorder how long the last one stayed. Frame
  // 80 itself counts, so the third image lasts from 10 up to 81, which is 71 frames.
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
  // At 70 Hz, 3 frames are 4.3 hundredths, 7 are 10 and 71 are 101.4, which gives the whole delays
  // 4, 10 and 101.
  EXPECT_EQ(gif.Delay(1), 10);
  EXPECT_EQ(gif.Delay(2), 101);
  // The palette is the DAC, exactly, frame by frame.
  const ColorMapObject* map = images[2].ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->ColorCount, 256);
  // The largest DAC value, 63, must widen to the full 255, not to 252 as a plain shift by two bits
  // would give.
  EXPECT_EQ(map->Colors[7].Red, 255);
  EXPECT_EQ(map->Colors[7].Blue, 255);
  const auto& dac = machine_.vga.Colours();
  EXPECT_EQ(map->Colors[200].Green, host::Widen(dac[200 * 3 + 1]));
  EXPECT_EQ(images[0].ImageDesc.ColorMap->Colors[7].Red, host::Widen(before[7 * 3]));
  // Raster bytes are the screen's own colour numbers, not renumbered. The same index fits both
  // sides only because this image covers the whole screen.
  for (size_t i = 0; i < 64000; i += 101)
    EXPECT_EQ(images[2].RasterBits[i], machine_.vga.Memory()[i]);
}

TEST_F(CaptureTest, RecordingStopsByItselfAfterSixtySeconds) {
  host::GifRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(dir_ / "long.gif", error)) << error;
  recorder.Frame(machine_.Panel(), 5);
  // Any change will do; it gives the recording a second image just before the limit.
  machine_.vga.Memory()[0] ^= 1;
  recorder.Frame(machine_.Panel(), 5 + host::GifRecorder::kLongestFrames - 1);
  EXPECT_TRUE(recorder.Active());
  // The limit counts from the first frame, 5, not from 0. Reaching it must also finish the file,
  // which is opened below without a call to Stop, and this last frame adds no image.
  recorder.Frame(machine_.Panel(), 5 + host::GifRecorder::kLongestFrames);
  EXPECT_FALSE(recorder.Active());
  Gif gif(dir_ / "long.gif");
  ASSERT_NE(gif.file, nullptr);
  EXPECT_EQ(gif.file->ImageCount, 2);
}

TEST_F(CaptureTest, RecordingIntoAMissingFolderFailsAtStart) {
  host::GifRecorder recorder;
  std::string error;
  // Start does not create the folder, unlike SaveScreenshot, so the caller must have made it.
  EXPECT_FALSE(recorder.Start(dir_ / "none" / "r.gif", error));
  EXPECT_FALSE(recorder.Active());
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// The folder's names, sorted: what a reader would find there.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so without the sort the comparisons with a written
  // list would depend on the file system.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CaptureTest, PicturesFolderFollowsTheEnvironmentThenUserDirsThenHome) {
  // An empty optional means the variable is not set at all, which is a different case from one set
  // to an empty string.
  struct Case {
    const char* what;
    std::optional<std::string> pictures;  // $XDG_PICTURES_DIR
    std::optional<std::string> config;    // $XDG_CONFIG_HOME, "@" for the scratch's own
    const char* dirs;                     // user-dirs.dirs there, nullptr for none
    std::string expected;
  };
  const std::string config = (dir_ / "config").string();
  const Case cases[] = {
      {"the environment first", "/pics", "@", "XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n", "/pics"},
      {"an empty variable is no answer", "", "@", "XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n", "/home/reader/Obrazy"},
      {"$HOME/ in the file", std::nullopt, "@",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\nXDG_PICTURES_DIR=\"$HOME/Obrazy\"\n",
       "/home/reader/Obrazy"},
      {"an absolute path, spaces around =", std::nullopt, "@", "  XDG_PICTURES_DIR = \"/srv/zdjęcia\"\n",
       "/srv/zdjęcia"},
      {"backslashes quote the next character", std::nullopt, "@",
       "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\\\x\"\n", "/home/reader/My \"Shots\" \\x"},
      {"the last line counts", std::nullopt, "@",
       "XDG_PICTURES_DIR=\"$HOME/One\"\nXDG_PICTURES_DIR=\"$HOME/Two\"\n", "/home/reader/Two"},
      {"$HOME alone is the home folder", std::nullopt, "@", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/reader"},
      {"a relative path is no answer", std::nullopt, "@", "XDG_PICTURES_DIR=\"Obrazy\"\n",
       "/home/reader/Pictures"},
      {"no quotes is no answer", std::nullopt, "@", "XDG_PICTURES_DIR=$HOME/Obrazy\n", "/home/reader/Pictures"},
      {"no closing quote is no answer", std::nullopt, "@", "XDG_PICTURES_DIR=\"$HOME/Obrazy\n",
       "/home/reader/Pictures"},
      {"a commented line is no answer", std::nullopt, "@", "#XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n",
       "/home/reader/Pictures"},
      {"another name is no answer", std::nullopt, "@", "XDG_PICTURES_DIRS=\"$HOME/Obrazy\"\n",
       "/home/reader/Pictures"},
      {"no file", std::nullopt, "@", nullptr, "/home/reader/Pictures"},
      {"a relative XDG_CONFIG_HOME is passed over for ~/.config", std::nullopt, "config", "XDG_PICTURES_DIR=\"/x\"\n",
       "/home/reader/Pictures"},
  };
  const char* keep[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : keep) {
    const char* v = std::getenv(name);
    // Keeps unset apart from empty, so that each variable can be put back exactly as it was.
    saved[name] = v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  }
  // The folder need not exist: only the text of the resulting path is compared.
  setenv("HOME", "/home/reader", 1);
  for (const Case& c : cases) {
    // Starts each case with no folder, so that a user-dirs.dirs from the case before cannot answer
    // for this one.
    fs::remove_all(config);
    if (c.dirs != nullptr) {
      fs::create_directories(config);
      std::ofstream(fs::path(config) / "user-dirs.dirs") << c.dirs;
    }
    if (c.pictures) setenv("XDG_PICTURES_DIR", c.pictures->c_str(), 1); else unsetenv("XDG_PICTURES_DIR");
    // "@" becomes the absolute scratch path; any other text is passed on as it is, which is how
    // the relative path gets in. Every case must give a config value, since it is read without a
    // check.
    const std::string home = *c.config == "@" ? config : *c.config;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    EXPECT_EQ(host::PicturesFolder(), fs::path(c.expected)) << c.what;
    EXPECT_EQ(host::ShotsFolder(""), fs::path(c.expected) / "VORNA") << c.what;
  }
  // Without XDG_CONFIG_HOME the file is in ~/.config.
  setenv("HOME", (dir_ / "home").c_str(), 1);
  // With both variables gone, the answer can come only from the file below the new HOME, and $HOME
  // inside that file must mean the scratch home too.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  fs::create_directories(dir_ / "home" / ".config");
  std::ofstream(dir_ / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n";
  EXPECT_EQ(host::PicturesFolder(), dir_ / "home" / "Obrazy");
  for (const auto& [name, value] : saved) {
    if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
  }
}

// A disk that runs out: a small tmpfs filled up to `free` bytes (needs root),
// or a limit on the size of the files the process writes (anyone).
class FullDisk {
 public:
  enum Kind { kTmpfs, kFileSizeLimit };
  // Sets up the shortage at once. If the tmpfs cannot be mounted, the reason is stored and nothing
  // is left to undo, so callers must ask Unavailable first. The file size limit applies to the
  // whole process while the object lives.
  FullDisk(Kind kind, const fs::path& folder, size_t free) : kind_(kind), folder_(folder) {
    fs::create_directories(folder);
    if (kind == kTmpfs) {
      if (::mount("vorna-test", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
        why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
      }
      mounted_ = true;
      // Fill it, then give back `free` bytes.
      std::vector<char> block(4096, 'x');
      FILE* f = std::fopen((folder / "filler").c_str(), "wb");
      // Writes until a block no longer fits, so the loop ends when the tmpfs is full.
      while (f != nullptr && std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
      }
      if (f != nullptr) std::fclose(f);
      const auto size = fs::file_size(folder / "filler");
      // Cutting the file gives its last pages back. A filler of 262144 bytes with 49152 to be free
      // shrinks to 212992; a request larger than the filler empties it.
      fs::resize_file(folder / "filler", size > free ? size - free : 0);
    } else {
      ::getrlimit(RLIMIT_FSIZE, &oldLimit_);
      rlimit limit = oldLimit_;
      // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
      // one again without privileges.
      limit.rlim_cur = free;
      oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
  }
  ~FullDisk() {
    // A lazy unmount succeeds even if a file on the tmpfs is still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (kind_ == kFileSizeLimit) {
      ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
      // The signal comes back only after the limit is lifted; the other way round, a write in
      // between could end the process.
      std::signal(SIGXFSZ, oldSignal_);
    }
  }
  const std::string& Unavailable() const { return why_; }
  // The files a capture left, the filler aside.
  std::vector<std::string> Left() const {
    // Must be called while the object lives: once the tmpfs is unmounted, the folder shows only
    // what lay beneath it.
    auto names = Names(folder_);
    std::erase(names, "filler");
    return names;
  }

 private:
  Kind kind_;
  fs::path folder_;
  bool mounted_ = false;
  std::string why_;
  rlimit oldLimit_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// One way of running out of space. The reason is the system's text for the error, which the
// capture's own message must contain.
struct DiskCase {
  const char* what;
  FullDisk::Kind kind;
  size_t free;
  const char* reason;
};
// With 0 bytes free the first write to reach the disk fails; with 48 KiB a capture fails after
// part of it is written, so there is something to remove.
const DiskCase kDiskCases[] = {
    {"a full tmpfs", FullDisk::kTmpfs, 0, "No space left on device"},
    {"a tmpfs with 48 KiB free", FullDisk::kTmpfs, 48 * 1024, "No space left on device"},
    {"a file size limit of 0", FullDisk::kFileSizeLimit, 0, "File too large"},
    {"a file size limit of 48 KiB", FullDisk::kFileSizeLimit, 48 * 1024, "File too large"},
};

// Pixels that do not compress: every capture is larger than the space left.
void Noise(pc::Machine& machine) {
  uint32_t seed = 12345;
  for (size_t i = 0; i < 64000; ++i) {
    seed = seed * 1103515245 + 12345;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    // The seed is constant, so each run draws the same 64000 bytes, more than the 49152 of the
    // larger allowance.
    machine.vga.Memory()[i] = static_cast<uint8_t>(seed >> 24);
  }
}

TEST_F(CaptureTest, ScreenshotOnAFullDiskFailsWithTheReasonAndLeavesNoFile) {
  Noise(machine_);
  for (const DiskCase& c : kDiskCases) {
    // The address difference is the case's index, giving each case a folder of its own, shots0 to
    // shots3.
    const fs::path folder = dir_ / ("shots" + std::to_string(&c - kDiskCases));
    std::string error;
    fs::path saved;
    std::string noise;
    {
      FullDisk disk(c.kind, folder, c.free);
      if (!disk.Unavailable().empty()) {
        std::printf("not tried, %s: %s\n", c.what, disk.Unavailable().c_str());
        // Leaving the block runs the destructor, so a skipped case needs no clean-up here.
        continue;
      }
      testing::internal::CaptureStderr();
      saved = host::SaveScreenshot(machine_.Panel(), folder, error);
      noise = testing::internal::GetCapturedStderr();
      // Checked inside the block, before the tmpfs and anything left on it disappear.
      EXPECT_EQ(disk.Left(), std::vector<std::string>{}) << c.what;
    }
    EXPECT_TRUE(saved.empty()) << c.what;
    // The name is matched without its ending, so the message may speak of either of the two
    // pictures.
    EXPECT_NE(error.find("cannot write " + (folder / "vorna-0001").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(noise, "") << c.what;  // no word of libpng's own
  }
}

TEST_F(CaptureTest, RecordingOnAFullDiskFailsWithTheReasonAndLeavesNoFile) {
  Noise(machine_);
  for (const DiskCase& c : kDiskCases) {
    const fs::path folder = dir_ / ("rec" + std::to_string(&c - kDiskCases));
    // Declared outside the block because Saved and Error are still asked after the disk has been
    // restored.
    host::GifRecorder recorder;
    bool stopped = false;
    {
      FullDisk disk(c.kind, folder, c.free);
      if (!disk.Unavailable().empty()) {
        std::printf("not tried, %s: %s\n", c.what, disk.Unavailable().c_str());
        continue;
      }
      std::string error;
      // Start has to succeed even with no byte free; the shortage shows only while frames are
      // recorded.
      ASSERT_TRUE(recorder.Start(folder / "vorna-0001.gif", error)) << c.what << ": " << error;
      // New colours every frame: the whole screen each time, far more than is free.
      for (int64_t f = 0; f < 200 && recorder.Active(); f += 3) {
        // The frame number moves by 3 each time, so the red value, kept within 0 to 63, always
        // differs from the last one.
        std::array<uint8_t, 3> colour = {static_cast<uint8_t>(f % 64), 0, 0};
        machine_.vga.LoadBlock(1, 1, colour.data());
        recorder.Frame(machine_.Panel(), f);
      }
      // Read before Stop, which ends any recording and would hide whether this one ended by
      // itself.
      stopped = !recorder.Active();  // it ends once a write fails
      recorder.Stop();
      EXPECT_EQ(disk.Left(), std::vector<std::string>{}) << c.what;
    }
    EXPECT_TRUE(stopped) << c.what;
    EXPECT_FALSE(recorder.Saved()) << c.what;
    EXPECT_NE(recorder.Error().find("cannot write " + (folder / "vorna-0001.gif").string()), std::string::npos)
        << recorder.Error();
    EXPECT_NE(recorder.Error().find(c.reason), std::string::npos) << c.what << ": " << recorder.Error();
  }
}

TEST_F(CaptureTest, CapturesAreMadeWithTheModeOfAnyNewFile) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    // The number is written in decimal, so mask 022 gives the folder mask18.
    const fs::path folder = dir_ / ("mask" + std::to_string(mask));
    // The mask belongs to the process. Results are only collected until it is put back, because a
    // failing ASSERT would leave the test with the changed mask still set.
    const mode_t old = ::umask(mask);
    std::string error;
    // The screenshot comes first because it creates the folder that the recording needs.
    const fs::path png = host::SaveScreenshot(machine_.Panel(), folder, error);
    host::GifRecorder recorder;
    const bool started = recorder.Start(folder / "vorna-0002.gif", error);
    recorder.Frame(machine_.Panel(), 1);
    const bool stopped = recorder.Stop();
    ::umask(old);
    ASSERT_FALSE(png.empty()) << error;
    ASSERT_TRUE(started && stopped) << error;
    for (const char* name : {"vorna-0001.png", "vorna-0001-4x3.png", "vorna-0002.gif"}) {
      struct stat st {};
      ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
      // Masks 022, 077 and 002 must give 0644, 0600 and 0664. A temporary file created with a set
      // mode of 0600 and then renamed would fail under the first and last.
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name << " under umask " << std::oct << mask;
    }
  }
}

TEST_F(CaptureTest, ARecordingEndedBySigkillLeavesOnlyItsPartWhichTheNextOneTakesOver) {
  const fs::path gif = dir_ / "vorna-0001.gif";
  // The recording runs in a child process, since SIGKILL cannot be caught and no destructor gets
  // to tidy up.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host::GifRecorder recorder;
    std::string error;
    // _exit leaves without running the destructors and exit handlers copied from the parent.
    // Status 1 means Start failed and 2 that the kill did not work; the parent accepts neither.
    if (!recorder.Start(gif, error)) ::_exit(1);
    for (int64_t f = 0; f < 40; ++f) {
      // A different pixel changes each time, so every frame gives the recorder something new.
      machine_.vga.Memory()[static_cast<size_t>(f)] ^= 0xFF;
      recorder.Frame(machine_.Panel(), f);
    }
    ::kill(::getpid(), SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // A recording carries the extra ending .part until it is finished, so the final name never shows
  // half a file.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"vorna-0001.gif.part"});
  // Nobody is writing it: the number is free, and the next recording writes over it.
  EXPECT_EQ(host::NextFreeNumber(dir_), 1);
  host::GifRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Start(host::NumberedPath(dir_, host::NextFreeNumber(dir_), ".gif"), error)) << error;
  // While it is being written, its number is taken.
  EXPECT_EQ(host::NextFreeNumber(dir_), 2);
  // The screenshot must pass over number 1, although only a .part file holds it so far.
  EXPECT_EQ(host::SaveScreenshot(machine_.Panel(), dir_, error), dir_ / "vorna-0002.png") << error;
  recorder.Frame(machine_.Panel(), 100);
  ASSERT_TRUE(recorder.Stop()) << recorder.Error();
  // The .part file is gone after Stop. The enlargement sorts first because "-" comes before "." in
  // ASCII.
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"vorna-0001.gif", "vorna-0002-4x3.png", "vorna-0002.png"}));
  Gif read(gif);
  ASSERT_NE(read.file, nullptr);
  // One image, from the one frame given here: nothing of the killed recording's frames remains.
  EXPECT_EQ(read.file->ImageCount, 1);
}

// GIF time of a 70 Hz frame, as a browser adds delays up.
int64_t Centiseconds(int64_t frame) {
  // FrameStart counts in nanoseconds, 10,000,000 to a hundredth of a second; adding half of that
  // rounds to the nearest. A start at 42,857,143 becomes 4.
  return (pc::FrameStart(frame) + 5'000'000) / 10'000'000;
}

// Plays the GIF back by adding up its delays, and compares the time of each image with the time
// its screen really came.
TEST_F(CaptureTest, RecordingDelaysAreAtLeastTwoCentisecondsAndAddUpToTheRealTime) {
  struct Case {
    const char* what;
    std::vector<int> gaps;  // frames between changes, repeated until `frames`
    int64_t frames;
  };
  const Case cases[] = {
      {"a change every frame", {1}, 700},
      {"every other frame", {2}, 700},
      {"every third frame", {3}, 700},
      {"bursts and pauses", {1, 1, 1, 9, 1, 2, 1, 40, 1}, 2000},
      {"one change", {1}, 2},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / (std::to_string(&c - cases) + ".gif");
    host::GifRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start(path, error)) << error;
    const int64_t start = 1000;
    // Pixel 0 numbers the screens: each change writes the next number there.
    std::vector<std::pair<int64_t, uint8_t>> shown;  // when each screen came, in GIF time
    uint8_t number = 1;
    int64_t f = start;
    // The gaps are used in turn and start over at the end of the list. With gap 3 and 700 frames
    // the last change is at 1699 and f stops at 1702.
    for (size_t g = 0; f < start + c.frames; f += c.gaps[g++ % c.gaps.size()]) {
      machine_.vga.Memory()[0] = number;
      shown.emplace_back(Centiseconds(f), number++);
      recorder.Frame(machine_.Panel(), f);
    }
    // The last screen stays until just before the next change would have come.
    const int64_t end = f - 1;
    recorder.Frame(machine_.Panel(), end);  // unchanged to the end
    ASSERT_TRUE(recorder.Stop()) << recorder.Error();
    Gif gif(path);
    ASSERT_NE(gif.file, nullptr) << c.what;
    int64_t at = Centiseconds(start);
    for (int i = 0; i < gif.file->ImageCount; ++i) {
      const int delay = gif.Delay(i);
      // A 70 Hz frame lasts about 1.4 hundredths, less than the shortest delay, so with a change
      // every frame some screens cannot have an image of their own.
      EXPECT_GE(delay, host::GifRecorder::kShortestDelay) << c.what << " frame " << i;
      const SavedImage& image = gif.file->SavedImages[i];
      // Pixel 0 is the only one that changes, so every image must start at the corner; only then
      // is its first raster byte the screen's number.
      ASSERT_EQ(image.ImageDesc.Left, 0);
      ASSERT_EQ(image.ImageDesc.Top, 0);
      // The screen this frame shows came within 2 cs of when the GIF shows it.
      // (The numbers go round after 255: the nearest screen of the number.)
      const uint8_t which = image.RasterBits[0];
      int64_t nearest = INT64_MAX;
      // Numbers repeat every 256 screens, so the closest match in time is taken. If none matches,
      // the distance stays at its huge start value and the check fails.
      for (const auto& [when, screen] : shown) {
        if (screen == which) nearest = std::min(nearest, std::abs(when - at));
      }
      EXPECT_LT(nearest, 2) << c.what << " frame " << i << " screen " << int{which};
      at += delay;
    }
    // The last screen is the one shown last, and the delays add up to the real time.
    EXPECT_EQ(gif.file->SavedImages[gif.file->ImageCount - 1].RasterBits[0], shown.back().second) << c.what;
    // Both ends are rounded to hundredths, hence the allowance of 1; rounding errors must not pile
    // up over hundreds of images.
    EXPECT_LE(std::abs(at - Centiseconds(end + 1)), 1) << c.what;
  }
}

}  // namespace
