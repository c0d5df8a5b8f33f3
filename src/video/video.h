// Video pages and drawing primitives in mode 13h: up to eight 64000-byte
// pages, page 1 being the screen, with the active page as drawing target.
#pragma once

#include <array>
#include <cstdint>

namespace video {

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kPageSize = kPageWidth * kPageHeight;  // 64000
constexpr int kMaxPages = 8;

using Palette = std::array<uint8_t, 768>;

struct VideoState {
  uint8_t SavedVideoMode = 0;
  uint8_t ActivePage = 0;
  uint8_t CpuClass = 0;
  uint8_t* ActivePageBase = nullptr;
  std::array<uint8_t*, kMaxPages + 1> PageTable{};  // pages 1..8; entry 0 unused
  uint16_t PageCount = 0;
  Palette WorkPalette{};
  std::array<uint16_t, kPageHeight> RowOffset{};
};

// The module's state; `Video = VideoState{}` is the program-start state.
extern VideoState Video;

void VideoInit();
uint8_t DetectCpu();
void OpenVideo(uint8_t pageCount);
void CloseVideo();
void SetActivePage(uint8_t page);
void CopyPage(uint8_t from, uint8_t to);
int32_t PixelOffset(int16_t x, int16_t y);
void PutPixel(int16_t x, int16_t y, uint8_t colour);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

}  // namespace video
