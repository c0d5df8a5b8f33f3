#include "tests/reliability/monkey_script.h"

#include <array>
#include <sstream>

namespace reliability {

namespace {

// A small generator of our own: the same seed gives the same script with
// every standard library.
class Random {
 public:
  // The seed is mixed first: neighbouring seeds give unrelated scripts.
  explicit Random(uint64_t seed) : state_(Mix(seed ^ 0x2545F4914F6CDD1Dull)) {}
  uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ull); }  // splitmix64
  // A number from low to high, both included.
  int64_t In(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(int percent) { return In(1, 100) <= percent; }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

const char* const kButtons[] = {"left", "right", "middle"};

struct Spot {
  int x, y;
};

// Places where something happens on some screen: menu slots, the logo, the
// page buttons; the exit button is left to chance, so that runs go deep.
constexpr std::array<Spot, 11> kHotSpots = {{{237, 70},
                                             {237, 80},
                                             {237, 90},
                                             {237, 100},
                                             {237, 110},
                                             {237, 120},
                                             {40, 17},
                                             {259, 186},
                                             {312, 186},
                                             {391, 186},
                                             {443, 186}}};

}  // namespace

const std::vector<std::string>& MonkeyKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"Esc",   "Enter", "Space",  "Backspace", "Tab",    "Left",
                                  "Right", "Up",    "Down",   "Home",      "End",    "PgUp",
                                  "PgDn",  "Ins",   "Del",    "LShift",    "RShift", "Ctrl",
                                  "Alt",   "Minus", "Equals", "KPPlus",    "KPMinus"};
    for (int i = 1; i <= 10; ++i) n.push_back("F" + std::to_string(i));
    for (char c = 'A'; c <= 'Z'; ++c) n.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) n.push_back(std::string(1, c));
    for (int i = 0; i <= 9; ++i) n.push_back("KP" + std::to_string(i));
    return n;
  }();
  return names;
}

const char* const kMonkeyDeepShot = "deep";
const char* const kMonkeyWayOut = "click 600 100\nkey down Esc\nwait 700\n";

MonkeyScript MakeMonkeyScript(uint64_t seed, int actions) {
  Random rnd(seed);
  const auto& keys = MonkeyKeyNames();
  MonkeyScript s;
  std::ostringstream out;
  out << "# monkey reader, seed " << seed << "\n";
  auto wait = [&](int64_t frames) {
    if (frames <= 0) return;
    out << "wait " << frames << "\n";
    s.frames += frames;
  };
  // Esc ends the program from every screen but the credits picture: it
  // comes rarely, so that most runs go deep before their way out.
  auto key = [&]() -> const std::string& {
    return keys[static_cast<size_t>(rnd.In(1, static_cast<int64_t>(keys.size()) - 1))];
  };
  auto button = [&]() -> std::string { return kButtons[rnd.In(0, 2)]; };
  auto coordinate = [&](int64_t size) -> int64_t {
    switch (rnd.In(0, 9)) {
      case 0:
        return rnd.In(-32768, -1);
      case 1:
        return rnd.In(size, 32767);
      case 2:
        return rnd.In(-3, 2);
      case 3:
        return rnd.In(size - 3, size + 2);
      default:
        return rnd.In(0, size - 1);
    }
  };
  auto position = [&](bool hot) {
    int64_t x, y;
    if (hot) {
      const Spot& p = kHotSpots[static_cast<size_t>(rnd.In(0, kHotSpots.size() - 1))];
      x = p.x + rnd.In(-2, 2);
      y = p.y + rnd.In(-1, 1);
    } else {
      x = coordinate(640);
      y = coordinate(200);
    }
    if (x < 0 || x > 639 || y < 0 || y > 199) s.movesOutside = true;
    return std::to_string(x) + " " + std::to_string(y);
  };

  // One action: a few events, and mostly a wait after them.
  auto act = [&]() {
    if (rnd.In(1, 1000) <= 2) {
      const bool hold = rnd.Chance(50);
      out << "key down Esc\n";
      wait(hold ? rnd.In(70, 1400) : 2);
      out << "key up Esc\n";
      s.keysPressed.insert("Esc");
      if (hold) s.keysHeldLong.insert("Esc");
      s.events += 2;
      return;
    }
    const int64_t pick = rnd.In(1, 100);
    if (pick <= 14) {
      const std::string& k = key();
      out << "tap " << k << "\n";
      s.keysPressed.insert(k);
      s.frames += 2;
      s.events += 2;
    } else if (pick <= 22) {
      const std::string& k = key();
      out << "key down " << k << "\n";
      s.keysPressed.insert(k);
      ++s.events;
    } else if (pick <= 28) {
      out << "key up " << key() << "\n";
      ++s.events;
    } else if (pick <= 39) {
      // A long hold: 1 to 20 seconds.
      const std::string& k = key();
      out << "key down " << k << "\n";
      wait(rnd.In(70, 1400));
      out << "key up " << k << "\n";
      s.keysPressed.insert(k);
      s.keysHeldLong.insert(k);
      s.events += 2;
    } else if (pick <= 54) {
      out << "move " << position(false) << "\n";
      ++s.events;
    } else if (pick <= 62) {
      const std::string b = button();
      const bool press = rnd.Chance(50);
      out << (press ? "press " : "release ") << b << "\n";
      if (press) s.buttonsPressed.insert(b);
      ++s.events;
    } else if (pick <= 74) {
      out << "click " << position(rnd.Chance(60)) << "\n";
      s.buttonsPressed.insert("left");
      s.frames += 2;
      s.events += 3;
    } else if (pick <= 79) {
      // A long press somewhere: half a second to 10 seconds.
      const std::string b = button();
      out << "move " << position(rnd.Chance(50)) << "\npress " << b << "\n";
      wait(rnd.In(35, 700));
      out << "release " << b << "\n";
      s.buttonsPressed.insert(b);
      s.buttonsHeldLong.insert(b);
      s.events += 3;
    } else if (pick <= 85) {
      // A burst: several events in the same frame.
      const int64_t n = rnd.In(3, 12);
      for (int64_t i = 0; i < n; ++i) {
        switch (rnd.In(0, 3)) {
          case 0:
            out << "key down " << key() << "\n";
            break;
          case 1:
            out << "key up " << key() << "\n";
            break;
          case 2:
            out << "move " << position(rnd.Chance(30)) << "\n";
            break;
          default: {
            const std::string b = button();
            const bool press = rnd.Chance(50);
            out << (press ? "press " : "release ") << b << "\n";
            if (press) s.buttonsPressed.insert(b);
          }
        }
        ++s.events;
      }
      s.hasBurst = true;
    } else if (pick <= 97) {
      wait(rnd.In(1, 35));
    } else {
      wait(rnd.In(70, 700));
    }
    // Most actions are followed by a short pause; some come back to back.
    if (rnd.Chance(60)) wait(rnd.In(1, 20));
  };
  for (int i = 0; i < actions; ++i) act();

  // A shot where the reading ends: written only when the run got this far.
  out << "shot " << kMonkeyDeepShot << "\n";
  ++s.events;
  // The way out: let go of everything, one click, Esc held.
  out << "# the way out\n";
  for (const std::string& k : keys) out << "key up " << k << "\n";
  for (const char* b : kButtons) out << "release " << b << "\n";
  out << kMonkeyWayOut;
  s.events += static_cast<int>(keys.size()) + 3 + 3 + 1;
  s.frames += 2 + 700;
  s.text = out.str();
  return s;
}

}  // namespace reliability
