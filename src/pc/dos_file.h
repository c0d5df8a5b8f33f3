// DOS file services of the stand-in PC: open an existing file by its bare
// name in the current directory for reading, read blocks, seek, size,
// end-of-file test and close, each answering with a DOS error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace pc {

// DOS error codes (0 = no error).
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosReadFault = 30;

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
  // Reads up to `count` bytes at the file position; `done` is how many came.
  // Reading at the end of the file is no error: it gives 0 bytes.
  uint16_t Read(void* buffer, size_t count, size_t& done);
  // Moves to a byte position; a position after the end is allowed, as in DOS.
  uint16_t Seek(int64_t position);
  uint16_t Size(int64_t& size);
  uint16_t Position(int64_t& position);
  uint16_t AtEnd(bool& atEnd);
  uint16_t Close();

  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct DosFileState {
  // Called with the file's name and the DOS code whenever an open fails, so
  // that a host can tell the reader which file it could not find where.
  std::function<void(std::string_view name, int code)> onOpenFailed;
};

extern DosFileState DosFiles;

}  // namespace pc
