// The frame scaled to the window by the processor, for displays whose
// renderer would do it in software anyway: the picture fills the largest
// 4:3 box, nearest-neighbour up to an integer multiple of 320 x 200 at or
// above the box, then one bilinear step down to the box, as a renderer's
// linear filter samples that multiple.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/frame.h"
#include "host/common/screen_geometry.h"

namespace host {

class FrameScaler {
 public:
  // The output's size in pixels; the tables are made again only when it
  // changes. With `integer`, the picture takes whole multiples with black
  // borders (as long as that box fits the output), not the last smooth step.
  void SetOutput(int width, int height, bool integer = false);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const PictureBox& Box() const { return box_; }

  // Writes `frame` into `out` (`pitch` pixels a row, the output's size,
  // 0xAARRGGBB): all of it, borders black, when `whole`; otherwise only the
  // output pixels that depend on a source pixel that differs from the frame
  // of the last call. Returns the rectangle written (empty for none).
  PictureBox Draw(const FramePixels& frame, uint32_t* out, int pitch, bool whole);

 private:
  // One output column (or row) samples two source columns (rows): `weight`
  // 256ths of the second, the rest of the first.
  struct Tap {
    uint16_t first = 0, second = 0;
    uint16_t weight = 0;
  };
  static std::vector<Tap> MakeTaps(int outSize, int multiple, int sourceSize);
  // Output columns x0..x1 of one source row when the box is an exact
  // multiple across; false when it is not, or for a multiple of no fast case.
  bool RepeatColumns(const uint32_t* source, int x0, int x1, uint32_t* out) const;

  int width_ = 0, height_ = 0;
  bool integer_ = false;
  PictureBox box_{};
  std::vector<Tap> columns_, rows_;
  // An exact multiple across needs no blending: a plain gather then.
  bool columnsBlend_ = false;
  std::vector<uint16_t> columnFirst_;
  // Each source row scaled across the box: output rows copy one of them or
  // blend two.
  std::vector<uint32_t> scaledRows_;
  bool haveLast_ = false;
  FramePixels last_{};
};

}  // namespace host
