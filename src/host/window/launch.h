// What vorna does before the machine starts: its command line, and choosing
// the folder the program reads its files from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/window/command_line.h"

namespace host {

// Reads the command line into `out`. Returns the status to end with at once
// (after --help, --version or a bad command line), or nullopt to go on.
std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& out);

// The folder that holds the files, for `given` (empty: looked for). When none
// does: one line on standard error and a message box, since a launcher shows
// no terminal, and nullopt.
std::optional<std::filesystem::path> ChooseDataFolder(const std::string& given);

}  // namespace host
