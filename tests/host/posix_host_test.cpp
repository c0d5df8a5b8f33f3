// The POSIX side of the hosts: files opened in the folder the host chose,
// text lines on a file descriptor, and the error report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/common/posix_host.h"
#include "pc/pc.h"
#include "tests/replay/replay_runner.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  const fs::path& path() const { return scratch_.path; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch_.path / name, std::ios::binary) << bytes;
  }

 private:
  const replay::Scratch scratch_;
};

TEST(PosixFolderTest, BareNamesOpenInTheHostsFolderNotTheCurrentOne) {
  const ScratchFolder folder;
  folder.Write("gfx1.dat", "abc");
  fs::create_directory(folder.path() / "sub");
  const host::PosixFolder files(folder.path().string());
  const struct {
    const char* name;
    uint16_t code;
  } cases[] = {
      {"gfx1.dat", 0},
      {"absent.dat", pc::kDosFileNotFound},
      {"sub/absent.dat", pc::kDosFileNotFound},
      {"nowhere/absent.dat", pc::kDosPathNotFound},
      {"sub", pc::kDosAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<pc::HostFile> file;
    EXPECT_EQ(files.Open(c.name, file), c.code);
    EXPECT_EQ(file != nullptr, c.code == 0);
  }
  std::unique_ptr<pc::HostFile> file;
  ASSERT_EQ(files.Open("gfx1.dat", file), 0);
  char bytes[8] = {};
  size_t done = 0;
  EXPECT_EQ(file->Read(bytes, sizeof bytes, done), 0);
  EXPECT_EQ(std::string(bytes, done), "abc");
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Close(), pc::kDosInvalidHandle);
}

// Small files are served from one whole read, large ones read as asked:
// either way every read after any seek gives the file's own bytes.
TEST(PosixFolderTest, ReadsAfterSeeksGiveTheFilesBytesWhateverItsSize) {
  const ScratchFolder folder;
  const host::PosixFolder files(folder.path().string());
  for (const size_t size :
       {size_t{1}, size_t{39215}, size_t{262144}, size_t{262145}, size_t{700001}}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>((k * 7 + k / 251) & 0xFF);
    folder.Write("f.dat", bytes);
    std::unique_ptr<pc::HostFile> file;
    ASSERT_EQ(files.Open("f.dat", file), 0);
    // The order a picture is read in, then back, past the end and from the end.
    constexpr int64_t kHere = -1;  // no seek: on from where the last read ended
    const auto end = static_cast<int64_t>(size);
    const struct {
      int64_t at;
      size_t count;
    } reads[] = {{0, 2},       {128, 32767}, {kHere, 32767}, {std::max<int64_t>(end - 769, 0), 1},
                 {kHere, 768}, {3, 5},       {end + 10, 4},  {end - 1, 100}};
    int64_t position = 0;
    for (const auto& r : reads) {
      if (r.at != kHere) {
        ASSERT_EQ(file->Seek(r.at), 0);
        position = r.at;
      }
      std::string got(r.count, '\0');
      size_t done = 99;
      ASSERT_EQ(file->Read(got.data(), r.count, done), 0);
      const size_t from = std::min(static_cast<size_t>(position), size);
      const size_t expected = std::min(r.count, size - from);
      ASSERT_EQ(done, expected) << "at " << position;
      EXPECT_EQ(got.substr(0, done), bytes.substr(from, done)) << "at " << position;
      position += static_cast<int64_t>(done);
      int64_t reported = -1;
      EXPECT_EQ(file->Position(reported), 0);
      EXPECT_EQ(reported, position);
    }
    EXPECT_EQ(file->Close(), 0);
  }
}

TEST(PosixTextTest, LinesReachTheirDescriptorAndFailedWritesGiveTheirErrors) {
  const ScratchFolder folder;
  const fs::path path = folder.path() / "text.txt";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const host::PosixText text(fd, true);
  EXPECT_EQ(text.Clear(), 0);
  EXPECT_EQ(text.Write("VORNA #0\n"), 0);
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "VORNA #0\n")
      << "not a terminal: the clear writes no escape codes";

  std::signal(SIGPIPE, SIG_IGN);  // as the programs do: a closed pipe is a failed write
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // nobody reads: the write fails
  EXPECT_EQ(host::PosixText(fds[1], false).Write("VORNA\n"), pc::kErrorDiskWrite);
  ::close(fds[1]);
  EXPECT_EQ(host::PosixText(fds[1], false).Write("VORNA\n"), pc::kErrorFileNotOpen);
}

TEST(PosixTextTest, TheErrorReportIsOneLineOnStandardError) {
  ::testing::internal::CaptureStderr();
  host::ReportOnStandardError("Runtime error 100");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Runtime error 100\n");
}

}  // namespace
