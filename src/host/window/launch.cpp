// Start-up steps of the window program, ahead of SDL's video.
#include "host/window/launch.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/window/data_folder.h"

namespace host {

namespace fs = std::filesystem;

std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& out) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  out = ParseCommandLine(args);
  switch (out.action) {
    case CommandLine::Action::Run:
      return std::nullopt;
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
  const fs::path current = fs::current_path(ec);
  fs::path exeDir;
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
    SDL_Quit();
  }
  return std::nullopt;
}

}  // namespace host
