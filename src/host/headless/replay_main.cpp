// vorna-replay: the whole magazine on the headless host, driven by a script,
// for tests. Usage: vorna-replay [--dir DIR] [--out DIR] [--heap BYTES] SCRIPT
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/headless/headless_host.h"
#include "host/headless/replay_script.h"
#include "pc/front_panel.h"
#include "shell/main_program.h"

namespace {

// The exit status for everything refused before the program starts, a script that does not parse
// included.
constexpr int kUsage = 2;

// Returns the status so that main can report and leave in one statement.
int Usage(const char* why) {
  std::fprintf(stderr, "vorna-replay: %s\n", why);
  std::fprintf(stderr, "usage: vorna-replay [--dir DIR] [--out DIR] [--heap BYTES] SCRIPT\n");
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // With the signal ignored, writing to a pipe whose reader has gone fails with an error instead
  // of ending the process, so the replay can still finish its shots.
  std::signal(SIGPIPE, SIG_IGN);
  std::string dir = ".", out = ".", scriptPath;
  size_t heap = pc::kDefaultHeapCapacity;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the value, so the loop does not read it again as an argument. Whatever follows
    // is taken: "--dir --out" names a folder called "--out".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--dir" || arg == "--out" || arg == "--heap") {
      const char* v = value();
      if (v == nullptr) return Usage("an option needs a value");
      if (arg == "--dir") dir = v;
      if (arg == "--out") out = v;
      if (arg == "--heap") {
        const std::string_view s = v;
        // The whole value must be digits: "64k" stops at the k and is refused, as is a number too
        // large for size_t.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), heap);
        if (ec != std::errc() || end != s.data() + s.size()) return Usage("--heap takes a number of bytes");
      }
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      // A lone "-" does not come here: it is taken as the script's name and means standard input.
      return Usage("unknown option");
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return Usage("only one script");
    }
  }
  if (scriptPath.empty()) return Usage("no script");

  std::string text;
  {
    std::ifstream in(scriptPath == "-" ? "/dev/stdin" : scriptPath, std::ios::binary);
    if (!in) return Usage(("cannot read the script " + scriptPath).c_str());
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  host::Script script;
  try {
    // Parsed before the host exists, so a mistake in any line is reported before the program has
    // run at all.
    script = host::ParseScript(text);
  } catch (const host::ScriptError& e) {
    std::fprintf(stderr, "vorna-replay: %s:%d: %s\n", scriptPath.c_str(), e.line, e.message.c_str());
    return kUsage;
  }

  std::error_code ec;
  // Made absolute so that shot paths do not depend on the working directory later on. The folder
  // has to exist already; it is not created.
  const std::filesystem::path outDir = std::filesystem::absolute(out, ec);
  if (ec || !std::filesystem::is_directory(outDir)) return Usage("--out must name a folder");
  if (!std::filesystem::is_directory(dir, ec)) return Usage("--dir must name a folder");

  host::HeadlessHost host(std::move(script), outDir.string(), dir);
  pc::Computer computer(host, heap);
  return computer.Run(shell::VornaMain);
}
