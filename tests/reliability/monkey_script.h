// The monkey reader: seeded random reading scripts for vorna-replay. Presses,
// releases and long holds of every key, pointer motion anywhere (far outside
// the screen too), clicks and long presses of every button, bursts with no
// wait between; each script ends with the same way out.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace reliability {

// Every key name a script may use.
const std::vector<std::string>& MonkeyKeyNames();

struct MonkeyScript {
  std::string text;
  int events = 0;      // script events, the way out included
  int64_t frames = 0;  // the script's length in frames of the 70 Hz clock
  // What the script does, for the tests of the generator.
  std::set<std::string> keysPressed, keysHeldLong;
  std::set<std::string> buttonsPressed, buttonsHeldLong;
  bool movesOutside = false;  // x outside 0..639 or y outside 0..199
  bool hasBurst = false;      // several events in one frame
};

// The way out every script ends with: everything released, a click where no
// screen has a hot spot, then Esc held until the program ends.
extern const char* const kMonkeyWayOut;
// The shot each script takes just before its way out: it shows that the run
// read that far.
extern const char* const kMonkeyDeepShot;

MonkeyScript MakeMonkeyScript(uint64_t seed, int actions);

}  // namespace reliability
