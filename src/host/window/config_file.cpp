/*
 * Applies the reader's settings file to the WindowOptions passed in. The path is built from two
 * environment values; LoadConfigFile then reads the whole file into memory under a size limit and
 * hands the text to ReadConfig, which works through it line by line. A missing file is an ordinary
 * result, while one that is there but unreadable or malformed clears `ok`. Options are written as
 * lines are accepted, so the lines before a bad one have already taken effect when the error comes
 * back.
 */
#include "host/window/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/window/command_line.h"
#include "host/window/quoting.h"
#include "host/window/xdg_folders.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Far more than any hand-written file needs; a link to /dev/zero stays harmless.
constexpr size_t kMaxBytes = 64 * 1024;

// The result is a view into `s`. '\r' is in the set so that CRLF files work: "window = 640x480\r"
// ends in "640x480".
std::string_view Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Matches exact lower-case words, so "True" is refused; `out` keeps its old value then.
bool Boolean(std::string_view v, bool& out) {
  if (v == "true" || v == "yes" || v == "1") {
    out = true;
    return true;
  }
  if (v == "false" || v == "no" || v == "0") {
    out = false;
    return true;
  }
  return false;
}

}  // namespace

fs::path ConfigFilePath(const char* xdgConfigHome, const char* home) {
  const fs::path base = XdgBaseFolder(xdgConfigHome, home, ".config");
  // An empty base stays empty: appending to it would give a relative path, looked up in the
  // current folder.
  return base.empty() ? base : base / "vorna" / "vorna.conf";
}

bool ReadConfig(std::string_view text, std::string_view name, std::string_view home,
                WindowOptions& options, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);  // a byte-order mark from some editors
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // On a last line without a newline `end` is npos, and end + 1 would wrap to 0 and loop for
    // ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const std::string& what) {
      error = ShellQuoteIfNeeded(name) + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    // Split at the first '=', so a value may hold more of them: "shots = /a=b" gives "/a=b".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      return fail("not an 'option = value' line: " + ShellQuote(line));
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (key == "fullscreen" || key == "integer") {
      bool& flag = key == "fullscreen" ? options.fullscreen : options.integer;
      if (!Boolean(value, flag)) {
        return fail("invalid value " + ShellQuote(value) + " for " + std::string(key) +
                    " (true or false, yes or no, 1 or 0)");
      }
      // Set for `fullscreen = false` too; `integer` alone leaves it as it was.
      if (key == "fullscreen") options.shapeChosen = true;
    } else if (key == "window") {
      if (!ParseWindowSize(value, options.width, options.height))
        return fail(WindowSizeError(value));
      options.shapeChosen = true;
    } else if (key == "shots") {
      if (value.empty()) return fail("the screenshot folder's name is empty");
      // With home "/home/a", "~/shots" becomes "/home/a/shots", as substr(1) keeps the slash.
      // "~b/shots" is taken literally.
      if ((value == "~" || value.starts_with("~/")) && !home.empty()) {
        options.shotsDir = std::string(home) + std::string(value.substr(1));
      } else {
        options.shotsDir = std::string(value);
      }
    } else {
      return fail("unknown option " + ShellQuote(key) + " (fullscreen, integer, window or shots)");
    }
  }
  return true;
}

ConfigLoad LoadConfigFile(const fs::path& path, std::string_view home, WindowOptions& options) {
  ConfigLoad load;
  const std::string name = ShellQuoteIfNeeded(path.string());
  auto failed = [&](const std::string& why) {
    load.ok = false;
    load.error = name + ": " + why;
    return load;
  };
  // Non-blocking, so that a FIFO put there cannot hold the start; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, since the stat below may change errno.
    const int e = errno;
    // A folder on the way that may not be searched (HOME another user's home,
    // as under su without -) hides whether there is a file: none is taken.
    struct stat seen {};
    if (e == ENOENT || e == ENOTDIR) return load;
    // stat needs no read permission on the file itself: if it succeeds, the file is there but
    // unreadable, and that is an error.
    if (e == EACCES && ::stat(path.c_str(), &seen) != 0) {
      load.hidden = true;
      return load;
    }
    return failed(std::strerror(e));
  }
  load.found = true;
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed("not a regular file");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return failed(std::strerror(e));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // Checked after each chunk, so `text` never exceeds the limit by more than one buffer; exactly
    // 65536 bytes still pass.
    if (text.size() > kMaxBytes) {
      ::close(fd);
      return failed("longer than 64 KiB");
    }
  }
  ::close(fd);
  std::string error;
  // The raw path goes in, because ReadConfig quotes the name itself; `name` would be quoted twice.
  if (!ReadConfig(text, path.string(), home, options, error)) {
    load.ok = false;
    load.error = error;
  }
  return load;
}

}  // namespace host
