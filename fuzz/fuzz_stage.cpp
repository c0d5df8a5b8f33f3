/*
 * Keeps one machine on a null host for the whole process, with descriptors for the scratch folder
 * and the starting folder. SetUpStage must run first, since the file writes, page fills and
 * snapshots go through these. An input is written and the pages are filled, then each load runs
 * inside an InScratch between a Take and an ExpectUnchanged, which takes a second snapshot and
 * compares the two. Failures abort the process, so no caller has an error to check.
 */
#include "fuzz_stage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/null/null_host.h"
#include "pc/machine.h"
#include "video/pcx.h"

namespace fuzz {

namespace {

host::NullHost host;
std::unique_ptr<pc::Machine> machine;
int scratchFolder = -1, homeFolder = -1;

std::string Bytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

int NextFd() {
  // open hands out the lowest free descriptor, so a file left open shifts this number: if 5 was
  // free and a load keeps it, the next probe gives 6 or more.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd;
}

bool SameVideo(const video::VideoState& a, const video::VideoState& b) {
  return a.SavedVideoMode == b.SavedVideoMode && a.ActivePage == b.ActivePage &&
         a.CpuClass == b.CpuClass && a.ActivePageBase == b.ActivePageBase &&
         a.PageTable == b.PageTable && a.PageCount == b.PageCount &&
         a.WorkPalette == b.WorkPalette && a.RowOffset == b.RowOffset;
}

}  // namespace

void SetUpStage() {
  // A writable array, as mkdtemp puts the folder's real name over the X's.
  char scratch[] = "/tmp/vorna-fuzz-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) {
    std::perror("vorna fuzz: scratch folder");
    std::abort();
  }
  scratchFolder = ::open(scratch, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Opened before any change of folder, while "." is still where the fuzzer was started.
  homeFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scratchFolder < 0 || homeFolder < 0)
    Fail("stage", "cannot open the scratch and home folders");
  machine = std::make_unique<pc::Machine>(host);
  pc::MakeCurrent(machine.get());
  video::VideoInit();
  video::OpenVideo(3);
  video::SetActivePage(2);
}

void WriteInput(const uint8_t* data, size_t size) {
  // O_TRUNC drops the previous input: 10 bytes written after 100 leave a file of 10.
  const int fd = ::openat(scratchFolder, kFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("stage", "cannot write the input file");
  size_t done = 0;
  // write may take fewer bytes than asked, so each turn goes on at data + done. An empty input
  // skips the loop and leaves an empty file.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) Fail("stage", "cannot write the input file");
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

InScratch::InScratch() {
  if (::fchdir(scratchFolder) != 0) Fail("stage", "cannot enter the scratch folder");
}

// Runs too when a load throws pc::ProgramEnd: unwinding brings the home folder back before the
// catch block is entered.
InScratch::~InScratch() {
  if (::fchdir(homeFolder) != 0) std::abort();
}

uint8_t* Page2() {
  return video::Video.PageTable[2];
}

// Call before Take, or these writes count as changes. Page 3 and the screen get different values,
// so a copy from one to the other shows.
void FillPages(uint8_t pageValue) {
  std::memset(Page2(), pageValue, video::kPageSize);
  std::memset(video::Video.PageTable[3], 0x3C, video::kPageSize);
  std::memset(machine->vga.Memory(), 0x5A, pc::kScreenMemorySize);
}

Snapshot Take() {
  Snapshot s;
  s.screen = Bytes(machine->vga.Memory(), pc::kScreenMemorySize);
  s.page3 = Bytes(video::Video.PageTable[3], video::kPageSize);
  s.dac = Bytes(machine->vga.Colours().data(), machine->vga.Colours().size());
  s.video = video::Video;
  s.heapUsed = machine->heap.Used();
  s.heapBlocks = machine->heap.Blocks();
  s.nextFd = NextFd();
  return s;
}

// Page 2 and LoadedPalette are not compared here; each fuzzer checks them itself.
void ExpectUnchanged(const Snapshot& before, const char* loader) {
  const Snapshot after = Take();
  if (after.screen != before.screen) Fail(loader, "the screen memory changed");
  if (after.page3 != before.page3) Fail(loader, "page 3 changed");
  if (after.dac != before.dac) Fail(loader, "the DAC changed");
  if (!SameVideo(after.video, before.video)) Fail(loader, "the video state changed");
  if (after.heapUsed != before.heapUsed || after.heapBlocks != before.heapBlocks) {
    Fail(loader, "a heap block was left behind");
  }
  if (video::Pcx.PcxBuffer != nullptr) Fail(loader, "PcxBuffer still points at a block");
  if (after.nextFd != before.nextFd) Fail(loader, "a file was left open");
}

void Fail(const char* loader, const std::string& what) {
  std::fprintf(stderr, "vorna fuzz: %s: %s\n", loader, what.c_str());
  std::abort();
}

}  // namespace fuzz
