// DOS file services on the host's file system.
#include "pc/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/machine.h"

namespace pc {

DosFileState DosFiles;

namespace {

// A call into DOS is a service point: the host catches up.
void EnterDos() {
  if (HasCurrent()) Current().Service();
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint16_t OpenError(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // DOS tells a missing file from a missing folder on the way to it.
      const size_t slash = path.find_last_of('/');
      if (slash == std::string::npos) return kDosFileNotFound;
      return DirectoryExists(slash == 0 ? "/" : path.substr(0, slash)) ? kDosFileNotFound
                                                                        : kDosPathNotFound;
    }
    case ELOOP:  // a link that leads nowhere, like a dangling one
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosAccessDenied;
  }
}

}  // namespace

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

uint16_t DosFile::Open(std::string_view name) {
  EnterDos();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // DOS names end at the first NUL byte.
  const std::string path(name.substr(0, name.find('\0')));
  uint16_t code = 0;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    code = path.empty() ? kDosFileNotFound : OpenError(errno, path);
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      code = kDosAccessDenied;
    } else {
      fd_ = fd;
    }
  }
  if (code != 0 && DosFiles.onOpenFailed) DosFiles.onOpenFailed(name, code);
  return code;
}

uint16_t DosFile::Read(void* buffer, size_t count, size_t& done) {
  EnterDos();
  done = 0;
  if (fd_ < 0) return kDosInvalidHandle;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(fd_, bytes + done, count - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return kDosReadFault;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return 0;
}

uint16_t DosFile::Seek(int64_t position) {
  EnterDos();
  if (fd_ < 0) return kDosInvalidHandle;
  if (position < 0) return kDosAccessDenied;
  return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0 ? kDosAccessDenied : 0;
}

uint16_t DosFile::Size(int64_t& size) {
  EnterDos();
  size = 0;
  if (fd_ < 0) return kDosInvalidHandle;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return kDosAccessDenied;
  size = static_cast<int64_t>(st.st_size);
  return 0;
}

uint16_t DosFile::Position(int64_t& position) {
  EnterDos();
  position = 0;
  if (fd_ < 0) return kDosInvalidHandle;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return kDosAccessDenied;
  position = static_cast<int64_t>(at);
  return 0;
}

uint16_t DosFile::AtEnd(bool& atEnd) {
  atEnd = true;
  int64_t position = 0, size = 0;
  if (const uint16_t code = Position(position); code != 0) return code;
  if (const uint16_t code = Size(size); code != 0) return code;
  atEnd = position >= size;
  return 0;
}

uint16_t DosFile::Close() {
  EnterDos();
  if (fd_ < 0) return kDosInvalidHandle;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) != 0 && errno != EINTR ? kDosAccessDenied : 0;
}

}  // namespace pc
