// DOS file services on the host's files.
#include "pc/pc.h"

#include <string>

#include "pc/host.h"
#include "pc/machine.h"

namespace pc {

namespace {

// A call into DOS is a service point: the host catches up.
Machine& EnterDos() {
  Machine& m = Current();
  m.Service();
  return m;
}

}  // namespace

DosFile::DosFile() = default;

// Closes the host file directly, not through Close(), so destruction does not ask for a current
// machine or run a service point.
DosFile::~DosFile() {
  if (file_ != nullptr) (void)file_->Close();
}

uint16_t DosFile::Open(std::string_view name) {
  Machine& m = EnterDos();
  // The earlier file goes first, so a failed open leaves this object with no file, not with the
  // old one.
  if (file_ != nullptr) {
    (void)file_->Close();
    file_.reset();
  }
  // DOS names end at the first NUL byte.
  const std::string_view bare = name.substr(0, name.find('\0'));
  std::unique_ptr<HostFile> file;
  const uint16_t code = m.host().OpenFile(bare, file);
  if (code == 0 && file != nullptr) file_ = std::move(file);
  // Success with no file handed back becomes file not found, so a return of 0 means file_ is set.
  return code != 0 ? code : file_ != nullptr ? 0 : kDosFileNotFound;
}

uint16_t DosFile::Read(void* buffer, size_t count, size_t& done) {
  EnterDos();
  done = 0;
  if (file_ == nullptr) return kDosInvalidHandle;
  return file_->Read(buffer, count, done);
}

uint16_t DosFile::Seek(int64_t position) {
  EnterDos();
  if (file_ == nullptr) return kDosInvalidHandle;
  // Only negative positions are refused here; one past the end is left to the host file.
  if (position < 0) return kDosAccessDenied;
  return file_->Seek(position);
}

uint16_t DosFile::Size(int64_t& size) {
  EnterDos();
  size = 0;
  if (file_ == nullptr) return kDosInvalidHandle;
  return file_->Size(size);
}

uint16_t DosFile::Position(int64_t& position) {
  EnterDos();
  position = 0;
  if (file_ == nullptr) return kDosInvalidHandle;
  return file_->Position(position);
}

uint16_t DosFile::AtEnd(bool& atEnd) {
  // Set before the queries, so a loop that reads until the end also stops when one fails.
  atEnd = true;
  int64_t position = 0, size = 0;
  if (const uint16_t code = Position(position); code != 0) return code;
  if (const uint16_t code = Size(size); code != 0) return code;
  atEnd = position >= size;
  return 0;
}

uint16_t DosFile::Close() {
  EnterDos();
  if (file_ == nullptr) return kDosInvalidHandle;
  // Moving the file out first leaves the object closed even if the host reports an error; a second
  // Close gets invalid handle.
  const std::unique_ptr<HostFile> file = std::move(file_);
  return file->Close();
}

}  // namespace pc
