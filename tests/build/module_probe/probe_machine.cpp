// A module source that reaches past pc.h into the machine: the check refuses it.
#include "pc/machine.h"
#include "pc/pc.h"
