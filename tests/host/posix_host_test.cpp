// The POSIX side of the hosts: files opened in the folder the host chose,
// text lines on a file descriptor, and the error report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/posix_host.h"
#include "pc/pc.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/vorna-posix-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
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
