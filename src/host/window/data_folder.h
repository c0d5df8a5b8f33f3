// Where the magazine's five files are: the folder its program is started in.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The file the messages name for the set.
inline constexpr const char* kMarkerFile = "gfx1.dat";
// The magazine's five files, in the order the program opens them.
inline constexpr std::array<const char*, 5> kDataFiles = {"gfx2.dat", "gfx1.dat", "gfx_1.dat", "gfxs.dat",
                                                          "gfx_s.dat"};

// A folder that holds some of the five names but not all.
struct IncompleteFolder {
  std::filesystem::path folder;
  std::vector<std::string> missing;
};

struct DataFolderSearch {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> tried;  // in the order looked at
  std::vector<IncompleteFolder> incomplete;  // of those tried
};

// With `given` (FOLDER or --dir), that folder alone. Otherwise the current
// folder, then ../share/vorna beside the executable's bin/ (an install), then
// the executable's own folder (the build's ready-to-run folder). A folder
// counts when it holds an entry of each of the five names, whatever it is.
DataFolderSearch FindDataFolder(const std::filesystem::path& given,
                                const std::filesystem::path& current,
                                const std::filesystem::path& executableDir);

// One line for standard error when nothing was found, naming the folders
// and what the incomplete ones lack.
std::string NotFoundMessage(const DataFolderSearch& search);

}  // namespace host
