// What a front end provides to the stand-in PC: its clock, input, frames,
// files, the text screen and the report of a run-time error. This is the
// machine's only way out to the world; every front end implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "pc/clock.h"

namespace pc {

class FrontPanel;

// Thrown to end the program from anywhere, a host's calls included; the
// program's entry catches it.
struct ProgramEnd {
  int status;
  uint16_t runError;  // 0 for a plain end
};

// DOS error codes (0 = no error), as the file calls answer them.
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosReadFault = 30;

// The run-time errors that a failed write to the text screen is.
constexpr uint16_t kErrorDiskWrite = 101;
constexpr uint16_t kErrorFileNotOpen = 103;

// One file the host opened for reading; each call answers with a DOS code.
class HostFile {
 public:
  virtual ~HostFile() = default;
  // Up to `count` bytes at the file position; `done` is how many came.
  // Reading at the end of the file is no error: it gives 0 bytes.
  virtual uint16_t Read(void* buffer, size_t count, size_t& done) = 0;
  // A position after the end is allowed, as in DOS; a negative one is not.
  virtual uint16_t Seek(int64_t position) = 0;
  virtual uint16_t Size(int64_t& size) = 0;
  virtual uint16_t Position(int64_t& position) = 0;
  virtual uint16_t Close() = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // The PC's clock.
  virtual Nanos Now() = 0;
  // Hands input that is due by Now() to the machine through its front panel
  // (`Key`, `PointerTo`, `Buttons`).
  virtual void Pump(FrontPanel& panel) = 0;
  // Waits until `deadline`, or less when input arrives first.
  virtual void Sleep(FrontPanel& panel, Nanos deadline) = 0;
  // A vertical retrace has begun: show the screen if it changed.
  virtual void Frame(FrontPanel&) {}
  // Whether the screen, the colours and the pointer as the machine holds them
  // now are what the host last showed. Then a poll that waits for input needs
  // no frame and sleeps on to the next timer tick; a host that cannot tell
  // says no and is woken every frame.
  virtual bool ScreenShown(const FrontPanel&) { return false; }

  // Opens an existing file by its bare name in the folder the host chose for
  // the program, read-only. A host without files finds none.
  virtual uint16_t OpenFile(std::string_view /*name*/, std::unique_ptr<HostFile>& /*file*/) {
    return kDosFileNotFound;
  }
  // The text screen: one line of UTF-8 text with its newline, and a clear.
  // Each answers 0, or the run-time error that a failed write is
  // (kErrorDiskWrite, or kErrorFileNotOpen for an output that is closed).
  virtual uint16_t WriteText(std::string_view /*utf8*/) { return 0; }
  virtual uint16_t ClearText() { return 0; }
  // The one-line report of a run-time error ("Runtime error 100"), given
  // after the exit chain has run.
  virtual void ReportRunError(std::string_view /*line*/) {}
};

}  // namespace pc
