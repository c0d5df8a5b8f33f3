// The page around the magazine: loading it (from the site's files, or from
// the single file's own), the picture's box, the pointer, the keys, full
// screen, the text screen at the end, the start again, the text edition and
// what a failed load says; and the help it gives a reader without a mouse:
// the screen's hot spots as buttons, and taps and swipes made for a finger.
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
  var spotsRegion = document.getElementById('hot-spots');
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
  var box = null;  // the picture's box in the stage, in CSS pixels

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
    showHotSpots(state.screen);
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
    box = input.fit(w, h);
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
    placeHotSpots();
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
    if (!input || e.target === again || e.pointerType === 'touch' || e.pointerType === 'pen') return;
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

  // Keys go to the magazine while its picture is in view and the page does
  // not keep them (keptByPage); a release always goes, so nothing stays down.
  function key(e, down) {
    if (!input) return;
    var kept = keptByPage(e);
    if (down && (!stageSeen || kept)) return;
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
    } else if (answer === 1 && !kept && !e.ctrlKey && !e.metaKey && !/^F\d+$/.test(e.code)) {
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

  // The keys the page keeps: all of them in the text edition; Tab, which
  // moves between the page's controls; and Enter and Space on a control of
  // the page (its own buttons, the hot spots' buttons), which work it, their
  // release too (a button clicks on Space's). The arrows and Esc still reach
  // the magazine from the hot spots' buttons.
  function keptByPage(e) {
    if (e.code === 'Tab') return true;
    var focused = document.activeElement;
    if (!focused || focused === document.body || !focused.closest) return false;
    if (focused.closest('#issue-text')) return true;
    if ((e.code !== 'Enter' && e.code !== 'NumpadEnter' && e.code !== 'Space') || e.ctrlKey || e.altKey || e.metaKey) return false;
    return focused.matches('button, a[href], input, select, textarea, summary, [tabindex]');
  }

  // The hot spots of the screen in front of the reader as buttons over the
  // picture, in reading order: for the keyboard and for assistive technology.
  // They take no pointer events, so the mouse and fingers reach the picture
  // as before; a button's click is a click on its hot spot.
  var spotButtons = [];

  function spotCentre(spot) {
    return { x: Math.floor((spot.x0 + spot.x1) / 2), y: Math.floor((spot.y0 + spot.y1) / 2) };
  }

  function clickSpot(spot) {
    if (!input || !state.running) return;
    var c = spotCentre(spot);
    input.click(c.x, c.y);
  }

  function showHotSpots(view) {
    var before = spotButtons.indexOf(document.activeElement) >= 0 ? document.activeElement.vornaSpot : null;
    spotsRegion.textContent = '';
    spotButtons = [];
    var spots = (view && view.hotSpots) || [];
    spots.forEach(function (spot) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'spot';
      var name = document.createElement('span');
      name.className = 'unseen';
      name.textContent = spot.label;
      button.appendChild(name);
      button.vornaSpot = spot;
      // Enter and Space click at once, in every engine alike (WebKit driven by
      // its WebDriver gives a button no click for Space); a click from
      // assistive technology comes as the button's own.
      button.addEventListener('keydown', function (e) {
        if ((e.code !== 'Enter' && e.code !== 'NumpadEnter' && e.code !== 'Space') || e.ctrlKey || e.altKey || e.metaKey) return;
        e.preventDefault();
        if (!e.repeat) clickSpot(spot);
      });
      button.addEventListener('click', function () {
        clickSpot(spot);
      });
      spotsRegion.appendChild(button);
      spotButtons.push(button);
    });
    placeHotSpots();
    // A reader who was on a button stays on the buttons: on the one that does
    // the same (the next page's), else on the first.
    if (before && spotButtons.length) {
      var same = spotButtons.filter(function (b) {
        return b.vornaSpot.action === before.action && b.vornaSpot.target === before.target;
      });
      (same[0] || spotButtons[0]).focus({ preventScroll: true });
    }
  }

  // Driver units (x 0..639, y 0..199, bounds inclusive) to the stage's CSS pixels.
  function placeHotSpots() {
    if (!box) return;
    spotButtons.forEach(function (button) {
      var spot = button.vornaSpot;
      var left = box.x + (spot.x0 * box.w) / 640;
      var top = box.y + (spot.y0 * box.h) / 200;
      button.style.left = left + 'px';
      button.style.top = top + 'px';
      button.style.width = box.x + ((spot.x1 + 1) * box.w) / 640 - left + 'px';
      button.style.height = box.y + ((spot.y1 + 1) * box.h) / 200 - top + 'px';
    });
  }

  // A finger is not a mouse: it covers more than a menu's bullet and cannot
  // hover. A touch or a pen is given to the program only when it lifts, as
  // one click, a swipe or nothing; the mouse stays exact (pointer above).
  var kFingerReach = 24;  // CSS pixels around a hot spot that a tap still means it
  var kSwipe = 40;  // CSS pixels across, and twice as far across as down
  var touches = {};  // the fingers down: where each began and is now
  var touchCount = 0;
  var touchSeveral = false;  // two fingers: the browser's pinch, not a tap

  function stagePoint(e) {
    var r = stage.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  function touchDown(e) {
    if (!input || e.target === again || (e.pointerType !== 'touch' && e.pointerType !== 'pen')) return;
    var p = stagePoint(e);
    if (!touches[e.pointerId]) ++touchCount;
    touches[e.pointerId] = { x0: p.x, y0: p.y, x: p.x, y: p.y };
    if (touchCount > 1) touchSeveral = true;
  }

  function touchMove(e) {
    var t = touches[e.pointerId];
    if (!t) return;
    var p = stagePoint(e);
    t.x = p.x;
    t.y = p.y;
  }

  function touchUp(e) {
    var t = touches[e.pointerId];
    if (!t) return;
    delete touches[e.pointerId];
    --touchCount;
    var several = touchSeveral;
    if (touchCount === 0) touchSeveral = false;
    if (several || e.type === 'pointercancel' || !input || !state.running) return;
    var p = stagePoint(e);
    touchEnded(t.x0, t.y0, p.x, p.y);
  }

  function touchEnded(x0, y0, x1, y1) {
    var dx = x1 - x0, dy = y1 - y0;
    var onPage = state.screen && state.screen.kind === 'page';
    if (onPage && Math.abs(dx) >= kSwipe && Math.abs(dx) >= 2 * Math.abs(dy)) {
      // Swiping left brings the next page in, as a book's page turns.
      var code = dx < 0 ? 'ArrowRight' : 'ArrowLeft';
      if (held[code]) return;
      input.key(code, true, false, false, false, false);
      input.key(code, false, false, false, false, false);
      return;
    }
    if (Math.abs(dx) > kFingerReach || Math.abs(dy) > kFingerReach) return;  // a drag that is no swipe
    var aim = aimTap(x0, y0);
    if (aim) {
      input.click(aim.x, aim.y);
    } else {
      input.pointer(x0, y0, 0);
      input.pointer(x0, y0, 1);
      input.pointer(x0, y0, 0);
    }
  }

  // Where a tap at (x, y) of the stage is meant, as a hot spot's centre in
  // driver units, or null: it hit one, or it is meant for none.
  //  - A menu entry owns its line, from a finger's reach left of its bullet
  //    to the end of its words: a tap there is a tap on the bullet.
  //  - Elsewhere a tap within a finger's reach of exactly one hot spot means
  //    that one; near two, it means neither.
  function aimTap(x, y) {
    var view = state.screen;
    if (!view || !box || box.w <= 0 || box.h <= 0) return null;
    var ux = ((x - box.x) * 640) / box.w, uy = ((y - box.y) * 200) / box.h;
    var unitsX = 640 / box.w, unitsY = 200 / box.h;  // driver units in a CSS pixel
    var spots = view.hotSpots || [];
    var i, spot;
    for (i = 0; i < spots.length; ++i) {
      spot = spots[i];
      if (Math.floor(ux) >= spot.x0 && Math.floor(ux) <= spot.x1 && Math.floor(uy) >= spot.y0 && Math.floor(uy) <= spot.y1) return null;
    }
    var entry = null, entryDistance = Infinity;
    for (i = 0; i < spots.length; ++i) {
      spot = spots[i];
      if (spot.action !== 'section' && spot.action !== 'article') continue;
      var d = Math.abs(uy - (spot.y0 + spot.y1 + 1) / 2);
      if (d < entryDistance) {
        entry = spot;
        entryDistance = d;
      }
    }
    // Menu lines are ten units apart; the words start 28 units after the
    // bullet, and no letter is wider than 12 units.
    if (entry && entryDistance <= 5 && ux >= entry.x0 - kFingerReach * unitsX &&
        ux <= entry.x1 + 28 + 12 * entry.label.length) {
      return spotCentre(entry);
    }
    var near = [];
    for (i = 0; i < spots.length; ++i) {
      spot = spots[i];
      var gx = Math.max(spot.x0 - ux, 0, ux - (spot.x1 + 1)) / unitsX;
      var gy = Math.max(spot.y0 - uy, 0, uy - (spot.y1 + 1)) / unitsY;
      if (Math.sqrt(gx * gx + gy * gy) <= kFingerReach) near.push(spot);
    }
    return near.length === 1 ? spotCentre(near[0]) : null;
  }

  // The text screen at the end, as large as it fits across the page (up to
  // its own size): its box drawn in characters is 80 columns wide.
  // Small sizes round a letter's advance, so the size is checked again.
  function fitTextScreen() {
    if (endPanel.hidden) return;
    textScreen.style.fontSize = '';
    var room = endPanel.clientWidth - 16;
    var size = parseFloat(getComputedStyle(textScreen).fontSize);
    for (var i = 0; i < 20 && textScreen.scrollWidth > room && size > 4; ++i) {
      size = Math.min(size - 0.1, Math.floor(((size * room) / textScreen.scrollWidth) * 10) / 10);
      textScreen.style.fontSize = size + 'px';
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

  // The reading pane's script, after the first frame like the manifest: it
  // takes nothing from the start. The single file has it inline.
  function loadPane() {
    if (!files.pane) return;
    var script = document.createElement('script');
    script.src = files.pane;
    script.async = true;
    document.body.appendChild(script);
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
          setTimeout(loadPane, 0);
        }
        if (state.keyAt && !state.frameAfterKey) state.frameAfterKey = now;
        state.lastFrameAt = now;
        state.frames++;
        // The title never waits with its picture still: it is heard of by its frames.
        lookAtScreen();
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
        stage.classList.remove('ended');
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
        stage.classList.add('ended');
        showHotSpots(null);
        fitTextScreen();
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
  stage.addEventListener('pointerdown', touchDown);
  stage.addEventListener('pointermove', touchMove);
  stage.addEventListener('pointerup', touchUp);
  stage.addEventListener('pointercancel', touchUp);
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
  if (window.ResizeObserver) {
    new ResizeObserver(layout).observe(stage);
    new ResizeObserver(fitTextScreen).observe(endPanel);
  }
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
  } else if (files.module && window.vornaFetches) {
    takeFetched(window.vornaFetches);
  } else if (files.module) {
    startModule();
  }

  function startModule() {
    var script = document.createElement('script');
    script.src = files.module;
    script.async = true;
    script.onerror = function () {
      fail('nie udało się wczytać pliku ' + files.module);
    };
    document.body.appendChild(script);
  }

  // The module's two files as the site's head fetched them (the data read to
  // its end there): the WebAssembly compiled while the module's script runs,
  // the data in hand before it runs, which takes its package then. Any
  // failure names the file.
  function takeFetched(fetches) {
    function named(name) {
      return function (e) {
        throw new Error(name + ': ' + ((e && e.message) || e));
      };
    }
    function answered(response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response;
    }
    var compiled = fetches.wasm.then(answered).then(function (response) {
      var typed = /^application\/wasm\b/.test(response.headers.get('Content-Type') || '');
      return typed && WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then(WebAssembly.compile);
    }).catch(named(files.wasm));
    compiled.catch(function () {});  // told when the module asks for it
    Module.instantiateWasm = function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (e) {
        fail(explain(e));
      });
      return {};
    };
    fetches.data.catch(named(files.data)).then(function (data) {
      Module.getPreloadedPackage = function () {
        return data;
      };
      startModule();
    }, function (e) {
      fail(explain(e));
    });
  }
})();
