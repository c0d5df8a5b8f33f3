// The DOS file services on the host's POSIX files: what opens, what is
// refused with which code, block reads at the end of a file, seeks, and
// that every open reaches the host.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/null/null_host.h"
#include "pc/pc.h"
#include "pc/machine.h"
#include "tests/pictures/picture_files.h"
#include "tests/support/test_machine.h"

namespace {

using pictures_test::Bytes;
using pictures_test::WriteFile;

// Member order matters: `machine` is built on `host`, and `failures` is a reference into it, so
// `host` has to be declared before both. The tests name their files relative to the current
// directory, so `folder` comes first and outlives the machine.
class DosFileTest : public testing::Test {
 protected:
  DosFileTest() { testing_support::ResetModules(); }
  int RunProgram(const std::function<void()>& body) { return machine.Run(body); }

  pictures_test::ScratchFolder folder;
  testing_support::RecordingHost host;
  pc::Machine machine{host};
  std::vector<std::pair<std::string, int>>& failures = host.failures;
};

TEST_F(DosFileTest, OnlyRegularFilesOpenAndEveryRefusalIsReported) {
  ASSERT_EQ(::mkdir("sub", 0755), 0);
  WriteFile("sub/inner.dat", {1});
  WriteFile("plain.dat", {1, 2, 3});
  ASSERT_EQ(::symlink("plain.dat", "link.dat"), 0);
  ASSERT_EQ(::symlink("gone.dat", "dangling.dat"), 0);
  // A link that names itself has no end to follow. The table expects the same code for it as for a
  // missing file.
  ASSERT_EQ(::symlink("loop.dat", "loop.dat"), 0);
  ASSERT_EQ(::mkfifo("fifo.dat", 0644), 0);
  ASSERT_EQ(::mkdir("folder.dat", 0755), 0);
  // The host would open this device without complaint, so the refusal has to come from what kind
  // of file it is, not from a failed open.
  ASSERT_EQ(::symlink("/dev/zero", "device.dat"), 0);

  struct Case {
    std::string name;
    uint16_t code;
  };
  // A missing last part gives file not found; an earlier part that is missing or is no folder
  // gives path not found. So "sub/absent.dat" and "nowhere/absent.dat" differ. The NUL case passes
  // its length, 9 + 1 + 7 = 17, because a string built from the bare literal would stop at the NUL
  // and test nothing new.
  const Case cases[] = {
      {"plain.dat", 0},
      {"link.dat", 0},  // a link to a file is that file
      {"sub/inner.dat", 0},
      {std::string("plain.dat\0ignored", 17), 0},  // DOS names end at a NUL
      {"absent.dat", pc::kDosFileNotFound},
      {"sub/absent.dat", pc::kDosFileNotFound},
      {"nowhere/absent.dat", pc::kDosPathNotFound},
      {"plain.dat/inner.dat", pc::kDosPathNotFound},
      {"", pc::kDosFileNotFound},
      {"dangling.dat", pc::kDosFileNotFound},
      {"loop.dat", pc::kDosFileNotFound},
      {"fifo.dat", pc::kDosAccessDenied},  // no writer: opening must not wait for one
      {"folder.dat", pc::kDosAccessDenied},
      {"device.dat", pc::kDosAccessDenied},
  };
  RunProgram([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Reports pile up in the host, so they are cleared for each case; otherwise the count of one
      // below would include earlier refusals.
      failures.clear();
      pc::DosFile file;
      EXPECT_EQ(file.Open(c.name), c.code);
      EXPECT_EQ(file.IsOpen(), c.code == 0);
      if (c.code == 0) {
        EXPECT_TRUE(failures.empty());
      } else {
        // An ASSERT here, since the next lines index the first report. It leaves only the lambda,
        // which also skips the remaining cases.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, c.name);
        EXPECT_EQ(failures[0].second, c.code);
      }
    }
  });
}

TEST_F(DosFileTest, BlockReadsReportTheCountThatCame) {
  WriteFile("ten.dat", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  RunProgram([] {
    pc::DosFile file;
    ASSERT_EQ(file.Open("ten.dat"), 0);
    int64_t size = 0;
    EXPECT_EQ(file.Size(size), 0);
    EXPECT_EQ(size, 10);

    uint8_t buffer[16] = {};
    // `done` and `atEnd` start with wrong answers, so the checks pass only if the calls really
    // write them.
    size_t done = 99;
    bool atEnd = true;
    EXPECT_EQ(file.Read(buffer, 4, done), 0);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(file.AtEnd(atEnd), 0);
    EXPECT_FALSE(atEnd);
    // Asks for 16 bytes with 6 left: the short count is a success, not an error. The new bytes go
    // to the front of the buffer, so buffer[0] is now 4, the fifth byte of the file.
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[5], 9);
    EXPECT_EQ(file.AtEnd(atEnd), 0);
    EXPECT_TRUE(atEnd);
    // At the end a further read still answers 0; only the count of 0 tells the caller that nothing
    // came.
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0u);

    // Seeking back, and past the end, which reads nothing.
    EXPECT_EQ(file.Seek(8), 0);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(buffer[0], 8);
    // A position beyond the 10 bytes is accepted and reported back as it was given; the read that
    // follows finds nothing.
    EXPECT_EQ(file.Seek(500), 0);
    int64_t position = 0;
    EXPECT_EQ(file.Position(position), 0);
    EXPECT_EQ(position, 500);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0u);
    // Only a refusal is required here, whichever code it carries.
    EXPECT_NE(file.Seek(-1), 0);
  });
}

TEST_F(DosFileTest, AClosedFileAnswersInvalidHandle) {
  WriteFile("one.dat", {1});
  RunProgram([] {
    pc::DosFile file;
    uint8_t byte = 0;
    size_t done = 0;
    int64_t size = 0;
    // A file that was never opened answers just like one that has been closed.
    EXPECT_EQ(file.Read(&byte, 1, done), pc::kDosInvalidHandle);
    ASSERT_EQ(file.Open("one.dat"), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Close(), pc::kDosInvalidHandle);
    EXPECT_EQ(file.Read(&byte, 1, done), pc::kDosInvalidHandle);
    EXPECT_EQ(file.Seek(0), pc::kDosInvalidHandle);
    EXPECT_EQ(file.Size(size), pc::kDosInvalidHandle);
  });
}

TEST_F(DosFileTest, OpeningNeitherChangesNorCreatesFiles) {
  WriteFile("one.dat", {7, 8});
  RunProgram([] {
    pc::DosFile file;
    ASSERT_EQ(file.Open("one.dat"), 0);
    pc::DosFile absent;
    EXPECT_EQ(absent.Open("absent.dat"), pc::kDosFileNotFound);
  });
  // Checked after the run, when both file objects are gone, so a change made on closing would show
  // too.
  EXPECT_EQ(pictures_test::ReadFile("one.dat"), (Bytes{7, 8}));
  EXPECT_NE(::access("absent.dat", F_OK), 0);
}

}  // namespace
