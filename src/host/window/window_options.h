// How the reader asked for the window, in the configuration file and on the
// command line.
#pragma once

#include <string>

namespace host {

struct WindowOptions {
  int width = 0;  // 0 x 0: the host's own size for the display
  int height = 0;
  bool fullscreen = false;
  // The size or full screen was asked for (the file or the command line, either
  // way): then the window as it was left last time does not count.
  bool shapeChosen = false;
  bool integer = false;  // whole multiples only, black borders instead of the smooth last step
  std::string shotsDir;  // empty: $XDG_PICTURES_DIR/VORNA or ~/Pictures/VORNA
  bool verbose = false;  // --verbose: what was chosen, on standard error
};

}  // namespace host
