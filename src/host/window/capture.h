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

// The desktop's pictures folder, as the XDG user-dirs rules find it:
// $XDG_PICTURES_DIR, else XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config by default), else ~/Pictures.
std::filesystem::path PicturesFolder();
// --shots when given; else VORNA in the pictures folder.
std::filesystem::path ShotsFolder(const std::string& option);

// A capture is written as NAME.part beside NAME, locked while it is written,
// and renamed when whole: a reader never finds a NAME cut short.
std::filesystem::path PartPath(const std::filesystem::path& path);

// The first number from 1 for which none of vorna-NNNN.png, vorna-NNNN-4x3.png
// and vorna-NNNN.gif is in `folder`, nor a .part of them still being written.
// A .part left by a program that ended midway takes no number; it is written over.
int NextFreeNumber(const std::filesystem::path& folder);
std::filesystem::path NumberedPath(const std::filesystem::path& folder, int number,
                                   const char* suffix);

// The mode 13h picture as the DAC shows it, 320 x 200, 3 bytes a pixel.
std::vector<uint8_t> PictureRgb(const pc::FrontPanel& panel);
// The same enlarged to 1280 x 960, each pixel a sharp block of 4 x 4.8.
std::vector<uint8_t> Enlarge43(const std::vector<uint8_t>& rgb);

// Writes vorna-NNNN.png and vorna-NNNN-4x3.png into `folder` (created when
// needed); returns the first path, or an empty one with `error` set (the
// file and the system's reason) and neither file left.
std::filesystem::path SaveScreenshot(const pc::FrontPanel& panel,
                                     const std::filesystem::path& folder, std::string& error);

// An animated GIF of the screen: one frame for each change, the DAC as each
// frame's palette, delays from the 70 Hz clock. Browsers show a delay under
// 2 cs as 10 cs, so a change shown for less is merged into the next one,
// which takes its start: the delays still add up to the real time. The file
// gets its name at Stop, which the destructor calls.
class GifRecorder {
 public:
  GifRecorder();
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  static constexpr int64_t kLongestFrames = 60 * 70;  // stops by itself after 60 s
  static constexpr int kShortestDelay = 2;             // centiseconds

  bool Start(const std::filesystem::path& path, std::string& error);
  // The screen at 70 Hz frame `frame`; a frame like the last one adds nothing.
  // After 60 s, or once a write fails, the recording stops by itself.
  void Frame(const pc::FrontPanel& panel, int64_t frame);
  // Ends the file and names it; false when it could not be written whole,
  // with Error() saying why and no file left. True when nothing was recording.
  bool Stop();
  bool Active() const;
  // How the last stop went, by Stop or by itself, and why a Start or a stop failed.
  bool Saved() const { return saved_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path path_;
  bool saved_ = false;
  std::string error_;
};

}  // namespace host
