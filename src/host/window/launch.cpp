// Start-up steps of the window program, ahead of SDL's video.
#include "host/window/launch.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/guide/travel.h"
#include "host/window/config_file.h"
#include "host/window/data_folder.h"
#include "host/window/quoting.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// --help and --version never read the file: a broken one cannot hide them.
std::optional<int> ReadConfigFile(const std::vector<std::string_view>& args, CommandLine& out) {
  const char* home = std::getenv("HOME");
  const fs::path path = ConfigFilePath(std::getenv("XDG_CONFIG_HOME"), home);
  WindowOptions fromFile;
  ConfigLoad load;
  // Without a usable path `load` keeps its defaults, ok and not found, and start-up goes on. The
  // "" stands in for null because a string_view cannot be made from a null pointer.
  if (!path.empty()) load = LoadConfigFile(path, home != nullptr ? home : "", fromFile);
  if (!load.ok) {
    std::fprintf(stderr, "vorna: %s\n", load.error.c_str());
    return 2;
  }
  // Parses the arguments a second time, now starting from the file's values, and replaces the
  // whole result of the first parse in ReadCommandLine.
  out = ParseCommandLine(args, fromFile);
  if (out.window.verbose) {
    if (path.empty()) {
      std::fputs("vorna: configuration file: none (neither XDG_CONFIG_HOME nor HOME is absolute)\n", stderr);
    } else {
      std::fprintf(stderr, "vorna: configuration file: %s%s\n",
                   ShellQuoteIfNeeded(path.string()).c_str(),
                   load.found ? "" : load.hidden ? " (not read: its folder may not be searched)" : " (not there)");
    }
  }
  return std::nullopt;
}

// A global because the handler's signature has no room for a caller's pointer.
bool waylandVerbose = false;

// The 0 in the attribute says the arguments come as a va_list, so the compiler checks the format
// string alone. Text beyond 511 characters is cut.
__attribute__((format(printf, 1, 0))) void OnWaylandLog(const char* format, va_list args) {
  if (!waylandVerbose) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string text(line);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::fprintf(stderr, "vorna: wayland: %s\n", text.c_str());
}

}  // namespace

// The flag is set first, so the handler has its value from the first message on. RTLD_NOLOAD gives
// a handle only for a library already in the process: called before SDL has loaded libwayland,
// this installs nothing.
void QuietenWaylandProbe(bool verbose) {
  waylandVerbose = verbose;
  // Only when SDL brought libwayland in; its handler is process-wide.
  void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (wayland == nullptr) return;
  using Handler = void (*)(const char*, va_list);
  using SetHandler = void (*)(Handler);
  // Looked up by name, so the program needs no link to libwayland; if the symbol is absent, the
  // library keeps its own handler.
  if (void* set = dlsym(wayland, "wl_log_set_handler_client"); set != nullptr) {
    reinterpret_cast<SetHandler>(set)(OnWaylandLog);
  }
  dlclose(wayland);  // drops only the reference taken above
}

// Works out the renderer's name first, since both kinds of line may use it, then adds the reason
// for host scaling and the video driver. A renderer "opengl" whose driver answers "X" gives
// "drawing: SDL's renderer opengl on X, video driver x11" under X11.
std::string DrawingPathLine(SDL_Renderer* renderer, bool hostScales, std::string_view forced) {
  std::string found = "none";
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    found = info.name;
    // The prefix also takes in SDL's "opengles2", which answers the same query.
    if (found.starts_with("opengl")) {
      // The GL renderer's context is current: its driver names who draws.
      using GetString = const unsigned char* (*)(unsigned);
      const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      constexpr unsigned kGlRenderer = 0x1F01;
      const auto* gl =
          getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
      if (gl != nullptr) found += std::string(" on ") + gl;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string line = "drawing: ";
  if (!hostScales) {
    line += "SDL's renderer " + found;
  } else {
    line += "the host scales each frame into the window's surface (";
    // Tested before the renderer, so a forced choice is named as the reason even when there is no
    // renderer either.
    if (forced == "host") {
      line += "VORNA_DRAW=host";
    } else if (renderer == nullptr) {
      line += "no renderer could be made";
    } else {
      line += "renderer " + found + " draws with the processor";
    }
    line += ")";
  }
  return line + ", video driver " + (driver != nullptr ? driver : "none");
}

// Parses once over default options to learn the action and catch bad arguments; only Run goes on
// to ReadConfigFile, which parses again over the file's values. Text for the other actions goes to
// stdout, and the flush at the end decides between status 0 and 1.
std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& out) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  out = ParseCommandLine(args);
  switch (out.action) {
    case CommandLine::Action::Run:
      // Comes ahead of the configuration file, so an unknown place is reported even when that file
      // is bad as well.
      if (out.open && !ParseOpenPlace(*out.open)) {
        std::fprintf(stderr, "vorna: no place %s in the issue (vorna --list names them)\n",
                     ShellQuote(*out.open).c_str());
        return 2;
      }
      return ReadConfigFile(args, out);
    case CommandLine::Action::List:
      std::fputs(IssueListing().c_str(), stdout);
      break;
    case CommandLine::Action::Help:
      std::fputs(UsageText().c_str(), stdout);
      break;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      break;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "%s\n%.*s\n", out.error.c_str(), static_cast<int>(kTryHelp.size()),
                   kTryHelp.data());
      return 2;
  }
  // A full disk or a closed pipe is a failure, not a silent success.
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

std::optional<fs::path> ChooseDataFolder(const std::string& given) {
  std::error_code ec;
  // With the error_code overload a current folder that has been removed gives an empty path
  // instead of an exception.
  const fs::path current = fs::current_path(ec);
  fs::path exeDir;
  // SDL hands over a buffer the caller must free. On null `exeDir` stays empty, and FindDataFolder
  // leaves out both folders derived from it.
  if (char* base = SDL_GetBasePath(); base != nullptr) {
    exeDir = base;
    SDL_free(base);
  }
  const DataFolderSearch search = FindDataFolder(given, current, exeDir);
  if (search.found) return search.found;

  const std::string line = NotFoundMessage(search);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::string box = "VORNA #0 cannot find its files (";
  box += kMarkerFile;
  box += " and the others). It looked in:\n";
  for (const fs::path& t : search.tried) box += "\n    " + t.string();
  box += "\n\nStart it with the folder that holds them: vorna FOLDER";
  // SDL's own box needs its video running; without a display this fails at
  // once, and the line above has said it all.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VORNA #0", box.c_str(), nullptr);
    // Shuts down all of SDL, not just video, so nothing made with SDL earlier may be used after
    // this.
    SDL_Quit();
  }
  return std::nullopt;
}

}  // namespace host
