// DOS file services of the stand-in PC: open an existing file by its bare
// name in the program's folder for reading, read blocks, seek, size,
// end-of-file test and close, each answering with a DOS error code. The
// files themselves are the host's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "pc/host.h"

namespace pc {

// One open file; a file still open when the object goes (a run that ended
// in the middle of a load) is closed then.
class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Opens an existing regular file read-only. Anything else (a directory, a
  // FIFO, a device) is refused with access denied and never waited on.
  uint16_t Open(std::string_view name);
  uint16_t Read(void* buffer, size_t count, size_t& done);
  uint16_t Seek(int64_t position);
  uint16_t Size(int64_t& size);
  uint16_t Position(int64_t& position);
  uint16_t AtEnd(bool& atEnd);
  uint16_t Close();

  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::unique_ptr<HostFile> file_;
};

}  // namespace pc
