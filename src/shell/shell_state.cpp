// The shell's module-level state.
#include "shell/shell_state.h"

namespace shell {

ShellState Shell;

}  // namespace shell
