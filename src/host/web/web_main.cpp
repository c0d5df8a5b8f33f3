// The magazine in a browser tab: the page's script loads this module, which
// runs the magazine, shows its end in the page and starts it again when the
// reader asks.
#include <emscripten/emscripten.h>

#include <string>

#include "host/guide/screen_guide.h"
#include "host/web/dom_keys.h"
#include "host/web/web_host.h"
#include "pc/front_panel.h"
#include "shell/main_program.h"
#include "shell/screen_view.h"

extern "C" {
void vorna_js_ended(int status);
void vorna_js_wait_restart();  // suspends until the reader asks for a new start
void vorna_js_started();
}

namespace host {

WebHost& PageHost() {
  static WebHost host("/vorna");
  return host;
}

}  // namespace host

namespace {

char keyCode[32];
char placeName[16];

}  // namespace

extern "C" {

// The page writes KeyboardEvent.code here before it calls vorna_key.
EMSCRIPTEN_KEEPALIVE char* vorna_key_code() { return keyCode; }

// 0: not a key of the PC's; 1: the program's; 2: the host's Alt+Enter.
EMSCRIPTEN_KEEPALIVE int vorna_key(int down, int ctrl, int alt, int shift, int repeat) {
  keyCode[sizeof keyCode - 1] = '\0';
  const auto usage = host::UsageByDomCode(keyCode);
  if (!usage) return 0;
  return static_cast<int>(host::PageHost().Key(*usage, down != 0, repeat != 0, {ctrl != 0, alt != 0, shift != 0}));
}

EMSCRIPTEN_KEEPALIVE void vorna_pointer(double x, double y, int buttons) {
  host::PageHost().Pointer(x, y, buttons);
}

// A click at (x, y) in driver units, for the page's help to the reader.
EMSCRIPTEN_KEEPALIVE void vorna_click(int x, int y) { host::PageHost().Click(x, y); }

// The page writes a place's name here (as the address has it) before it calls vorna_open.
EMSCRIPTEN_KEEPALIVE char* vorna_place_name() { return placeName; }

// 1: the program is on its way there; 0: no such place, nothing changes.
EMSCRIPTEN_KEEPALIVE int vorna_open() {
  placeName[sizeof placeName - 1] = '\0';
  return host::PageHost().Open(placeName) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vorna_release_all() { host::PageHost().ReleaseAll(); }

// The picture's box in an area of w x h page pixels: x, y, w, h.
EMSCRIPTEN_KEEPALIVE int* vorna_fit(int w, int h) {
  static int box[4];
  const host::PictureBox b = host::PageHost().Fit(w, h);
  box[0] = b.x;
  box[1] = b.y;
  box[2] = b.w;
  box[3] = b.h;
  return box;
}

// The screen the reader has in front of them changes its serial with every
// description: the page asks for the whole of it only then.
EMSCRIPTEN_KEEPALIVE int vorna_screen_serial() { return static_cast<int>(shell::ShownScreen().serial & 0x7FFFFFFF); }

// The screen as JSON (host/guide/screen_guide.h), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vorna_screen() {
  static std::string json;
  json = host::ScreenJson(shell::ShownScreen());
  return json.c_str();
}

}  // extern "C"

int main() {
  host::WebHost& host = host::PageHost();
  for (;;) {
    shell::ResetModules();
    host.Begin();
    vorna_js_started();
    int status = 0;
    {
      pc::Computer computer(host);
      status = computer.Run(shell::VornaMain);
    }
    vorna_js_ended(status);
    vorna_js_wait_restart();
  }
}
