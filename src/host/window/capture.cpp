// Screenshots through libpng's simple API and recordings through giflib.
#include "host/window/capture.h"

#include <gif_lib.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "host/common/frame.h"
#include "host/png/png_writer.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr int kBigWidth = 1280, kBigHeight = 960;
constexpr size_t kPixels = static_cast<size_t>(kFrameWidth) * kFrameHeight;

bool WriteRgbPng(const fs::path& path, const std::vector<uint8_t>& rgb, int width, int height) {
  return WritePng(path.string(), PngImage{width, height, rgb});
}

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

}  // namespace

fs::path ShotsFolder(const std::string& option) {
  if (!option.empty()) return option;
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
      pictures != nullptr && *pictures != '\0') {
    return fs::path(pictures) / "VORNA";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : ".") / "Pictures" / "VORNA";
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
    for (const char* suffix : {".png", "-4x3.png", ".gif"})
      taken = taken || fs::exists(NumberedPath(folder, n, suffix), ec);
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
  if (!WriteRgbPng(small, rgb, kFrameWidth, kFrameHeight) ||
      !WriteRgbPng(big, Enlarge43(rgb), kBigWidth, kBigHeight)) {
    fs::remove(small, ec);
    error = "cannot write " + small.string();
    return {};
  }
  return small;
}

struct GifRecorder::Impl {
  GifFileType* gif = nullptr;
  bool failed = false;
  int64_t startFrame = -1;
  int64_t lastFrame = -1;
  // The frame taken last, written once the next change gives its delay.
  bool pending = false;
  int64_t pendingFrame = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::array<uint8_t, kPixels> screen{};  // as of the pending frame
  pc::Colours dac{};
  std::array<uint8_t, kPixels> written{};  // as of the frame before it

  void Put(int delay) {
    if (failed) return;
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
      ok = EGifPutLine(gif,
                       &screen[static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(left)],
                       width) == GIF_OK;
    }
    GifFreeMapObject(map);
    failed = !ok;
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
  *impl_ = Impl{};
  int code = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
  if (gif == nullptr) {
    error = "cannot write " + path.string() + ": " + GifErrorString(code);
    return false;
  }
  EGifSetGifVersion(gif, true);
  // Frames carry their own palettes; the screen's is a black placeholder.
  std::array<GifColorType, 256> black{};
  ColorMapObject* map = GifMakeMapObject(256, black.data());
  bool ok =
      map != nullptr && EGifPutScreenDesc(gif, kFrameWidth, kFrameHeight, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Played in a loop, as viewers do with such pictures.
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  if (!ok) {
    EGifCloseFile(gif, &code);
    std::error_code ec;
    fs::remove(path, ec);
    error = "cannot write " + path.string();
    return false;
  }
  impl_->gif = gif;
  path_ = path;
  return true;
}

void GifRecorder::Frame(const pc::FrontPanel& panel, int64_t frame) {
  Impl& s = *impl_;
  if (s.gif == nullptr || frame <= s.lastFrame) return;
  if (s.startFrame < 0) s.startFrame = frame;
  s.lastFrame = frame;
  const auto screen = ScreenIndices(panel);
  const auto dac = ScreenDac(panel);
  if (s.pending && screen == s.screen && dac == s.dac) {
    if (frame - s.startFrame >= kLongestFrames) Stop();
    return;
  }
  if (s.pending) {
    s.Put(static_cast<int>(Centiseconds(frame) - Centiseconds(s.pendingFrame)));
    s.written = s.screen;
  }
  // Only the rows and columns that changed, unless the colours did.
  int x1 = 0, y1 = 0, x2 = kFrameWidth - 1, y2 = kFrameHeight - 1;
  if (s.pending && dac == s.dac) {
    x1 = kFrameWidth;
    y1 = kFrameHeight;
    x2 = y2 = -1;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x);
        if (screen[i] == s.written[i]) continue;
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
      }
    }
  }
  s.screen = screen;
  s.dac = dac;
  s.left = x1;
  s.top = y1;
  s.width = x2 - x1 + 1;
  s.height = y2 - y1 + 1;
  s.pending = true;
  s.pendingFrame = frame;
  if (frame - s.startFrame >= kLongestFrames) Stop();
}

bool GifRecorder::Stop() {
  Impl& s = *impl_;
  if (s.gif == nullptr) return true;
  if (s.pending)
    s.Put(static_cast<int>(Centiseconds(s.lastFrame + 1) - Centiseconds(s.pendingFrame)));
  s.pending = false;
  int code = 0;
  const bool ok = EGifCloseFile(s.gif, &code) == GIF_OK && !s.failed;
  s.gif = nullptr;
  return ok;
}

}  // namespace host
