// The window as the reader left it, remembered between runs in a small text
// file under $XDG_STATE_HOME/vorna/ (default ~/.local/state/vorna/).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/window/window_options.h"

namespace host {

struct WindowState {
  int width = 0;  // the window's size out of full screen
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// $XDG_STATE_HOME/vorna/window, or $HOME/.local/state/vorna/window when that
// is unset or not absolute; empty when neither gives a folder.
std::filesystem::path WindowStatePath(const char* xdgStateHome, const char* home);

std::string FormatWindowState(const WindowState& state);
// nullopt for a text that is not a whole, valid state; `why` says what is wrong.
std::optional<WindowState> ParseWindowState(std::string_view text, std::string& why);

// nullopt when there is no file, and when it cannot be read or is damaged:
// then `problem` is one line for standard error.
std::optional<WindowState> ReadWindowState(const std::filesystem::path& file, std::string& problem);
// Whole or not at all: written beside the file under another name, then
// renamed over it. False with the reason in `error`.
bool WriteWindowState(const std::filesystem::path& file, const WindowState& state, std::string& error);

// The remembered window, unless the reader asked for a size or full screen.
void ApplyWindowState(WindowOptions& options, const WindowState& state);

}  // namespace host
