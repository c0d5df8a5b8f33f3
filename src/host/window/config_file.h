// The reader's configuration file: one `option = value` a line for the long
// options that shape the window, read before the command line overrides it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/window/window_options.h"

namespace host {

// $XDG_CONFIG_HOME/vorna/vorna.conf when that variable is an absolute path
// (a relative one is to be ignored), else $HOME/.config/vorna/vorna.conf;
// empty when neither gives an absolute folder.
std::filesystem::path ConfigFilePath(const char* xdgConfigHome, const char* home);

// Reads `text` over `options`. `#` at the start of a line (after blanks)
// makes it a comment; blank lines are skipped; the keys are fullscreen and
// integer (true/false, yes/no, 1/0), window (WxH) and shots (a folder; a
// leading ~/ is `home`). On the first bad line: false, and `error` is
// "NAME:LINE: what is wrong", with `name` as given.
bool ReadConfig(std::string_view text, std::string_view name, std::string_view home,
                WindowOptions& options, std::string& error);

struct ConfigLoad {
  bool found = false;   // false: no file there, which is no fault
  bool hidden = false;  // not found because a folder on the way may not be searched
  bool ok = true;
  std::string error;  // as ReadConfig's, or "NAME: reason" when it cannot be read
};

// Reads the file at `path` (a regular file of at most 64 KiB) over `options`.
ConfigLoad LoadConfigFile(const std::filesystem::path& path, std::string_view home,
                          WindowOptions& options);

}  // namespace host
