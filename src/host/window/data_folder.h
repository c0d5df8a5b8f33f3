// Where the magazine's five files are: the folder its program is started in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The file whose presence marks a folder as the magazine's.
inline constexpr const char* kMarkerFile = "gfx1.dat";

struct DataFolderSearch {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> tried;  // in the order looked at
};

// With `given` (FOLDER or --dir), that folder alone. Otherwise the current
// folder, then ../share/vorna beside the executable's bin/ (an install), then
// the executable's own folder (the build's ready-to-run folder). A folder
// counts when it holds an entry named kMarkerFile, whatever it is.
DataFolderSearch FindDataFolder(const std::filesystem::path& given,
                                const std::filesystem::path& current,
                                const std::filesystem::path& executableDir);

// One line for standard error when nothing was found, naming the folders.
std::string NotFoundMessage(const DataFolderSearch& search);

}  // namespace host
