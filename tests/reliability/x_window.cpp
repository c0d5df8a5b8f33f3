// vorna-x-window: what a window manager and the reader's desktop do to a
// window, for the real-window tests.
//   vorna-x-window close WINDOW   ask it to close, as a title bar's close button does
//   vorna-x-window unfocus        give the keyboard focus to the desktop (the root window)
//   vorna-x-window late-client    whether the display greets a client that
//                                 connected while the last one left (status 0)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/window/x_session.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorna-x-window close WINDOW | unfocus | late-client\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "late-client") == 0 && argc == 2) {
    const char* name = std::getenv("DISPLAY");
    const auto refused = xtest::LateClientRefused(name != nullptr ? name : "");
    if (refused) std::fprintf(stderr, "vorna-x-window: %s\n", refused->c_str());
    return refused ? 1 : 0;
  }
  const bool close = std::strcmp(argv[1], "close") == 0 && argc == 3;
  const bool unfocus = std::strcmp(argv[1], "unfocus") == 0 && argc == 2;
  if (!close && !unfocus) return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vorna-x-window: no display\n");
    return 1;
  }
  int status = 0;
  if (close) {
    char* end = nullptr;
    const Window window = std::strtoul(argv[2], &end, 0);
    if (end == argv[2] || *end != '\0') {
      std::fprintf(stderr, "vorna-x-window: '%s' is no window id\n", argv[2]);
      XCloseDisplay(display);
      return 2;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    status = XSendEvent(display, window, False, NoEventMask, &e) != 0 ? 0 : 1;
  } else {
    XSetInputFocus(display, DefaultRootWindow(display), RevertToPointerRoot, CurrentTime);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return status;
}
