// The null host.
#include "host/null_host.h"

#include <algorithm>

#include "pc/machine.h"

namespace host {

void NullHost::Sleep(pc::Machine& machine, pc::Nanos deadline) {
  if (onSleep && onSleep(machine, deadline)) return;
  if (deadline > limit) {
    // The clock stops at the limit but never runs back: at 700 with a limit of 600 it stays 700.
    now = std::max(now, limit);
    throw pc::ProgramEnd{kHungStatus, 0};
  }
  now = std::max(now, deadline);
}

}  // namespace host
