// The window's own keys (Alt+Enter, Ctrl+F5, Ctrl+Alt+F5 or Ctrl+Shift+F5), kept from the
// program whole: the program sees neither them nor the Ctrl, Alt or Shift
// pressed for them, which are held back until it is clear what they are for.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

enum class HostCommand { Nothing, ToggleFullscreen, Screenshot, ToggleRecording };

// A key of the window by its USB HID usage, as SDL's scancodes number them.
struct KeyPass {
  int usage;
  bool down;
};

class HostKeys {
 public:
  // One key event; what the program is to see of it (in order) goes to
  // `pass`. `mods`: which of Ctrl, Alt, Shift are down, this key included.
  struct Mods {
    bool ctrl = false, alt = false, shift = false;
  };
  HostCommand Feed(int usage, bool down, bool repeat, Mods mods, std::vector<KeyPass>& pass);
  // The window lost the keyboard: what was held back is forgotten.
  void Reset();

  static constexpr int kReturn = 40, kF5 = 62;
  static constexpr int kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226;
  static constexpr int kRightCtrl = 228, kRightShift = 229, kRightAlt = 230;

 private:
  struct Modifier {
    int usage;
    bool used;  // took part in a host key: its release is the host's too
  };
  std::vector<Modifier> pending_;  // down, not yet passed on
  std::vector<int> swallowed_;     // host keys down: their repeats and release are ours

  static bool IsModifier(int usage);
  void Flush(std::vector<KeyPass>& pass);
};

}  // namespace host
