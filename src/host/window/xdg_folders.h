// The XDG base folders of the window program's own files: the variable
// ($XDG_CONFIG_HOME, $XDG_STATE_HOME) counts only when it is absolute, else the
// default under an absolute home folder, else there is none.
#pragma once

#include <filesystem>

namespace host {

inline std::filesystem::path XdgBaseFolder(const char* variable, const char* home, const char* underHome) {
  if (variable != nullptr && variable[0] == '/') return variable;
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / underHome;
  return {};
}

}  // namespace host
