// Replay scripts: one command a line, turned into input events on the 70 Hz
// frame clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/scan_codes.h"

namespace host {

struct ScriptEvent {
  enum class Kind { KeyDown, KeyUp, Move, Press, Release, Shot, Stop };
  int64_t frame;  // when, in frames of the 70 Hz clock from the start
  Kind kind;
  KeyCode key{};       // KeyDown, KeyUp
  int x = 0, y = 0;    // Move, in mouse-driver units
  int button = 0;      // Press, Release: 0 left, 1 right, 2 middle
  std::string name;    // Shot
  int status = 0;      // Stop: the status the run ends with (a signal's 128 + number)
  int line = 0;
};

struct Script {
  std::vector<ScriptEvent> events;  // in time order
  int64_t endFrame = 0;             // the frame of the script's last line
};

struct ScriptError {
  int line;
  std::string message;
};

// Parses a script; throws ScriptError with the line number on a bad line.
Script ParseScript(std::string_view text);

}  // namespace host
