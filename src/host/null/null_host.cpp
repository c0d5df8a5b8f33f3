/*
 * Moves a simulated clock to a sleep's deadline, unless a callback handles the sleep or the limit
 * ends the run.
 */
#include "host/null/null_host.h"

#include <algorithm>

#include "pc/front_panel.h"

namespace host {

void NullHost::Sleep(pc::FrontPanel& panel, pc::Nanos deadline) {
  if (onSleep && onSleep(panel, deadline)) return;
  if (deadline > limit) {
    now = std::max(now, limit);
    throw pc::ProgramEnd{kHungStatus, 0};
  }
  now = std::max(now, deadline);
}

}  // namespace host
