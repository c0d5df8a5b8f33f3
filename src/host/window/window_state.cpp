// Reading and writing the remembered window.
#include "host/window/window_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>

#include "host/window/xdg_folders.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSide = 16384;  // as --window allows

// The result is a view into the caller's text. A '\r' goes only from the end, so lines ending in
// CRLF parse like those ending in LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole of `s` must be a decimal number from 1 to kMaxSide without leading zeros: "720"
// passes; "0720", "720 " and "" do not. from_chars reports empty and overflowing input in `ec`, so
// the test stops before s.front() could touch an empty view.
std::optional<int> Side(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || s.front() == '0' || v < 1 || v > kMaxSide) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

fs::path WindowStatePath(const char* xdgStateHome, const char* home) {
  const fs::path base = XdgBaseFolder(xdgStateHome, home, ".local/state");
  // An empty base stays empty: appending to it would give the relative path vorna/window.
  // ReadWindowState takes an empty path as no file.
  return base.empty() ? base : base / "vorna" / "window";
}

// ParseWindowState must accept this text: both keys once, and a newline after the last line too.
std::string FormatWindowState(const WindowState& state) {
  return "# VORNA #0: the window at the end of the last run\n"
         "size = " +
         std::to_string(state.width) + "x" + std::to_string(state.height) +
         "\n"
         "fullscreen = " +
         (state.fullscreen ? "yes" : "no") + "\n";
}

std::optional<WindowState> ParseWindowState(std::string_view text, std::string& why) {
  WindowState state;
  bool size = false, fullscreen = false;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t nl = text.find('\n');
    // Every line must end in a newline, or a file cut from "size = 1280x720" to "size = 1280x7"
    // would pass as a valid size.
    if (nl == std::string_view::npos) {
      why = "line " + std::to_string(number) + " is cut short";
      return std::nullopt;
    }
    const std::string_view line = Trim(text.substr(0, nl));
    text.remove_prefix(nl + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : Trim(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
    const std::string where = "line " + std::to_string(number);
    if (eq == std::string_view::npos) {
      why = where + " is not 'name = value'";
      return std::nullopt;
    }
    // A key seen before fails this test and falls through to the last branch, so a second size is
    // refused instead of replacing the first.
    if (key == "size" && !size) {
      // Split at the first 'x': "960x720x2" leaves "720x2" for the height, which Side refuses.
      const size_t x = value.find('x');
      const auto w = x == std::string_view::npos ? std::nullopt : Side(value.substr(0, x));
      const auto h = x == std::string_view::npos ? std::nullopt : Side(value.substr(x + 1));
      if (!w || !h) {
        why = where + ": no size";
        return std::nullopt;
      }
      state.width = *w;
      state.height = *h;
      size = true;
    } else if (key == "fullscreen" && !fullscreen) {
      if (value != "yes" && value != "no") {
        why = where + ": fullscreen is yes or no";
        return std::nullopt;
      }
      state.fullscreen = value == "yes";
      fullscreen = true;
    } else {
      why = where + ": '" + std::string(key) + "' is unknown or said twice";
      return std::nullopt;
    }
  }
  if (!size || !fullscreen) {
    why = size ? "no fullscreen line" : "no size line";
    return std::nullopt;
  }
  return state;
}

std::optional<WindowState> ReadWindowState(const fs::path& file, std::string& problem) {
  problem.clear();
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link gets past here and is reported as
  // unreadable, not taken for a missing file.
  if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  // A few short lines: anything longer is not ours.
  char buffer[4097];
  // The buffer holds one byte more than the 4096 allowed, so a full one means too long. A shorter
  // file sets eofbit and failbit, hence the test of bad() and not fail() below.
  in.read(buffer, sizeof buffer);
  const auto got = static_cast<size_t>(in.gcount());
  std::string why;
  std::optional<WindowState> state;
  if (!in.is_open() || in.bad()) {
    why = "cannot be read";
  } else if (got == sizeof buffer) {
    why = "too long";
  } else {
    state = ParseWindowState(std::string_view(buffer, got), why);
  }
  if (!state) problem = "vorna: ignoring the remembered window in " + file.string() + ": " + why;
  return state;
}

bool WriteWindowState(const fs::path& file, const WindowState& state, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot make " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  // In the same folder, so that the rename stays within one file system. mkstemp fills in the X's
  // in place, and `temp` then holds the real name.
  std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write in " + file.parent_path().string() + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = FormatWindowState(state);
  // mkstemp makes the file private to its owner. From here `failed` keeps the first error, and
  // each later step but the close is skipped once it is set.
  int failed = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  // write may take only part of the text, so `done` moves on by what it took; a return of 0 counts
  // as EIO, or the loop might never end.
  for (size_t done = 0; failed == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed = n < 0 ? errno : EIO;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that the old state is not replaced by a file whose
  // contents have yet to reach the disk.
  if (failed == 0 && ::fsync(fd) != 0) failed = errno;
  if (::close(fd) != 0 && failed == 0) failed = errno;
  if (failed == 0 && ::rename(temp.c_str(), file.c_str()) == 0) return true;
  // Still 0 here means that the rename failed; errno is saved before other calls can change it.
  if (failed == 0) failed = errno;
  error = "cannot write " + file.string() + ": " + std::strerror(failed);
  ::unlink(temp.c_str());
  return false;
}

void ApplyWindowState(WindowOptions& options, const WindowState& state) {
  if (options.shapeChosen) return;
  options.width = state.width;
  options.height = state.height;
  options.fullscreen = state.fullscreen;
}

}  // namespace host
