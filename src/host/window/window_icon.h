// The window's icon: the logo's "V" badge, as the desktop shows it in the
// task bar and the window switcher.
#pragma once

struct SDL_Window;

namespace host {

void SetWindowIcon(SDL_Window* window);

}  // namespace host
