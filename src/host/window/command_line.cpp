// The command line: options as getopt_long reads them, without its global
// state and its own messages, so that every case can be tested.
#include "host/window/command_line.h"

#include <array>
#include <charconv>
#include <optional>

#ifndef VORNA_VERSION
#define VORNA_VERSION "unknown"
#endif

namespace host {

namespace {

enum class Id { Dir, Fullscreen, Help, Integer, Shots, Version, Window };

struct Option {
  std::string_view name;
  Id id;
  bool takesValue;
};

constexpr std::array<Option, 7> kOptions = {{
    {"dir", Id::Dir, true},
    {"fullscreen", Id::Fullscreen, false},
    {"help", Id::Help, false},
    {"integer", Id::Integer, false},
    {"shots", Id::Shots, true},
    {"version", Id::Version, false},
    {"window", Id::Window, true},
}};

// Largest side a window may ask for: well beyond any display, well inside an int.
constexpr int kMaxSide = 16384;

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// An exact name, or else the one option the prefix starts; nullptr with
// `ambiguous` set when it starts several.
const Option* Lookup(std::string_view name, bool& ambiguous) {
  ambiguous = false;
  const Option* found = nullptr;
  for (const Option& o : kOptions) {
    if (o.name == name) return &o;
    if (o.name.starts_with(name)) {
      if (found != nullptr) ambiguous = true;
      found = &o;
    }
  }
  return ambiguous ? nullptr : found;
}

std::optional<int> Side(std::string_view s) {
  if (s.empty() || s.size() > 5 || s[0] == '0') return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size() || v < 1 || v > kMaxSide) return std::nullopt;
  return v;
}

// "WxH" with both sides whole numbers from 1 to kMaxSide.
bool ParseSize(std::string_view s, int& w, int& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto a = Side(s.substr(0, x));
  const auto b = Side(s.substr(x + 1));
  if (!a || !b) return false;
  w = *a;
  h = *b;
  return true;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine cl;
  bool help = false, version = false;
  auto fail = [&](std::string message) {
    cl.action = CommandLine::Action::Error;
    cl.error = "vorna: " + std::move(message);
    return cl;
  };
  auto setDir = [&](std::string_view d) -> bool {
    if (!cl.dir.empty()) {
      fail("more than one folder: " + Quote(cl.dir) + " and " + Quote(d));
      return false;
    }
    if (d.empty()) {
      fail("the folder's name is empty");
      return false;
    }
    cl.dir = std::string(d);
    return true;
  };

  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (operandsOnly || arg == "-" || !arg.starts_with('-')) {
      if (!setDir(arg)) return cl;
      continue;
    }
    if (arg == "--") {
      operandsOnly = true;
      continue;
    }
    if (!arg.starts_with("--")) return fail("invalid option -- " + Quote(arg.substr(1, 1)));

    const std::string_view body = arg.substr(2);
    const size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    bool ambiguous = false;
    const Option* o = Lookup(name, ambiguous);
    // Named as getopt_long names them: the whole word, a value after '=' included.
    if (ambiguous) return fail("option " + Quote(arg) + " is ambiguous");
    if (o == nullptr) return fail("unrecognized option " + Quote(arg));
    const std::string full = "--" + std::string(o->name);

    std::string_view value;
    if (o->takesValue) {
      if (eq != std::string_view::npos) {
        value = body.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return fail("option " + Quote(full) + " requires an argument");
      }
    } else if (eq != std::string_view::npos) {
      return fail("option " + Quote(full) + " doesn't allow an argument");
    }

    switch (o->id) {
      case Id::Dir:
        if (!setDir(value)) return cl;
        break;
      case Id::Fullscreen:
        cl.window.fullscreen = true;
        break;
      case Id::Integer:
        cl.window.integer = true;
        break;
      case Id::Help:
        help = true;
        break;
      case Id::Version:
        version = true;
        break;
      case Id::Shots:
        if (value.empty()) return fail("the screenshot folder's name is empty");
        cl.window.shotsDir = std::string(value);
        break;
      case Id::Window:
        if (!ParseSize(value, cl.window.width, cl.window.height)) {
          return fail("invalid window size " + Quote(value) + " (WIDTHxHEIGHT, from 1 to " +
                      std::to_string(kMaxSide) + " each, as 1280x960)");
        }
        break;
    }
  }
  // As GNU programs do, --help wins over --version, and both over running.
  if (help) {
    cl.action = CommandLine::Action::Help;
  } else if (version) {
    cl.action = CommandLine::Action::Version;
  }
  return cl;
}

std::string UsageText() {
  return "Usage: vorna [OPTION]... [FOLDER]\n"
         "Shows VORNA #0, a Polish disk magazine of 1995, in a window.\n"
         "\n"
         "FOLDER is where its five files are (gfx1.dat, gfx2.dat, gfxs.dat, gfx_1.dat,\n"
         "gfx_s.dat). Without one: the current folder if it holds gfx1.dat, else the\n"
         "installed data folder (../share/vorna beside the program's bin/), else the\n"
         "folder the program itself is in.\n"
         "\n"
         "  --dir=FOLDER     the same as FOLDER\n"
         "  --fullscreen     start in full screen (Alt+Enter switches)\n"
         "  --window=WxH     start with a window of W x H pixels; the 4:3 picture\n"
         "                   is fitted into it\n"
         "  --integer        scale by whole multiples only, with black borders,\n"
         "                   instead of a last smooth step to the window's size\n"
         "  --shots=DIR      where screenshots and recordings go (default:\n"
         "                   $XDG_PICTURES_DIR/VORNA, else ~/Pictures/VORNA)\n"
         "  --help           show this help and end\n"
         "  --version        show the version and end\n"
         "\n"
         "Keys: Right arrow or mouse wheel down: next page; Left arrow or wheel up:\n"
         "previous page; Up arrow: back; Esc: leave the magazine.\n"
         "Host keys, never seen by the magazine: Alt+Enter full screen; Ctrl+F5 a\n"
         "screenshot (PNG); Ctrl+Alt+F5 starts and stops a recording (GIF).\n"
         "\n"
         "Exit status: 0 when the magazine ends, 1 when it cannot start (no display,\n"
         "no files), 2 for a bad command line, 128 + the signal's number after SIGINT\n"
         "or SIGTERM, the run-time error's number after a run-time error.\n";
}

std::string VersionText() {
  return "vorna (VORNA #0) " VORNA_VERSION "\n";
}

}  // namespace host
