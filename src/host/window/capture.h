// Keeping what the reader sees: screenshots as PNG and recordings as
// animated GIF, made from screen memory and the DAC (never the cursor).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/front_panel.h"

namespace host {

// --shots when given; else $XDG_PICTURES_DIR/VORNA; else ~/Pictures/VORNA.
std::filesystem::path ShotsFolder(const std::string& option);

// The first number from 1 for which none of vorna-NNNN.png, vorna-NNNN-4x3.png
// and vorna-NNNN.gif is in `folder`.
int NextFreeNumber(const std::filesystem::path& folder);
std::filesystem::path NumberedPath(const std::filesystem::path& folder, int number,
                                   const char* suffix);

// The mode 13h picture as the DAC shows it, 320 x 200, 3 bytes a pixel.
std::vector<uint8_t> PictureRgb(const pc::FrontPanel& panel);
// The same enlarged to 1280 x 960, each pixel a sharp block of 4 x 4.8.
std::vector<uint8_t> Enlarge43(const std::vector<uint8_t>& rgb);

// Writes vorna-NNNN.png and vorna-NNNN-4x3.png into `folder` (created when
// needed); returns the first path, or an empty one with `error` set.
std::filesystem::path SaveScreenshot(const pc::FrontPanel& panel,
                                     const std::filesystem::path& folder, std::string& error);

// An animated GIF of the screen: one frame for each change, the DAC as each
// frame's palette, delays from the 70 Hz clock. The file is complete after
// Stop, which the destructor calls.
class GifRecorder {
 public:
  GifRecorder();
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  static constexpr int64_t kLongestFrames = 60 * 70;  // stops by itself after 60 s

  bool Start(const std::filesystem::path& path, std::string& error);
  // The screen at 70 Hz frame `frame`; a frame like the last one adds nothing.
  void Frame(const pc::FrontPanel& panel, int64_t frame);
  // Ends the file; returns false when it could not be written whole.
  bool Stop();
  bool Active() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path path_;
};

}  // namespace host
