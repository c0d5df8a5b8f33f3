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

// Any entry of a name counts, a damaged one too: the program then says what
// is wrong with it, rather than quietly reading another folder's copy. A
// stray file of one name alone does not make a folder the magazine's.
std::vector<std::string> Missing(const fs::path& dir) {
  std::vector<std::string> missing;
  for (const char* name : kDataFiles) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir / name, ec))) missing.emplace_back(name);
  }
  return missing;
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
    std::vector<std::string> missing = Missing(c);
    if (missing.empty()) {
      s.found = c;
      break;
    }
    if (missing.size() < kDataFiles.size()) s.incomplete.push_back({c, std::move(missing)});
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
  for (const IncompleteFolder& f : search.incomplete) {
    m += "; " + f.folder.string() + " lacks ";
    for (size_t i = 0; i < f.missing.size(); ++i) {
      if (i > 0) m += i + 1 == f.missing.size() ? " and " : ", ";
      m += f.missing[i];
    }
  }
  return m;
}

}  // namespace host
