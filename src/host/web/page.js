// The page around the magazine: loading it (from the site's files, or from
// the single file's own), the picture's box, the pointer, the keys, full
// screen, the text screen at the end, the start again, the text edition and
// what a failed load says.
'use strict';
(function () {
  // The site names its files on this script's element; the single file holds
  // them in elements of its own.
  var files = (document.currentScript && document.currentScript.dataset) || {};
  var wasmBlob = document.getElementById('vorna-wasm');
  var dataBlob = document.getElementById('vorna-data');
  var fromDisk = location.protocol === 'file:';
  var stage = document.getElementById('stage');
  var screen = document.getElementById('screen');
  var picture = document.getElementById('picture');
  var endPanel = document.getElementById('end');
  var textScreen = document.getElementById('text-screen');
  var errorLine = document.getElementById('error');
  var again = document.getElementById('again');
  var fullscreenButton = document.getElementById('fullscreen');
  var issueText = document.getElementById('issue-text');
  var pictureContext = picture.getContext('2d');
  var screenContext = screen.getContext('2d');
  var image = pictureContext.createImageData(320, 200);
  // The integer multiple of the picture, drawn nearest-neighbour; the screen
  // canvas has the box's own device pixels and takes it in one smooth step,
  // so no engine's CSS scaling has a say.
  var step = document.createElement('canvas');
  var stepContext = step.getContext('2d');
  var input = null;  // the module's ways in, once it runs
  var stageSeen = true;
  var held = {};  // the codes of the keys the reader holds down
  var wheelRest = 0;  // the part of a wheel notch not yet turned
  var restart = null;
  var reports = '';  // the module's error lines: a failed fetch names its file there

  // What tests and figures read: frames drawn and when.
  var state = (window.vorna = {
    frames: 0,
    firstFrameAt: 0,
    lastFrameAt: 0,
    keyAt: 0,  // the last key down given to the magazine
    frameAfterKey: 0,  // the first frame drawn after it
    idleAt: 0,  // the last time the program waited for input with its picture shown
    running: false,
    status: -1,
    error: '',  // why the magazine could not load or start
    screen: null,  // what the reader has in front of them (host/guide's JSON), once complete
  });

  // A new screen is complete and waits for the reader: the parts of the page
  // that help a reader hear of it through a 'vorna-screen' event.
  var screenSerial = -1;
  function lookAtScreen() {
    if (!input) return;
    var serial = input.screenSerial();
    if (serial === screenSerial) return;
    screenSerial = serial;
    state.screen = input.screen();
    window.dispatchEvent(new CustomEvent('vorna-screen', { detail: state.screen }));
  }

  // Links to a place. The address follows the reader (#2-4/3 on page 3 of
  // article 2-4, #2 in section 2's menu, no hash on the title), a new entry
  // of the history for each of the reader's own moves; an address the reader
  // opens, types or goes Back to brings the program there as a reader would
  // (host/guide's travel), and the arrival replaces the entry it came for.
  // A hash that names no place is put back to the place shown.
  var travelled = true;  // the next screen is the end of a journey or the start
  var goingTo = '';  // the place of the journey under way
  function hashPlace() {
    try {
      return decodeURIComponent(location.hash.slice(1));
    } catch (e) {
      return location.hash.slice(1);
    }
  }
  function addressOf(place) {
    return location.pathname + location.search + (place ? '#' + place : '');
  }
  function openAddress() {
    if (!input || !state.running) return;
    var place = hashPlace();
    var shown = state.screen ? state.screen.place : '';
    if (place === shown || place === goingTo) return;
    if (place && input.open(place)) {
      travelled = true;
      goingTo = place;
    } else {
      history.replaceState(history.state, '', addressOf(shown));
    }
  }
  function followScreen(e) {
    var screen = e.detail;
    if (screen.kind === 'none') return;
    document.title = screen.title;
    if (addressOf(screen.place) !== location.pathname + location.search + location.hash) {
      if (travelled) {
        history.replaceState(history.state, '', addressOf(screen.place));
      } else {
        history.pushState(null, '', addressOf(screen.place));
      }
    }
    travelled = false;
    goingTo = '';
  }
  // The magazine has ended: no place is shown, and a new start is the title's.
  function leavePlace() {
    document.title = 'VORNA #0';
    history.replaceState(history.state, '', addressOf(''));
    goingTo = '';
  }
  window.addEventListener('vorna-screen', followScreen);
  window.addEventListener('hashchange', openAddress);
  window.addEventListener('popstate', openAddress);

  function draw() {
    stepContext.imageSmoothingEnabled = false;
    stepContext.drawImage(picture, 0, 0, step.width, step.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.drawImage(step, 0, 0, screen.width, screen.height);
  }

  // The largest 4:3 box of the stage: the picture at the integer multiple of
  // 320 x 200 at or above its device pixels, then smoothly to the box.
  function layout() {
    if (!input) return;
    var w = Math.floor(stage.clientWidth);
    var h = Math.floor(stage.clientHeight);
    var box = input.fit(w, h);
    screen.style.left = box.x + 'px';
    screen.style.top = box.y + 'px';
    screen.style.width = box.w + 'px';
    screen.style.height = box.h + 'px';
    var ratio = window.devicePixelRatio || 1;
    var dw = Math.max(1, Math.round(box.w * ratio));
    var dh = Math.max(1, Math.round(box.h * ratio));
    var kx = Math.min(12, Math.max(1, Math.ceil(dw / 320)));
    var ky = Math.min(12, Math.max(1, Math.ceil(dh / 200)));
    if (step.width !== kx * 320 || step.height !== ky * 200) {
      step.width = kx * 320;
      step.height = ky * 200;
    }
    if (screen.width !== dw || screen.height !== dh) {
      screen.width = dw;
      screen.height = dh;
    }
    draw();
  }

  // One line in the page instead of a black box: what failed, and what to do.
  function fail(reason, advice) {
    if (state.error) return;  // the first reason is the one that counts
    if (!advice) {
      advice = fromDisk && !wasmBlob
        ? 'Otwórz plik vorna-0.html (cały numer w jednym pliku) albo podaj ten folder przez serwer WWW.'
        : 'Sprawdź połączenie i odśwież stronę.';
    }
    state.error = 'Nie można uruchomić magazynu: ' + reason + '. ' + advice +
      ' Tekst numeru jest pod przyciskiem „Cały numer jako tekst”.';
    errorLine.textContent = state.error;
    errorLine.hidden = false;
    again.hidden = true;
    screen.hidden = true;
    endPanel.hidden = false;
  }

  // A reason in words from an error of the module or its loading.
  function explain(error) {
    var message = String((error && error.message) || error || '');
    var names = [files.module, files.wasm, files.data];
    for (var i = 0; i < names.length; ++i) {
      if (names[i] && (message + reports).indexOf(names[i]) >= 0) return 'nie udało się wczytać pliku ' + names[i];
    }
    // The module's own words when its WebAssembly could not be fetched.
    if (files.wasm && /fetching of the wasm failed/.test(message)) return 'nie udało się wczytać pliku ' + files.wasm;
    if (fromDisk) return 'przeglądarka nie pozwala stronie otwartej z dysku wczytać jej plików';
    return 'błąd przy wczytywaniu (' + (message || 'bez opisu') + ')';
  }

  function pointer(e) {
    if (!input || e.target === again) return;
    var r = stage.getBoundingClientRect();
    input.pointer(e.clientX - r.left, e.clientY - r.top, e.type === 'pointercancel' ? 0 : e.buttons);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen();
    }
  }

  // Keys go to the magazine while its picture is in view and the reader is
  // not in the text edition; a release always goes, so nothing stays down.
  function key(e, down) {
    if (!input) return;
    if (down && (!stageSeen || (document.activeElement && document.activeElement.closest('#issue-text')))) return;
    if (down) held[e.code] = true;
    else delete held[e.code];
    var answer = input.key(e.code, down, e.ctrlKey, e.altKey, e.shiftKey, e.repeat);
    if (down && answer === 1) {
      state.keyAt = performance.now();
      state.frameAfterKey = 0;
    }
    if (answer === 2) {
      toggleFullscreen();
      e.preventDefault();
    } else if (answer === 1 && !e.ctrlKey && !e.metaKey && !/^F\d+$/.test(e.code) && e.code !== 'Tab') {
      e.preventDefault();
    }
  }

  function releaseAll() {
    if (input) input.releaseAll();
    held = {};
  }

  // A notch of the wheel is a short tap of an arrow, as in the window: down,
  // Right (next page); up, Left. Touchpads send many small steps: they add up
  // to notches of 100 pixels (or 3 lines).
  function wheel(e) {
    if (!input) return;
    e.preventDefault();
    var step = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY : e.deltaY / 100;
    wheelRest += step;
    var notches = wheelRest > 0 ? Math.floor(wheelRest) : Math.ceil(wheelRest);
    wheelRest -= notches;
    var code = notches > 0 ? 'ArrowRight' : 'ArrowLeft';
    if (held[code]) return;  // the key itself is down: a tap would let it go
    for (var i = 0; i < Math.min(Math.abs(notches), 8); ++i) {
      input.key(code, true, false, false, false, false);
      input.key(code, false, false, false, false, false);
    }
  }

  // Bytes of a base64 element of the single file.
  function decode(element) {
    var text = atob(element.textContent.replace(/\s+/g, ''));
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // After the first frame, so they take nothing from the start: the manifest
  // (whose icons an engine fetches at once) and the service worker.
  function keepForOffline() {
    if (files.manifest) {
      var link = document.createElement('link');
      link.rel = 'manifest';
      link.href = files.manifest;
      document.head.appendChild(link);
    }
    if (!files.worker || fromDisk || !window.isSecureContext || !navigator.serviceWorker) return;
    // A visit also asks whether a new build is out: the worker then takes its place.
    navigator.serviceWorker
      .register(files.worker)
      .then(function (registration) {
        if (registration.active) return registration.update();
      })
      .catch(function (e) {
        console.warn('no offline copy: ' + e.message);
      });
  }

  window.Module = {
    canvas: screen,
    locateFile: function (path) {
      if (path === 'vorna.wasm' && files.wasm) return files.wasm;
      if (path === 'vorna.data' && files.data) return files.data;
      return path;
    },
    onAbort: function (what) {
      fail(explain(what));
    },
    print: function () {},
    printErr: function (line) {
      if (!state.running) reports += line + '\n';
      console.warn(line);
    },
    vornaPage: {
      present: function (rgba) {
        image.data.set(rgba);
        pictureContext.putImageData(image, 0, 0);
        draw();
        var now = performance.now();
        if (state.frames === 0) {
          state.firstFrameAt = now;
          setTimeout(keepForOffline, 0);
        }
        if (state.keyAt && !state.frameAfterKey) state.frameAfterKey = now;
        state.lastFrameAt = now;
        state.frames++;
      },
      idle: function () {
        state.idleAt = performance.now();
        lookAtScreen();
      },
      text: function (line) {
        textScreen.textContent += line;
      },
      clearText: function () {
        textScreen.textContent = '';
      },
      error: function (line) {
        errorLine.textContent = line;
        errorLine.hidden = false;
      },
      started: function () {
        input = Module.vornaInput;
        textScreen.textContent = '';
        errorLine.textContent = '';
        errorLine.hidden = true;
        endPanel.hidden = true;
        screen.hidden = false;
        state.running = true;
        state.status = -1;
        state.screen = null;
        screenSerial = -1;
        layout();
        travelled = true;
        goingTo = '';
        if (hashPlace()) openAddress();
      },
      ended: function (status) {
        state.running = false;
        state.status = status;
        leavePlace();
        screen.hidden = true;
        endPanel.hidden = false;
        again.focus();
      },
      onRestart: function (go) {
        restart = go;
      },
    },
  };

  again.addEventListener('click', function () {
    if (!restart) return;
    var go = restart;
    restart = null;
    go();
  });
  fullscreenButton.addEventListener('click', toggleFullscreen);
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
    stage.addEventListener(type, pointer);
  });
  stage.addEventListener('pointerdown', function (e) {
    if (e.target !== again && stage.setPointerCapture) stage.setPointerCapture(e.pointerId);
  });
  stage.addEventListener('wheel', wheel, { passive: false });
  stage.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });
  document.addEventListener('keydown', function (e) {
    key(e, true);
  });
  document.addEventListener('keyup', function (e) {
    key(e, false);
  });
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) releaseAll();
  });
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  if (window.ResizeObserver) new ResizeObserver(layout).observe(stage);
  if (window.IntersectionObserver) {
    new IntersectionObserver(
      function (entries) {
        stageSeen = entries[entries.length - 1].intersectionRatio >= 0.5;
      },
      { threshold: [0, 0.5, 1] }
    ).observe(stage);
  }
  // The site's text edition comes when the reader opens it; the single file
  // has it in the page already.
  function loadText() {
    var source = issueText.getAttribute('data-src');
    if (!source || issueText.getAttribute('data-loaded')) return;
    issueText.setAttribute('data-loaded', 'loading');
    fetch(source)
      .then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.text();
      })
      .then(function (html) {
        var full = new DOMParser().parseFromString(html, 'text/html').getElementById('issue-text');
        if (!full) throw new Error('no text');
        issueText.innerHTML = full.innerHTML;
        issueText.setAttribute('data-loaded', 'yes');
      })
      .catch(function () {
        issueText.removeAttribute('data-loaded');
        var p = document.createElement('p');
        var a = document.createElement('a');
        a.href = source;
        a.textContent = 'otwórz go jako osobną stronę';
        p.append('Nie udało się pobrać tekstu numeru: ', a, '.');
        issueText.append(p);
      });
  }
  issueText.addEventListener('toggle', function () {
    if (issueText.open) loadText();
  });
  document.getElementById('open-text').addEventListener('click', function (e) {
    e.preventDefault();
    issueText.open = true;
    loadText();
    issueText.scrollIntoView();
  });

  // Errors before the start are the load's: the module's script, its files.
  window.addEventListener('error', function (e) {
    if (!state.running && state.status < 0) fail(explain(e.error || e.message));
  });
  window.addEventListener('unhandledrejection', function (e) {
    if (!state.running && state.status < 0) fail(explain(e.reason));
  });
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('ta przeglądarka nie wykonuje WebAssembly, w którym magazyn jest napisany',
         'Otwórz go w nowszej przeglądarce albo włącz w niej WebAssembly.');
  } else if (wasmBlob && dataBlob) {
    Module.wasmBinary = decode(wasmBlob);
    var data = decode(dataBlob).buffer;
    Module.getPreloadedPackage = function () {
      return data;
    };
  } else if (files.module) {
    var script = document.createElement('script');
    script.src = files.module;
    script.async = true;
    script.onerror = function () {
      fail('nie udało się wczytać pliku ' + files.module);
    };
    document.body.appendChild(script);
  }
})();
