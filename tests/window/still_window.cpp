// vorna-still-window: one fixed picture through the window host, until the
// window closes or the process is ended. Screenshots of it drawn both ways
// (VORNA_DRAW=renderer and VORNA_DRAW=host) must be the same.
//   vorna-still-window [--fullscreen]
#include <cstdint>
#include <cstring>

#include "host/window/window_host.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  host::WindowOptions options;
  options.fullscreen = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
  host::WindowHost host(".", options);
  pc::Machine machine(host);
  machine.vga.SetMode(0x13);
  // Hard edges next to soft ramps, in every channel: each tap and weight of
  // the smooth step shows in some pixel.
  uint8_t* screen = machine.vga.Memory();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int band = (x / 40 + y / 25) % 4;
      const int v = band == 0 ? x ^ y : band == 1 ? (x * 3 + y) : band == 2 ? ((x / 2 + y / 3) & 1) * 255 : x * y;
      screen[y * 320 + x] = static_cast<uint8_t>(v);
    }
  }
  uint8_t dac[768];
  for (int i = 0; i < 256; ++i) {
    dac[i * 3] = static_cast<uint8_t>(i & 63);
    dac[i * 3 + 1] = static_cast<uint8_t>((i * 5) & 63);
    dac[i * 3 + 2] = static_cast<uint8_t>(63 - (i >> 2));
  }
  machine.vga.LoadBlock(0, 256, dac);
  pc::MakeCurrent(&machine);
  return machine.Run([&] {
    for (;;) machine.WaitUntil(machine.Now() + pc::kSecond);
  });
}
