// Must be refused: output goes to the world through the Host, not stdio.
#include <cstdio>

void ProbeStdio() { std::puts("VORNA"); }
