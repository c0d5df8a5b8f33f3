// Holding back Ctrl, Alt and Shift: passed on as soon as another key needs them, as
// a tap when they come up alone, never when they made a host key.
#include "host/common/host_keys.h"

#include <algorithm>

namespace host {

bool HostKeys::IsModifier(int usage) {
  return usage == kLeftCtrl || usage == kRightCtrl || usage == kLeftAlt || usage == kRightAlt ||
         usage == kLeftShift || usage == kRightShift;
}

void HostKeys::Flush(std::vector<KeyPass>& pass) {
  for (const Modifier& m : pending_) pass.push_back({m.usage, true});
  pending_.clear();
}

void HostKeys::Reset() {
  pending_.clear();
  swallowed_.clear();
}

HostCommand HostKeys::Feed(int usage, bool down, bool repeat, Mods mods,
                           std::vector<KeyPass>& pass) {
  const auto pendingAt = std::find_if(pending_.begin(), pending_.end(),
                                      [&](const Modifier& m) { return m.usage == usage; });
  const auto swallowedAt = std::find(swallowed_.begin(), swallowed_.end(), usage);
  if (swallowedAt != swallowed_.end()) {
    if (!down) swallowed_.erase(swallowedAt);
    return HostCommand::Nothing;
  }
  if (IsModifier(usage)) {
    if (down) {
      if (pendingAt == pending_.end() && !repeat) {
        pending_.push_back({usage, false});
        return HostCommand::Nothing;
      }
      if (pendingAt != pending_.end()) return HostCommand::Nothing;  // its repeats wait with it
    } else if (pendingAt != pending_.end()) {
      const bool used = pendingAt->used;
      pending_.erase(pendingAt);
      if (!used) {
        pass.push_back({usage, true});  // pressed alone: the program sees a tap
        pass.push_back({usage, false});
      }
      return HostCommand::Nothing;
    }
    pass.push_back({usage, down});  // a modifier already passed on
    return HostCommand::Nothing;
  }

  HostCommand command = HostCommand::Nothing;
  if (down && !repeat) {
    // Ctrl+Alt+F-keys switch consoles on most Linux desktops and never reach
    // a window there: Ctrl+Shift+F5 records too.
    if (usage == kF5 && mods.ctrl) {
      command = mods.alt || mods.shift ? HostCommand::ToggleRecording : HostCommand::Screenshot;
    }
    if (usage == kReturn && mods.alt && !mods.ctrl) command = HostCommand::ToggleFullscreen;
  }
  if (command != HostCommand::Nothing) {
    swallowed_.push_back(usage);
    for (Modifier& m : pending_) m.used = true;
    return command;
  }
  if (down) Flush(pass);
  pass.push_back({usage, down});
  return HostCommand::Nothing;
}

}  // namespace host
