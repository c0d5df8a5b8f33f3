// What vorna does before the machine starts: its configuration file and
// command line, SDL's libraries kept quiet, and choosing the folder the
// program reads its files from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/window/command_line.h"

struct SDL_Renderer;

namespace host {

// Reads the configuration file and then the command line over it into
// `out`. Returns the status to end with at once (after --help, --version, a
// bad command line or a bad configuration file), or nullopt to go on.
std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& out);

// Without a Wayland compositor, libwayland prints its own unprefixed lines
// while SDL probes for one: they go to standard error only with --verbose.
void QuietenWaylandProbe(bool verbose);

// The --verbose line on how frames reach the window: through `renderer`, or
// scaled by the host into the window's surface (`renderer` is the one it
// found, or null); `forced` is VORNA_DRAW's value.
std::string DrawingPathLine(SDL_Renderer* renderer, bool hostScales, std::string_view forced);

// The folder that holds the files, for `given` (empty: looked for). When none
// does: one line on standard error and a message box, since a launcher shows
// no terminal, and nullopt.
std::optional<std::filesystem::path> ChooseDataFolder(const std::string& given);

}  // namespace host
