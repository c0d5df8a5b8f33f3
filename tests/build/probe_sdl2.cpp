// Must not build: the modules and the stand-in PC never see SDL.
#include <SDL2/SDL.h>
