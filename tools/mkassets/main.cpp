// mkassets: writes the pictures and palettes into a folder, or PNG
// shots of the pictures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "icon.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "png_shot.h"

namespace {

// Maps one command-line mode to a set of output files and an exit status. main picks the mode by
// argument count and first word, and each writer gets its pictures or icons from the drawing code
// and saves them one at a time. A failed file is reported on stderr and remembered while the
// writer goes on with the rest, so one run shows each file that failed. The writers share no
// state; just their 0 or 1 reaches main, which returns it as the exit code.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so an error that only appears then, such as a full disk, is caught
  // by the test below. A failed open is caught there too, since it leaves the stream in a failed
  // state.
  out.close();
  if (!out) std::fprintf(stderr, "mkassets: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// The folder must already exist, because opening a file does not create its directories.
int WriteAssets(const std::string& dir) {
  using namespace mkassets;
  const Picture title = DrawTitle();
  const Picture main = DrawMainScreen();
  const Picture credits = DrawCredits();
  bool ok = WriteFile(dir + "/gfx2.dat", EncodePcx(title));
  // The call stands left of && so that it runs even when an earlier file failed; with ok first,
  // the remaining files would be skipped.
  ok = WriteFile(dir + "/gfx1.dat", EncodePcx(main)) && ok;
  ok = WriteFile(dir + "/gfxs.dat", EncodePcx(credits)) && ok;
  // Each raw palette comes from the same Picture as its PCX file, so the two agree.
  ok = WriteFile(dir + "/gfx_1.dat", RawPalette(main)) && ok;
  ok = WriteFile(dir + "/gfx_s.dat", RawPalette(credits)) && ok;
  return ok ? 0 : 1;
}

int WriteShots(const std::string& dir) {
  using namespace mkassets;
  // The table holds functions, not pictures, so each picture is drawn only when its turn comes.
  const struct {
    const char* name;
    Picture (*draw)();
  } shots[] = {{"title.png", DrawTitle},
               {"main.png", DrawMainScreen},
               {"credits.png", DrawCredits}};
  bool ok = true;
  for (const auto& shot : shots) {
    const std::string path = dir + "/" + shot.name;
    if (!WritePngShot(path, shot.draw(), 2)) {
      std::fprintf(stderr, "mkassets: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

// DIR/NxN/apps/vorna.png for each size, as the hicolor theme lays them out.
int WriteIcons(const std::string& dir) {
  bool ok = true;
  for (int size : mkassets::kIconSizes) {
    const std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    // With an error code passed, a folder that cannot be made does not throw; the result of
    // WriteIconPng alone decides success.
    std::error_code ec;
    std::filesystem::create_directories(sub, ec);
    if (!mkassets::WriteIconPng(sub + "/vorna.png", size)) {
      std::fprintf(stderr, "mkassets: cannot write %s/vorna.png\n", sub.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

// The web edition's favicon, its app icons and the maskable one, whose badge
// fits the 80 % circle a launcher may cut it to (corners rounded, so 0.6 does).
int WriteWebIcons(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const struct {
    const char* name;
    int size;
    double scale;
    bool opaque;
  } icons[] = {{"icon-32.png", 32, 1.0, false},
               {"icon-192.png", 192, 1.0, false},
               {"icon-512.png", 512, 1.0, false},
               {"icon-maskable-512.png", 512, 0.6, true}};
  bool ok = true;
  for (const auto& icon : icons) {
    const std::string path = dir + "/" + icon.name;
    if (!mkassets::WriteIconPng(path, icon.size, icon.scale, icon.opaque)) {
      std::fprintf(stderr, "mkassets: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // A lone --png is a mode without its folder, so it falls through to the usage text instead of
  // naming a folder.
  if (args.size() == 1 && args[0] != "--png") return WriteAssets(std::string(args[0]));
  if (args.size() == 2 && args[0] == "--png") return WriteShots(std::string(args[1]));
  if (args.size() == 2 && args[0] == "--icons") return WriteIcons(std::string(args[1]));
  if (args.size() == 2 && args[0] == "--web-icons") return WriteWebIcons(std::string(args[1]));
  if (args.size() == 2 && args[0] == "--icon-source") {
    return mkassets::WriteIconSource(std::string(args[1]), 64) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "--sample") {
    return mkassets::WritePngShot(std::string(args[1]), mkassets::DrawMainScreenSample(), 2) ? 0 : 1;
  }
  std::fprintf(
      stderr,
      "usage: mkassets <folder>          the issue's five files\n"
      "       mkassets --png <folder>    PNG shots of the three pictures\n"
      "       mkassets --sample <file>   the main screen with a sample menu, as PNG\n"
      "       mkassets --icons <folder>  the icon in every size, <folder>/NxN/apps/vorna.png\n"
      "       mkassets --icon-source <file>  the window's 64 x 64 icon as C++\n"
      "       mkassets --web-icons <folder>  the web edition's favicon and app icons\n");
  // Status 2 marks a wrong command line, apart from the 1 of a failed write.
  return 2;
}
