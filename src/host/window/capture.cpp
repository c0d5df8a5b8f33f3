// Screenshots through libpng and recordings through giflib, written through
// one file writer that names a capture only once it is whole.
#include "host/window/capture.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "host/common/frame.h"
#include "host/png/png_writer.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr int kBigWidth = 1280, kBigHeight = 960;
constexpr size_t kPixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;

// Screen memory of mode 13h; a text mode shows black, as in the window.
std::array<uint8_t, kPixels> ScreenIndices(const pc::FrontPanel& panel) {
  std::array<uint8_t, kPixels> out{};
  if (panel.GraphicsMode()) std::copy_n(panel.Screen(), kPixels, out.begin());
  return out;
}

pc::Colours ScreenDac(const pc::FrontPanel& panel) {
  return panel.GraphicsMode() ? panel.Dac() : pc::Colours{};
}

// The start of a 70 Hz frame in GIF time, hundredths of a second.
int64_t Centiseconds(int64_t frame) {
  return (pc::FrameStart(frame) + 5'000'000) / 10'000'000;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : ".";
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/yyy" or "/yyy", a
// backslash taking the next character as it is. Anything else is no answer.
bool PicturesLine(const std::string& line, const std::string& home, fs::path& out) {
  size_t i = line.find_first_not_of(" \t");
  const auto skip = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  static constexpr std::string_view kKey = "XDG_PICTURES_DIR";
  if (i == std::string::npos || line.compare(i, kKey.size(), kKey) != 0) return false;
  i += kKey.size();
  skip();
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  skip();
  if (i >= line.size() || line[i] != '"') return false;
  ++i;
  std::string value;
  if (line.compare(i, 5, "$HOME") == 0) {
    value = home;
    i += 5;
  } else if (i >= line.size() || line[i] != '/') {
    return false;
  }
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  if (i >= line.size()) return false;  // no closing quote
  out = value;
  return true;
}

// A capture's file while it is written, under its .part name; locked, so that
// another vorna choosing a number knows it is taken.
class CaptureFile {
 public:
  CaptureFile() = default;
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  ~CaptureFile() { Abandon(); }

  bool Open(const fs::path& path, std::string& error) {
    Abandon();
    path_ = path;
    part_ = PartPath(path);
    errno_ = 0;
    buffer_.clear();
    // As any new file: 0666 less the umask, the same for pictures and recordings.
    fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
      error = Reason(errno);
      return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);  // another vorna's, still being written: not ours to remove
      fd_ = -1;
      error = "cannot write " + path_.string() + ": another vorna is writing it";
      return false;
    }
    if (::ftruncate(fd_, 0) != 0) {  // what a program that ended midway left
      error = Reason(errno);
      Abandon();
      return false;
    }
    return true;
  }

  // The system's reason once a write has failed, else empty.
  std::string Failure() const { return errno_ != 0 ? Reason(errno_) : std::string(); }

  bool Write(const void* data, size_t size) {
    if (errno_ != 0) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return buffer_.size() < kBuffer || Flush();
  }

  // Everything on the disk, then the file's own name; on failure no file is left.
  bool Finish(std::string& error) {
    if (fd_ < 0) return false;
    if (Flush() && ::fsync(fd_) != 0) errno_ = errno;
    if (errno_ == 0 && ::rename(part_.c_str(), path_.c_str()) != 0) errno_ = errno;
    if (errno_ != 0) {
      error = Reason(errno_);
      Abandon();
      return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
  }

  void Abandon() {
    if (fd_ < 0) return;
    ::unlink(part_.c_str());  // while it is still locked: nobody else has taken it
    ::close(fd_);
    fd_ = -1;
  }

 private:
  static constexpr size_t kBuffer = 1 << 16;

  std::string Reason(int code) const {
    return "cannot write " + path_.string() + ": " + std::strerror(code);
  }

  bool Flush() {
    size_t done = 0;
    while (errno_ == 0 && done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        errno_ = errno;
      }
    }
    buffer_.clear();
    return errno_ == 0;
  }

  int fd_ = -1;
  int errno_ = 0;
  fs::path path_, part_;
  std::vector<uint8_t> buffer_;
};

bool WriteRgbPng(CaptureFile& file, const fs::path& path, const std::vector<uint8_t>& rgb, int width,
                 int height, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(PngImage{width, height, rgb}, bytes)) {
    error = "cannot make the picture for " + path.string();
    return false;
  }
  if (!file.Open(path, error)) return false;
  file.Write(bytes.data(), bytes.size());  // a failure shows at Finish
  return true;
}

