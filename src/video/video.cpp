// Video pages and drawing primitives in mode 13h.
#include "video/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/pc.h"
#include "video/palette.h"

namespace video {

VideoState Video;

namespace {

constexpr uint8_t kMode13h = 0x13;

// Writes one pixel of a line at a computed page offset. Lines are not
// clipped, so an end point off the page gives offsets that wrap into the
// neighbouring rows as they would in a DOS segment; offsets off the page's
// 64000 bytes are dropped rather than written outside it.
inline void PutLinePixel(uint8_t* base, int32_t offset, uint8_t colour) {
  if (offset >= 0 && offset < kPageSize) base[offset] = colour;
}

}  // namespace

uint8_t DetectCpu() {
  const pc::Processor& cpu = pc::Cpu();
  if (cpu.pushSpStoresDecremented && cpu.shiftCountNotMasked) return 0;
  uint8_t code;
  if (cpu.sgdtLastByte == 0xFF) {
    code = 2;
  } else {
    code = cpu.alignmentCheckFlips ? 6 : 4;
  }
  if (cpu.protectionEnabled) ++code;
  return code;
}

void VideoInit() {
  const uint8_t code = DetectCpu();
  Video.CpuClass = code == 0 ? 0 : static_cast<uint8_t>(code - 1);
  for (uint16_t y = 0; y < kPageHeight; ++y) Video.RowOffset[y] = static_cast<uint16_t>(y * kPageWidth);
  Video.PageTable.fill(nullptr);
  Video.WorkPalette.fill(0);
}

void OpenVideo(uint8_t pageCount) {
  Video.PageTable.fill(nullptr);
  Video.PageTable[1] = pc::ScreenMemory();
  Video.ActivePageBase = Video.PageTable[1];
  // Page numbers stop at 8; a larger count allocates no more than that.
  const uint8_t last = std::min<uint8_t>(pageCount, kMaxPages);
  for (uint8_t page = 2; page <= last; ++page) {
    Video.PageTable[page] = static_cast<uint8_t*>(pc::GetMem(kPageSize));
  }
  Video.PageCount = pageCount;
  Video.SavedVideoMode = pc::BiosVideoMode();
  pc::BiosSetVideoMode(kMode13h);
  pc::BiosLoadDacBlock(0, 256, StartPalette.data());
  Video.ActivePage = 1;
  for (uint8_t page = 2; page <= last; ++page) CopyPage(1, page);
}

void CloseVideo() {
  const uint8_t count = static_cast<uint8_t>(Video.PageCount);
  for (unsigned page = 2; page <= std::min<unsigned>(count, kMaxPages); ++page) {
    if (Video.PageTable[page] != nullptr) {
      pc::FreeMem(Video.PageTable[page], kPageSize);
      Video.PageTable[page] = nullptr;
    }
  }
  Video.PageCount = 1;
  pc::BiosSetVideoMode(Video.SavedVideoMode);
}

void SetActivePage(uint8_t page) {
  Video.ActivePage = page;
  // Pages outside 1..8 have no table entry; drawing then goes nowhere.
  Video.ActivePageBase = page >= 1 && page <= kMaxPages ? Video.PageTable[page] : nullptr;
}

void CopyPage(uint8_t from, uint8_t to) {
  if (from < 1 || from > kMaxPages || to < 1 || to > kMaxPages) return;
  const uint8_t* source = Video.PageTable[from];
  uint8_t* destination = Video.PageTable[to];
  if (source == nullptr || destination == nullptr || source == destination) return;
  // Word or double-word moves give the same bytes; the compiler's block move
  // is the widest of all.
  std::memcpy(destination, source, kPageSize);
}

int32_t PixelOffset(int16_t x, int16_t y) {
  const int cx = std::clamp<int>(x, 0, kPageWidth - 1);
  const int cy = std::clamp<int>(y, 0, kPageHeight - 1);
  return static_cast<int32_t>(Video.RowOffset[static_cast<size_t>(cy)]) + cx;
}

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x > kPageWidth - 1 || y > kPageHeight - 1) return;
  if (Video.ActivePageBase == nullptr) return;
  Video.ActivePageBase[PixelOffset(x, y)] = colour;
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (Video.ActivePageBase == nullptr) return;
  const int left = std::clamp<int>(x1, 0, kPageWidth - 1);
  const int right = std::clamp<int>(x2, 0, kPageWidth - 1);
  const int top = std::clamp<int>(y1, 0, kPageHeight - 1);
  const int bottom = std::clamp<int>(y2, 0, kPageHeight - 1);
  const size_t width = static_cast<size_t>(right - left + 1);
  for (int y = top; y <= bottom; ++y) {
    std::memset(Video.ActivePageBase + Video.RowOffset[static_cast<size_t>(y)] + left, colour, width);
  }
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  uint8_t* base = Video.ActivePageBase;
  if (base == nullptr) return;
  // y * 320 as y * 256 + y * 64, with no table and no clamping.
  auto offsetOf = [](int x, int y) { return static_cast<int32_t>(y * 256 + y * 64 + x); };
  if (x1 == x2) {
    const int top = std::min<int>(y1, y2);
    const int count = std::abs(y2 - y1) + 1;
    int32_t offset = offsetOf(x1, top);
    for (int i = 0; i < count; ++i, offset += kPageWidth) PutLinePixel(base, offset, colour);
    return;
  }
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  int dy = y2 - y1;
  int32_t offset = offsetOf(x1, y1);
  if (dy == 0) {
    for (int i = 0; i <= dx; ++i) PutLinePixel(base, offset + i, colour);
    return;
  }
  const int32_t rowStep = dy > 0 ? kPageWidth : -kPageWidth;
  dy = std::abs(dy);
  const bool xMajor = dy <= dx;
  const int major = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  int e = 2 * minor - major;
  const int a = 2 * minor;
  const int b = 2 * minor - 2 * major;
  for (int i = 0; i <= major; ++i) {
    PutLinePixel(base, offset, colour);
    offset += xMajor ? 1 : rowStep;
    if (e >= 0) {
      offset += xMajor ? rowStep : 1;
      e += b;
    } else {
      e += a;
    }
  }
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
}

}  // namespace video
