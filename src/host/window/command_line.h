// vorna's command line, read the GNU way: long options with `=VALUE` or the
// value as the next word, unambiguous prefixes, `--` before operands, and
// -h and -V for --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/window/window_options.h"

namespace host {

struct CommandLine {
  enum class Action { Run, Help, Version, List, Error };
  Action action = Action::Run;
  std::string dir;  // FOLDER or --dir; empty: look for the files
  WindowOptions window;
  std::optional<std::string> open;  // --open: the place to start at, as given (the launch checks it)
  std::string error;  // for Action::Error: one line naming the bad option or value
};

// `args` without the program's name, read over `base` (the configuration
// file's settings): what the command line names wins.
CommandLine ParseCommandLine(std::span<const std::string_view> args, const WindowOptions& base = {});

// "WxH" with both sides whole numbers from 1 to 16384, no leading zeros.
bool ParseWindowSize(std::string_view s, int& w, int& h);
// What is wrong with a value ParseWindowSize refused, without "vorna: ".
std::string WindowSizeError(std::string_view value);

// What --help and --version print on standard output.
std::string UsageText();
std::string VersionText();

// The line after an error, as GNU programs give it.
inline constexpr std::string_view kTryHelp = "Try 'vorna --help' for more information.";

}  // namespace host