// Whether another program holds the .part of `path` locked: a capture still
// being written.
bool BeingWritten(const fs::path& path) {
  const int fd = ::open(PartPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

}  // namespace

fs::path PicturesFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures != nullptr && *pictures != '\0') {
    return pictures;
  }
  const std::string home = Home();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The rules take only an absolute XDG_CONFIG_HOME.
  const fs::path configHome =
      config != nullptr && config[0] == '/' ? fs::path(config) : fs::path(home) / ".config";
  std::ifstream dirs(configHome / "user-dirs.dirs");
  fs::path found;
  for (std::string line; std::getline(dirs, line);) {
    fs::path value;
    if (PicturesLine(line, home, value)) found = value;  // the last one counts
  }
  return found.empty() ? fs::path(home) / "Pictures" : found;
}

fs::path ShotsFolder(const std::string& option) {
  if (!option.empty()) return option;
  return PicturesFolder() / "VORNA";
}

fs::path PartPath(const fs::path& path) {
  fs::path part = path;
  part += ".part";
  return part;
}

fs::path NumberedPath(const fs::path& folder, int number, const char* suffix) {
  char name[40];
  std::snprintf(name, sizeof name, "vorna-%04d%s", number, suffix);
  return folder / name;
}

int NextFreeNumber(const fs::path& folder) {
  for (int n = 1;; ++n) {
    std::error_code ec;
    bool taken = false;
    for (const char* suffix : {".png", "-4x3.png", ".gif"}) {
      const fs::path path = NumberedPath(folder, n, suffix);
      taken = taken || fs::exists(path, ec) || BeingWritten(path);
    }
    if (!taken) return n;
  }
}

std::vector<uint8_t> PictureRgb(const pc::FrontPanel& panel) {
  const auto indices = ScreenIndices(panel);
  const auto dac = ScreenDac(panel);
  std::vector<uint8_t> rgb(kPixels * 3);
  for (size_t i = 0; i < kPixels; ++i) {
    for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = Widen(dac[size_t{indices[i]} * 3 + c]);
  }
  return rgb;
}

std::vector<uint8_t> Enlarge43(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> big(static_cast<size_t>(kBigWidth) * kBigHeight * 3);
  for (int y = 0; y < kBigHeight; ++y) {
    const int sy = y * kFrameHeight / kBigHeight;
    for (int x = 0; x < kBigWidth; ++x) {
      const int sx = x * kFrameWidth / kBigWidth;
      const size_t from = (static_cast<size_t>(sy) * kFrameWidth + static_cast<size_t>(sx)) * 3;
      const size_t to = (static_cast<size_t>(y) * kBigWidth + static_cast<size_t>(x)) * 3;
      std::copy_n(&rgb[from], 3, &big[to]);
    }
  }
  return big;
}

fs::path SaveScreenshot(const pc::FrontPanel& panel, const fs::path& folder, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return {};
  }
  const int n = NextFreeNumber(folder);
  const fs::path small = NumberedPath(folder, n, ".png"), big = NumberedPath(folder, n, "-4x3.png");
  const std::vector<uint8_t> rgb = PictureRgb(panel);
  CaptureFile smallFile, bigFile;
  // Both whole before either is named; the small one, which the reader is told of, last.
  if (!WriteRgbPng(smallFile, small, rgb, kFrameWidth, kFrameHeight, error) ||
      !WriteRgbPng(bigFile, big, Enlarge43(rgb), kBigWidth, kBigHeight, error) || !bigFile.Finish(error)) {
    return {};
  }
  if (!smallFile.Finish(error)) {
    fs::remove(big, ec);
    return {};
  }
  return small;
}

struct GifRecorder::Impl {
  CaptureFile file;
  GifFileType* gif = nullptr;
  bool failed = false;  // a write failed: the recording ends at once
  int64_t startFrame = -1;
  int64_t lastFrame = -1;
  // The change taken last, written once the next one gives its delay, and
  // when it begins to show in GIF time.
  bool pending = false;
  int64_t pendingStart = 0;
  std::array<uint8_t, kPixels> screen{};
  pc::Colours dac{};
  // What the file shows as of its last frame.
  bool haveWritten = false;
  std::array<uint8_t, kPixels> written{};
  pc::Colours writtenDac{};

  static int Output(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* file = static_cast<CaptureFile*>(gif->UserData);
    return file->Write(bytes, static_cast<size_t>(size)) ? size : 0;
  }

