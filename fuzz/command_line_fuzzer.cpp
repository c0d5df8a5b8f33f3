// libFuzzer target: ParseCommandLine on arbitrary argument vectors, one word a
// line of the input (a NUL parts words too: no argument holds one). Each is
// held against glibc's getopt_long reading the same option table, with the
// values then taken by the documented rules; the outcome, the folder, the
// window's options and the error line must agree.
#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/window/command_line.h"
#include "host/window/quoting.h"

namespace {

using host::CommandLine;
using Action = CommandLine::Action;

// The program's options in its own order, which is the order getopt_long
// names the possibilities of an ambiguous prefix in.
const option kOptions[] = {
    {"dir", required_argument, nullptr, 'd'},
    {"fullscreen", no_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"integer", no_argument, nullptr, 'i'},
    {"list", no_argument, nullptr, 'l'},
    {"no-fullscreen", no_argument, nullptr, 'F'},
    {"no-integer", no_argument, nullptr, 'I'},
    {"open", required_argument, nullptr, 'o'},
    {"shots", required_argument, nullptr, 's'},
    {"verbose", no_argument, nullptr, 'b'},
    {"version", no_argument, nullptr, 'V'},
    {"window", required_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};

[[noreturn]] void Fail(const std::string& what, const std::vector<std::string>& words) {
  std::fprintf(stderr, "vorna fuzz: ParseCommandLine: %s; the arguments:\n", what.c_str());
  for (const std::string& w : words) std::fprintf(stderr, "  '%s'\n", w.c_str());
  std::abort();
}

// What the program echoes is quoted so that the shell reads it back as it was
// typed (control characters and all), where glibc prints it raw.
std::string Quote(std::string_view s) { return host::ShellQuote(s); }

// glibc's message with each word it quoted raw quoted the program's way: the
// words of the command line, and each of their bytes for a short option.
std::string RequotedLikeTheProgram(std::string message, const std::vector<std::string>& words) {
  std::vector<std::string> candidates = words;
  for (const std::string& w : words) {
    for (const char c : w) candidates.emplace_back(1, c);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  size_t from = 0;  // past what is already the program's way
  for (const std::string& c : candidates) {
    const std::string raw = "'" + c + "'";
    const std::string quoted = Quote(c);
    if (quoted == raw) continue;
    const size_t at = message.find(raw, from);
    if (at == std::string::npos) continue;
    message.replace(at, raw.size(), quoted);
    from = at + quoted.size();
  }
  return message;
}

// WxH, each side 1 to 16384 written in decimal without a sign, a blank or a leading zero.
bool GoodSize(std::string_view s, int& w, int& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  const auto side = [](std::string_view d) -> std::optional<int> {
    if (d.empty() || d.size() > 5 || d[0] == '0') return std::nullopt;
    long v = 0;
    for (char c : d) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    if (v > 16384) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto a = side(s.substr(0, x)), b = side(s.substr(x + 1));
  if (!a || !b) return false;
  w = *a;
  h = *b;
  return true;
}

// What the command line should give. getopt_long reads the options (with '-'
// first in its option string it hands over every operand in place, so that the
// first fault in the order of the words is the one named, as the parser stops
// at it); its own message is the error line, the list of possibilities of an
// ambiguous prefix included.
// Where getopt_long takes any value, the documented rules follow: one folder,
// not empty, as an operand or --dir; a screenshot folder not empty; a window
// of WxH. For those faults the error line must name the value.
struct Expected {
  CommandLine cl;
  std::string errorStart;  // for a fault of a value: how its line begins
};

Expected FromGetopt(const std::vector<std::string>& words) {
  std::vector<std::string> storage = words;
  std::vector<char*> argv;
  std::string name = "vorna";
  argv.push_back(name.data());
  for (std::string& w : storage) argv.push_back(w.data());
  argv.push_back(nullptr);

  Expected want;
  CommandLine& cl = want.cl;
  bool help = false, version = false, list = false;
  auto valueFault = [&](std::string start) {
    cl.action = Action::Error;
    want.errorStart = "vorna: " + std::move(start);
  };
  auto setDir = [&](const char* d) {
    if (!cl.dir.empty()) {
      valueFault("more than one folder: " + Quote(cl.dir) + " and " + Quote(d));
    } else if (*d == '\0') {
      valueFault("the folder's name is empty");
    } else {
      cl.dir = d;
    }
  };

  char* message = nullptr;
  size_t length = 0;
  FILE* capture = open_memstream(&message, &length);
  if (capture == nullptr) std::abort();
  FILE* const standardError = stderr;
  stderr = capture;
  optind = 0;  // glibc starts afresh
  opterr = 1;
  const int argc = static_cast<int>(argv.size() - 1);
  int c;
  while (cl.action != Action::Error &&
         (c = getopt_long(argc, argv.data(), "-hV", kOptions, nullptr)) != -1) {
    switch (c) {
      case 1:
        setDir(optarg);
        break;
      case 'd':
        setDir(optarg);
        break;
      case 'f':
        cl.window.fullscreen = true;
        break;
      case 'h':
        help = true;
        break;
      case 'i':
        cl.window.integer = true;
        break;
      case 'F':
        cl.window.fullscreen = false;
        break;
      case 'I':
        cl.window.integer = false;
        break;
      case 'b':
        cl.window.verbose = true;
        break;
      case 'V':
        version = true;
        break;
      case 'l':
        list = true;
        break;
      case 'o':
        cl.open = optarg;
        break;
      case 's':
        if (*optarg == '\0') {
          valueFault("the screenshot folder's name is empty");
        } else {
          cl.window.shotsDir = optarg;
        }
        break;
      case 'w':
        if (!GoodSize(optarg, cl.window.width, cl.window.height)) {
          valueFault("invalid window size " + Quote(optarg));
        }
        break;
      default:
        cl.action = Action::Error;
        break;
    }
  }
  // Operands after "--".
  for (int i = optind; cl.action != Action::Error && i < argc; ++i)
    setDir(argv[static_cast<size_t>(i)]);
  stderr = standardError;
  std::fclose(capture);
  const std::string said(message, length);
  std::free(message);

  if (cl.action == Action::Error) {
    if (want.errorStart.empty()) {
      cl.error = RequotedLikeTheProgram(said.substr(0, said.find('\n')), words);
    }
  } else if (!said.empty()) {
    Fail("getopt_long complained without an error: " + said, words);
  } else if (help) {
    cl.action = Action::Help;
  } else if (version) {
    cl.action = Action::Version;
  } else if (list) {
    cl.action = Action::List;
  }
  return want;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // getopt_long would stop at the first operand.
  ::unsetenv("POSIXLY_CORRECT");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  if (size > 0) {
    words.emplace_back();
    for (size_t i = 0; i < size; ++i) {
      const char c = static_cast<char>(data[i]);
      if (c == '\n' || c == '\0') {
        words.emplace_back();
      } else {
        words.back() += c;
      }
    }
  }
  const std::vector<std::string_view> args(words.begin(), words.end());
  const CommandLine got = host::ParseCommandLine(args);
  const Expected want = FromGetopt(words);

  if (got.action != want.cl.action) {
    Fail("action " + std::to_string(static_cast<int>(got.action)) + ", getopt_long gives " +
             std::to_string(static_cast<int>(want.cl.action)) + " (" + got.error + ")",
         words);
  }
  if (got.action == Action::Error) {
    if (want.errorStart.empty()) {
      if (got.error != want.cl.error)
        Fail("error '" + got.error + "', getopt_long says '" + want.cl.error + "'", words);
    } else if (!got.error.starts_with(want.errorStart)) {
      Fail("error '" + got.error + "', not one that begins '" + want.errorStart + "'", words);
    }
    return 0;
  }
  if (!got.error.empty()) Fail("an error line without an error", words);
  if (got.dir != want.cl.dir) Fail("folder '" + got.dir + "', not '" + want.cl.dir + "'", words);
  const host::WindowOptions &g = got.window, &w = want.cl.window;
  if (g.width != w.width || g.height != w.height) {
    Fail("window " + std::to_string(g.width) + "x" + std::to_string(g.height) + ", not " +
             std::to_string(w.width) + "x" + std::to_string(w.height),
         words);
  }
  if (g.fullscreen != w.fullscreen || g.integer != w.integer || g.verbose != w.verbose)
    Fail("the wrong switches", words);
  if (got.open != want.cl.open) Fail("the wrong place to open at", words);
  if (g.shotsDir != w.shotsDir)
    Fail("screenshot folder '" + g.shotsDir + "', not '" + w.shotsDir + "'", words);
  return 0;
}
