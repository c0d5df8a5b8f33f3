// The data folder lookup: pure path work and one stat per folder.
#include "host/window/data_folder.h"

#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

// "dir/" and "dir" are the same folder: named once, without the slash.
fs::path Tidy(const fs::path& p) {
  fs::path t = p.lexically_normal();
  if (t.has_relative_path() && !t.has_filename()) t = t.parent_path();
  return t;
}

// Any entry of that name counts, a damaged one too: the program then says
// what is wrong with it, rather than quietly reading another folder's copy.
bool HoldsFiles(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(dir / kMarkerFile, ec));
}

}  // namespace

DataFolderSearch FindDataFolder(const fs::path& given, const fs::path& current,
                                const fs::path& executableDir) {
  DataFolderSearch s;
  std::vector<fs::path> candidates;
  if (!given.empty()) {
    candidates.push_back(given.is_absolute() ? given : current / given);
  } else {
    candidates.push_back(current);
    if (!executableDir.empty()) {
      const fs::path exe = Tidy(executableDir);
      candidates.push_back(exe.parent_path() / "share" / "vorna");
      candidates.push_back(exe);
    }
  }
  for (fs::path& c : candidates) {
    c = Tidy(c);
    bool seen = false;
    for (const fs::path& t : s.tried) seen = seen || t == c;
    if (seen) continue;
    s.tried.push_back(c);
    if (HoldsFiles(c)) {
      s.found = c;
      break;
    }
  }
  return s;
}

std::string NotFoundMessage(const DataFolderSearch& search) {
  std::string m = "vorna: the magazine's files (";
  m += kMarkerFile;
  m += " and the others) are not in ";
  for (size_t i = 0; i < search.tried.size(); ++i) {
    if (i > 0) m += i + 1 == search.tried.size() ? " or " : ", ";
    m += search.tried[i].string();
  }
  return m;
}

}  // namespace host
