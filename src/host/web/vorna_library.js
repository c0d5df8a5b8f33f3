// The module's calls into the page. The page (page.js) sets Module.vornaPage
// to the object that draws, writes the text and tells of the end.
mergeInto(LibraryManager.library, {
  $vornaSleep: { wake: null },

  // Suspends the program until `ms` have passed or the page has input for it.
  vorna_js_wait__deps: ['$vornaSleep'],
  vorna_js_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      var timer = 0;
      var go = function () {
        if (vornaSleep.wake !== go) return;
        vornaSleep.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      vornaSleep.wake = go;
      timer = setTimeout(go, ms);
    });
  },

  // Input came: the sleeping program wakes at once, after the event's handler.
  vorna_js_wake__deps: ['$vornaSleep'],
  vorna_js_wake: function () {
    var go = vornaSleep.wake;
    if (go) Promise.resolve().then(go);
  },

  vorna_js_idle: function () {
    Module.vornaPage.idle();
  },

  vorna_js_present: function (rgba) {
    Module.vornaPage.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
  },

  vorna_js_text: function (utf8, length) {
    Module.vornaPage.text(UTF8ToString(utf8, length));
  },

  vorna_js_clear_text: function () {
    Module.vornaPage.clearText();
  },

  vorna_js_error: function (utf8, length) {
    Module.vornaPage.error(UTF8ToString(utf8, length));
  },

  // The first start also gives the page its ways in: they need the
  // module's own helpers, which only this library sees.
  vorna_js_started: function () {
    if (!Module.vornaInput) {
      Module.vornaInput = {
        key: function (code, down, ctrl, alt, shift, repeat) {
          stringToUTF8(code, _vorna_key_code(), 32);
          return _vorna_key(down ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0, shift ? 1 : 0, repeat ? 1 : 0);
        },
        pointer: function (x, y, buttons) { _vorna_pointer(x, y, buttons); },
        click: function (x, y) { _vorna_click(x, y); },
        releaseAll: function () { _vorna_release_all(); },
        open: function (place) {
          var buffer = _vorna_place_name();
          HEAPU8[buffer + 15] = 0;
          stringToUTF8(String(place).slice(0, 15), buffer, 16);
          return _vorna_open() === 1;
        },
        screenSerial: function () { return _vorna_screen_serial(); },
        screen: function () { return JSON.parse(UTF8ToString(_vorna_screen())); },
        fit: function (w, h) {
          var p = _vorna_fit(w, h) >> 2;
          return { x: HEAP32[p], y: HEAP32[p + 1], w: HEAP32[p + 2], h: HEAP32[p + 3] };
        },
      };
    }
    Module.vornaPage.started();
  },

  vorna_js_ended: function (status) {
    Module.vornaPage.ended(status);
  },

  // Suspends until the reader asks for the magazine again.
  vorna_js_wait_restart: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.vornaPage.onRestart(wakeUp);
    });
  },
});
