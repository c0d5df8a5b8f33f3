// Must be refused: the stand-in PC may not call the operating system itself.
#include <unistd.h>

#include <cstdint>

#include "pc/pc.h"

int ProbeOs() { return static_cast<int>(::getpid()); }
