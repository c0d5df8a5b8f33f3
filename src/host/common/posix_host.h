// The POSIX side of a host, shared by the window and the headless host:
// the program's files in one folder, the text screen on a file descriptor,
// and the run-time error report on standard error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/host.h"

namespace host {

// The folder the program opens its bare names in, as DOS would in its
// current directory.
class PosixFolder {
 public:
  explicit PosixFolder(std::string path = ".") : path_(std::move(path)) {}
  // Opens an existing regular file read-only: anything else (a directory, a
  // FIFO, a device) is refused with access denied and never waited on.
  uint16_t Open(std::string_view name, std::unique_ptr<pc::HostFile>& file) const;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Text-screen lines on a file descriptor. The clear is an escape sequence,
// sent only to a terminal (a file or a pipe keeps just the lines).
class PosixText {
 public:
  explicit PosixText(int fd = 1, bool clearOnTerminal = true) : fd_(fd), clearOnTerminal_(clearOnTerminal) {}
  uint16_t Write(std::string_view bytes) const;
  uint16_t Clear() const;

 private:
  int fd_;
  bool clearOnTerminal_;
};

// Writes one line and its newline to standard error.
void ReportOnStandardError(std::string_view line);

// A host whose files, text screen and reports are the POSIX ones above.
class PosixHost : public pc::Host {
 public:
  PosixHost(PosixFolder folder, PosixText text) : folder_(std::move(folder)), text_(text) {}

  uint16_t OpenFile(std::string_view name, std::unique_ptr<pc::HostFile>& file) override {
    return folder_.Open(name, file);
  }
  uint16_t WriteText(std::string_view utf8) override { return text_.Write(utf8); }
  uint16_t ClearText() override { return text_.Clear(); }
  void ReportRunError(std::string_view line) override { ReportOnStandardError(line); }

  const PosixFolder& Folder() const { return folder_; }

 private:
  PosixFolder folder_;
  PosixText text_;
};

}  // namespace host
