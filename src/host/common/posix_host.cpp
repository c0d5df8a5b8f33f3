// The POSIX side of a host.
#include "host/common/posix_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

namespace {

// The size is the one found at the open and the position is counted here:
// the files are read-only and no other program is meant to change them while
// the magazine reads. A small file (every file of the issue) is read whole
// at its first read and served from memory, so that a picture's header, its
// data and its palette cost one call together instead of one each.
class PosixFile : public pc::HostFile {
 public:
  PosixFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  uint16_t Read(void* buffer, size_t count, size_t& done) override {
    done = 0;
    if (fd_ < 0) return pc::kDosInvalidHandle;
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (!triedWhole_) ReadWhole();
    if (position_ < static_cast<int64_t>(whole_.size())) {
      const size_t from = static_cast<size_t>(position_);
      done = std::min(count, whole_.size() - from);
      std::memcpy(bytes, whole_.data() + from, done);
    }
    // At or past the end nothing can come: no call to learn it.
    while (done < count && position_ + static_cast<int64_t>(done) < size_) {
      const auto at = static_cast<off_t>(position_ + static_cast<int64_t>(done));
      const ssize_t n = ::pread(fd_, bytes + done, count - done, at);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) {
        position_ += static_cast<int64_t>(done);
        return pc::kDosReadFault;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    position_ += static_cast<int64_t>(done);
    return 0;
  }
  uint16_t Seek(int64_t position) override {
    if (fd_ < 0) return pc::kDosInvalidHandle;
    if (position < 0) return pc::kDosAccessDenied;
    position_ = position;
    return 0;
  }
  uint16_t Size(int64_t& size) override {
    size = fd_ < 0 ? 0 : size_;
    return fd_ < 0 ? pc::kDosInvalidHandle : 0;
  }
  uint16_t Position(int64_t& position) override {
    position = fd_ < 0 ? 0 : position_;
    return fd_ < 0 ? pc::kDosInvalidHandle : 0;
  }
  uint16_t Close() override {
    if (fd_ < 0) return pc::kDosInvalidHandle;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) != 0 && errno != EINTR ? pc::kDosAccessDenied : 0;
  }

 private:
  static constexpr int64_t kWholeLimit = 256 * 1024;

  // What does not come here is read, or found faulty, by the reads themselves.
  void ReadWhole() {
    triedWhole_ = true;
    if (size_ <= 0 || size_ > kWholeLimit) return;
    whole_.resize(static_cast<size_t>(size_));
    size_t got = 0;
    while (got < whole_.size()) {
      const ssize_t n = ::pread(fd_, whole_.data() + got, whole_.size() - got, static_cast<off_t>(got));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    whole_.resize(got);
  }

  int fd_;
  int64_t size_;
  int64_t position_ = 0;
  bool triedWhole_ = false;
  std::vector<uint8_t> whole_;
};

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why `name` could not be opened in `folder`, as DOS would say it.
uint16_t OpenError(int error, const std::string& folder, std::string_view name) {
  switch (error) {
    case ENOENT: {
      // DOS tells a missing file from a missing folder on the way to it.
      const size_t slash = name.find_last_of('/');
      if (slash == std::string_view::npos) return pc::kDosFileNotFound;
      std::string dir = slash == 0 ? "/" : std::string(name.substr(0, slash));
      if (dir[0] != '/' && folder != ".") dir = folder + "/" + dir;
      return DirectoryExists(dir) ? pc::kDosFileNotFound : pc::kDosPathNotFound;
    }
    case ELOOP:  // a link that leads nowhere, like a dangling one
      return pc::kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return pc::kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return pc::kDosTooManyOpenFiles;
    default:
      return pc::kDosAccessDenied;
  }
}

uint16_t WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 && errno == EBADF ? pc::kErrorFileNotOpen : pc::kErrorDiskWrite;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

uint16_t PosixFolder::Open(std::string_view name, std::unique_ptr<pc::HostFile>& file) const {
  file.reset();
  if (name.empty()) return pc::kDosFileNotFound;
  const std::string path =
      name[0] == '/' || path_.empty() || path_ == "." ? std::string(name) : path_ + "/" + std::string(name);
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OpenError(errno, path_, name);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return pc::kDosAccessDenied;
  }
  file = std::make_unique<PosixFile>(fd, static_cast<int64_t>(st.st_size));
  return 0;
}

uint16_t PosixText::Write(std::string_view bytes) const { return WriteAll(fd_, bytes); }

uint16_t PosixText::Clear() const {
  if (!clearOnTerminal_ || ::isatty(fd_) != 1) return 0;
  return WriteAll(fd_, "\x1b[H\x1b[2J");
}

void ReportOnStandardError(std::string_view line) {
  std::string text(line);
  text += '\n';
  (void)WriteAll(2, text);
}

}  // namespace host