  void Put(int delay) {
    if (failed) return;
    // Only the rows and columns that changed, unless the colours did.
    int x1 = 0, y1 = 0, x2 = kFrameWidth - 1, y2 = kFrameHeight - 1;
    if (haveWritten && dac == writtenDac) {
      x1 = kFrameWidth;
      y1 = kFrameHeight;
      x2 = y2 = -1;
      for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
          const size_t i = static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x);
          if (screen[i] == written[i]) continue;
          x1 = std::min(x1, x);
          x2 = std::max(x2, x);
          y1 = std::min(y1, y);
          y2 = std::max(y2, y);
        }
      }
      if (x2 < 0) x1 = x2 = y1 = y2 = 0;  // changed and changed back: one pixel, as it was
    }
    const int left = x1, top = y1, width = x2 - x1 + 1, height = y2 - y1 + 1;
    std::array<GifColorType, 256> colours{};
    for (size_t i = 0; i < 256; ++i)
      colours[i] = {Widen(dac[i * 3]), Widen(dac[i * 3 + 1]), Widen(dac[i * 3 + 2])};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame is drawn over the one before
    gcb.DelayTime = std::max(delay, 1);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    bool ok = map != nullptr && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(gif, left, top, width, height, false, map) == GIF_OK;
    for (int y = top; ok && y < top + height; ++y) {
      ok = EGifPutLine(gif, &screen[static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(left)],
                       width) == GIF_OK;
    }
    GifFreeMapObject(map);
    failed = !ok;
    written = screen;
    writtenDac = dac;
    haveWritten = true;
  }
};

GifRecorder::GifRecorder() : impl_(std::make_unique<Impl>()) {}
GifRecorder::~GifRecorder() {
  Stop();
}

bool GifRecorder::Active() const {
  return impl_->gif != nullptr;
}

bool GifRecorder::Start(const fs::path& path, std::string& error) {
  Stop();
  impl_ = std::make_unique<Impl>();
  error_.clear();
  path_ = path;
  if (!impl_->file.Open(path, error)) {
    error_ = error;
    return false;
  }
  int code = 0;
  GifFileType* gif = EGifOpen(&impl_->file, Impl::Output, &code);
  if (gif == nullptr) {
    error = error_ = "cannot write " + path.string() + ": " + GifErrorString(code);
    impl_->file.Abandon();
    return false;
  }
  EGifSetGifVersion(gif, true);
  // Frames carry their own palettes; the screen's is a black placeholder.
  std::array<GifColorType, 256> black{};
  ColorMapObject* map = GifMakeMapObject(256, black.data());
  bool ok = map != nullptr && EGifPutScreenDesc(gif, kFrameWidth, kFrameHeight, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played in a loop, as viewers do with such pictures.
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;
  if (!ok) {
    EGifCloseFile(gif, &code);
    impl_->file.Abandon();
    error = error_ = "cannot write " + path.string() + ": " + GifErrorString(code);
    return false;
  }
  impl_->gif = gif;
  return true;
}

void GifRecorder::Frame(const pc::FrontPanel& panel, int64_t frame) {
  Impl& s = *impl_;
  if (s.gif == nullptr || frame <= s.lastFrame) return;
  if (s.startFrame < 0) s.startFrame = frame;
  s.lastFrame = frame;
  const auto screen = ScreenIndices(panel);
  const auto dac = ScreenDac(panel);
  if (!s.pending || screen != s.screen || dac != s.dac) {
    const int64_t now = Centiseconds(frame);
    // A change shown for too short a time gives way to this one, which starts in its place.
    if (!s.pending || now - s.pendingStart >= kShortestDelay) {
      if (s.pending) s.Put(static_cast<int>(now - s.pendingStart));
      s.pendingStart = now;
    }
    s.screen = screen;
    s.dac = dac;
    s.pending = true;
  }
  if (s.failed || frame - s.startFrame >= kLongestFrames) Stop();
}

bool GifRecorder::Stop() {
  Impl& s = *impl_;
  if (s.gif == nullptr) return true;
  if (s.pending) {
    const int64_t end = Centiseconds(s.lastFrame + 1);
    s.Put(static_cast<int>(std::max<int64_t>(end - s.pendingStart, kShortestDelay)));
  }
  s.pending = false;
  int code = 0;
  const bool closed = EGifCloseFile(s.gif, &code) == GIF_OK;
  s.gif = nullptr;
  std::string error;
  if (closed && !s.failed) {
    saved_ = s.file.Finish(error);
  } else {
    // The file's writer knows the system's reason for a failed write; giflib only its own.
    error = s.file.Failure();
    s.file.Abandon();
    saved_ = false;
  }
  if (!saved_) error_ = !error.empty() ? error : "cannot write " + path_.string() + ": " + GifErrorString(code);
  return saved_;
}

}  // namespace host
