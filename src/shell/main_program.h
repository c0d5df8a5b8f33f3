// The program's entry: start-up in its fixed order, the main loop, and the
// two ways the magazine ends.
#pragma once

namespace shell {

// The body of the program; it ends by returning (exit code 0) or through
// the run time's program end.
void VornaMain();

// The way menus and readers end the program: the exit screen, then exit code 0.
[[noreturn]] void ExitWithCredits();

// Every module's state as the program found it when DOS loaded it: for a
// host that starts the program again in the same process, and for tests.
void ResetModules();

}  // namespace shell
