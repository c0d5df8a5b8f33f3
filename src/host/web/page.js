// The page around the magazine: the picture's box, the pointer, the keys,
// full screen, the text screen at the end and the start again.
'use strict';
(function () {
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
  var input = null;  // the module's ways in, once it runs
  var stageSeen = true;
  var held = {};  // the codes of the keys the reader holds down
  var wheelRest = 0;  // the part of a wheel notch not yet turned
  var restart = null;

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
  });

  function draw() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(picture, 0, 0, screen.width, screen.height);
  }

  // The largest 4:3 box of the stage, drawn nearest-neighbour at the integer
  // multiple of 320 x 200 at or above it; the browser's smooth step fits it.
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
    var kx = Math.min(12, Math.max(1, Math.ceil((box.w * ratio) / 320)));
    var ky = Math.min(12, Math.max(1, Math.ceil((box.h * ratio) / 200)));
    if (screen.width !== kx * 320 || screen.height !== ky * 200) {
      screen.width = kx * 320;
      screen.height = ky * 200;
    }
    draw();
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

  window.Module = {
    canvas: screen,
    locateFile: function (path) {
      return path;
    },
    print: function () {},
    printErr: function (line) {
      console.warn(line);
    },
    vornaPage: {
      present: function (rgba) {
        image.data.set(rgba);
        pictureContext.putImageData(image, 0, 0);
        draw();
        var now = performance.now();
        if (state.frames === 0) state.firstFrameAt = now;
        if (state.keyAt && !state.frameAfterKey) state.frameAfterKey = now;
        state.lastFrameAt = now;
        state.frames++;
      },
      idle: function () {
        state.idleAt = performance.now();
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
        layout();
      },
      ended: function (status) {
        state.running = false;
        state.status = status;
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
  document.getElementById('open-text').addEventListener('click', function () {
    issueText.open = true;
  });
})();
