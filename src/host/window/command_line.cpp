// The command line: options as getopt_long reads them, without its global
// state and its own messages, so that every case can be tested.
#include "host/window/command_line.h"

#include <array>
#include <charconv>
#include <optional>

#include "host/window/quoting.h"

#ifndef VORNA_VERSION
// Used when the build defines no VORNA_VERSION. It has to be a string literal, since VersionText
// joins it to its neighbours at compile time.
#define VORNA_VERSION "unknown"
#endif

namespace host {

namespace {

enum class Id { Dir, Fullscreen, Help, Integer, List, NoFullscreen, NoInteger, Open, Shots, Verbose, Version, Window };

struct Option {
  // Without the leading dashes, which ParseCommandLine strips before Lookup and puts back for
  // messages.
  std::string_view name;
  Id id;
  bool takesValue;
};

// A new option needs an Id, a row here with the array's size raised, and a case in the switch of
// ParseCommandLine. Lookup doesn't depend on the order of the rows, but the possibilities listed
// for an ambiguous prefix follow it. The short -h and -V are handled apart from this table.
constexpr std::array<Option, 12> kOptions = {{
    {"dir", Id::Dir, true},
    {"fullscreen", Id::Fullscreen, false},
    {"help", Id::Help, false},
    {"integer", Id::Integer, false},
    {"list", Id::List, false},
    {"no-fullscreen", Id::NoFullscreen, false},
    {"no-integer", Id::NoInteger, false},
    {"open", Id::Open, true},
    {"shots", Id::Shots, true},
    {"verbose", Id::Verbose, false},
    {"version", Id::Version, false},
    {"window", Id::Window, true},
}};

// Largest side a window may ask for: well beyond any display, well inside an int.
constexpr int kMaxSide = 16384;

std::string Quote(std::string_view s) { return ShellQuote(s); }

// An exact name, or else the one option the prefix starts; nullptr with
// `ambiguous` set when it starts several.
const Option* Lookup(std::string_view name, bool& ambiguous) {
  ambiguous = false;
  const Option* found = nullptr;
  for (const Option& o : kOptions) {
    // An exact name settles the search at once, with no look at the remaining rows.
    if (o.name == name) return &o;
    // So "no-f" finds no-fullscreen, while "no" starts two names and "ver" starts both verbose and
    // version. An empty name starts them all and comes out ambiguous.
    if (o.name.starts_with(name)) {
      if (found != nullptr) ambiguous = true;
      found = &o;
    }
  }
  // After several matches `found` holds merely the last of them, so it must not be handed out.
  return ambiguous ? nullptr : found;
}

// One side of a window size, or nullopt unless the whole of `s` is a number from 1 to kMaxSide.
std::optional<int> Side(std::string_view s) {
  // Five characters are enough for 16384 and keep the number far from overflowing an int. The test
  // for a leading 0 refuses "0" itself as well as "0800".
  if (s.empty() || s.size() > 5 || s[0] == '0') return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops quietly at the first character that is no digit, so "12a" is caught by `end`.
  // It does accept a minus sign, and "-5" is caught by v < 1.
  if (ec != std::errc{} || end != s.data() + s.size() || v < 1 || v > kMaxSide) return std::nullopt;
  return v;
}

}  // namespace

bool ParseWindowSize(std::string_view s, int& w, int& h) {
  // Splits at the first x of either case. In "800x600x2" the second side becomes "600x2", which
  // Side refuses.
  const size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto a = Side(s.substr(0, x));
  const auto b = Side(s.substr(x + 1));
  // Both sides are checked before either is stored, so a refused value leaves the caller's w and h
  // as they were.
  if (!a || !b) return false;
  w = *a;
  h = *b;
  return true;
}

std::string WindowSizeError(std::string_view value) {
  return "invalid window size " + Quote(value) + " (WIDTHxHEIGHT, from 1 to " + std::to_string(kMaxSide) +
         " each, as 1280x960)";
}

// One pass from left to right that ends at the first error, so "--help --bogus" is an error and
// not a request for help. Where options repeat or contradict each other the later one wins, except
// that a second folder is refused.
CommandLine ParseCommandLine(std::span<const std::string_view> args, const WindowOptions& base) {
  CommandLine cl;
  cl.window = base;
  bool help = false, version = false, list = false;
  // Marks `cl` itself as failed and returns a copy of it. setDir drops that copy and returns
  // false, and its callers then return `cl`, which carries the same error.
  auto fail = [&](std::string message) {
    cl.action = CommandLine::Action::Error;
    cl.error = "vorna: " + std::move(message);
    return cl;
  };
  auto setDir = [&](std::string_view d) -> bool {
    // An empty cl.dir means no folder has been named yet. That holds because an empty name is
    // refused below, and it lets FOLDER and --dir share one check for duplicates.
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
    // A lone "-" counts as a folder's name, and so does an empty word, which setDir then refuses.
    // Once "--" has been seen, even a word like "--list" is a folder.
    if (operandsOnly || arg == "-" || !arg.starts_with('-')) {
      if (!setDir(arg)) return cl;
      continue;
    }
    if (arg == "--") {
      operandsOnly = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      // Short options may come together, as in -hV.
      for (const char c : arg.substr(1)) {
        // Neither letter takes a value, so every character of the word must be one of these two:
        // "-hx" fails although h is known.
        if (c == 'h') {
          help = true;
        } else if (c == 'V') {
          version = true;
        } else {
          return fail("invalid option -- " + Quote(std::string_view(&c, 1)));
        }
      }
      continue;
    }

    const std::string_view body = arg.substr(2);
    const size_t eq = body.find('=');
    // With no '=' in the word, `eq` is npos and substr gives the whole body.
    const std::string_view name = body.substr(0, eq);
    bool ambiguous = false;
    const Option* o = Lookup(name, ambiguous);
    // Both name the word as given, value and all, as getopt_long does: a bare
    // "--=x" is then not mistaken for the "--" that ends the options.
    if (ambiguous) {
      std::string possible;
      for (const Option& p : kOptions) {
        if (p.name.starts_with(name)) possible += " " + Quote("--" + std::string(p.name));
      }
      return fail("option " + Quote(arg) + " is ambiguous; possibilities:" + possible);
    }
    if (o == nullptr) return fail("unrecognized option " + Quote(arg));
    // Later messages give the option's full name even when a prefix was typed: "--wi" without a
    // value is reported as --window.
    const std::string full = "--" + std::string(o->name);

    std::string_view value;
    if (o->takesValue) {
      // "--dir=" counts as having a value, an empty one, and doesn't take the next word. Each
      // option decides below whether empty will do.
      if (eq != std::string_view::npos) {
        value = body.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, so "--dir --list" names a folder called
        // "--list". Moving `i` on keeps the loop from reading it again.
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
        // --no-fullscreen and --window set this too, whatever `base` held; --integer and
        // --no-integer leave it alone.
        cl.window.shapeChosen = true;
        break;
      case Id::Integer:
        cl.window.integer = true;
        break;
      case Id::NoFullscreen:
        cl.window.fullscreen = false;
        cl.window.shapeChosen = true;
        break;
      case Id::NoInteger:
        cl.window.integer = false;
        break;
      case Id::Verbose:
        cl.window.verbose = true;
        break;
      case Id::Help:
        help = true;
        break;
      case Id::Version:
        version = true;
        break;
      case Id::List:
        list = true;
        break;
      case Id::Open:
        // Stored unchecked, even when empty; an optional without a value means --open was not
        // given.
        cl.open = std::string(value);
        break;
      case Id::Shots:
        if (value.empty()) return fail("the screenshot folder's name is empty");
        cl.window.shotsDir = std::string(value);
        break;
      case Id::Window:
        // Writes straight into the window's settings, which is fine because a refused size changes
        // neither field. Full screen is left as it was, so "--fullscreen --window=800x600" keeps
        // both.
        if (!ParseWindowSize(value, cl.window.width, cl.window.height)) return fail(WindowSizeError(value));
        cl.window.shapeChosen = true;
        break;
    }
  }
  // As GNU programs do, --help wins over --version, and both over the list
  // and over running.
  if (help) {
    // Decided after the loop, so the order of the words doesn't matter: "-Vh" gives help just as
    // "-hV" does. With none of the three flags set, the action stays Run.
    cl.action = CommandLine::Action::Help;
  } else if (version) {
    cl.action = CommandLine::Action::Version;
  } else if (list) {
    cl.action = CommandLine::Action::List;
  }
  return cl;
}

// Written out by hand and not built from kOptions, so a change to the options has to be made here
// as well.
std::string UsageText() {
  return "Usage: vorna [OPTION]... [FOLDER]\n"
         "Shows VORNA #0, a Polish disk magazine of 1995, in a window.\n"
         "\n"
         "FOLDER is where its five files are (gfx1.dat, gfx2.dat, gfxs.dat, gfx_1.dat,\n"
         "gfx_s.dat). Without one: the first of the current folder, the installed data\n"
         "folder (../share/vorna beside the program's bin/) and the folder the program\n"
         "itself is in that holds all five.\n"
         "\n"
         "  --dir=FOLDER     the same as FOLDER\n"
         "  --fullscreen     start in full screen (Alt+Enter switches)\n"
         "  --no-fullscreen  start in a window\n"
         "  --window=WxH     start with a window of W x H pixels; the 4:3 picture\n"
         "                   is fitted into it\n"
         "  --integer        scale by whole multiples only, with black borders,\n"
         "                   instead of a last smooth step to the window's size\n"
         "  --no-integer     scale to fill the window (the default)\n"
         "  --shots=DIR      where screenshots and recordings go (default: VORNA in\n"
         "                   the desktop's pictures folder, from $XDG_PICTURES_DIR,\n"
         "                   user-dirs.dirs or ~/Pictures)\n"
         "  --open=PLACE     start at a place of the issue instead of the title:\n"
         "                   2-4:3 (article 2-4, page 3), 2-4 (its first page),\n"
         "                   2 (section 2's menu) or menu (the main menu)\n"
         "  --list           list the places of the issue (sections and articles\n"
         "                   with their pages) and end\n"
         "  --verbose        say on standard error which configuration file, data\n"
         "                   folder and way of drawing are used\n"
         "  -h, --help       show this help and end\n"
         "  -V, --version    show the version and end\n"
         "\n"
         "$XDG_CONFIG_HOME/vorna/vorna.conf (else ~/.config/vorna/vorna.conf) may\n"
         "hold one 'option = value' a line for fullscreen, integer (true or false,\n"
         "yes or no, 1 or 0), window (WxH) and shots (DIR); lines starting with #\n"
         "are comments. The command line overrides the file.\n"
         "\n"
         "Keys: Right arrow or mouse wheel down: next page; Left arrow or wheel up:\n"
         "previous page; Up arrow: back; Esc: leave the magazine.\n"
         "Host keys, never seen by the magazine: Alt+Enter full screen; Ctrl+F5 a\n"
         "screenshot (PNG); Ctrl+Shift+F5 or Ctrl+Alt+F5 starts and stops a\n"
         "recording (GIF).\n"
         "\n"
         "Exit status: 0 when the magazine ends, 1 when it cannot start (no display,\n"
         "no files), 2 for a bad command line or configuration file, 128 + the\n"
         "signal's number after SIGINT or SIGTERM, the run-time error's number after\n"
         "a run-time error.\n";
}

std::string VersionText() {
  return "vorna (VORNA #0) " VORNA_VERSION "\n"
         "Copyright (C) 2026 The VORNA #0 team\n"
         "License: the program MIT <https://opensource.org/licenses/MIT>, the articles\n"
         "CC BY 4.0 <https://creativecommons.org/licenses/by/4.0/>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace host
