// The three browser engines behind one small interface, for the tests that
// run in each: Chromium (playwright-core), Firefox ESR (puppeteer-core over
// WebDriver BiDi) and WebKitGTK (WebKitWebDriver under an Xvfb of its own,
// plain W3C WebDriver). All are Debian's; none is downloaded.
//   const page = await open('webkit', { width: 1280, height: 800 });
//   await page.goto(url); await page.evaluate(fn, arg); await page.waitFor(fn, arg);
//   await page.key(' '); await page.screenshot(); await page.close();
// and, for input as a hand gives it: mouseMove(x, y), mouseDown(), mouseUp(),
// keyDown(key), keyUp(key) (key names as the DOM's: ' ', 'ArrowRight' ...),
// touchTap(x, y) where `canTouch` (open with { touch: true }), wheel(dx, dy)
// over where the mouse went, viewport(w, h),
// reload() and sleep(ms).
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const { launch } = require('./browser.js');

const FIREFOX = process.env.VORNA_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.VORNA_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The engines a test runs in: VORNA_ENGINE names one (CTest gives each its
// own test), else all three.
function chosen() {
  return process.env.VORNA_ENGINE ? [process.env.VORNA_ENGINE] : ['chromium', 'firefox', 'webkit'];
}

async function waitUntil(check, arg, timeout, what) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await check(arg)) return;
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The calls that Playwright's page and Puppeteer's have alike.
function sharedCalls(page, browser) {
  const named = (key) => (key === ' ' ? 'Space' : key);
  return {
    page,
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    key: (key) => page.keyboard.press(named(key)),
    keyDown: (key) => page.keyboard.down(named(key)),
    keyUp: (key) => page.keyboard.up(named(key)),
    mouseMove: (x, y) => page.mouse.move(x, y),
    mouseDown: () => page.mouse.down(),
    mouseUp: () => page.mouse.up(),
    touchTap: (x, y) => page.touchscreen.tap(x, y),
    reload: () => page.reload(),
    sleep,
    close: () => browser.close(),
  };
}

async function openChromium({ width, height, touch, scrollbars }) {
  const browser = await launch({ hasTouch: Boolean(touch), scrollbars });
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  await page.setViewportSize({ width, height });
  return {
    ...sharedCalls(page, browser),
    name: 'chromium',
    context: browser.context,
    canTouch: Boolean(touch),
    waitFor: (fn, arg, timeout = 15000) => page.waitForFunction(fn, arg, { timeout, polling: 25 }),
    wheel: (dx, dy) => page.mouse.wheel(dx, dy),
    viewport: (w, h) => page.setViewportSize({ width: w, height: h }),
    screenshot: () => page.screenshot(),
  };
}

async function openFirefox({ width, height, touch }) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true });
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: Boolean(touch) });
  return {
    ...sharedCalls(page, browser),
    name: 'firefox',
    canTouch: Boolean(touch),
    waitFor: (fn, arg, timeout = 15000) => page.waitForFunction(fn, { timeout, polling: 25 }, arg),
    wheel: (dx, dy) => page.mouse.wheel({ deltaX: dx, deltaY: dy }),
    viewport: (w, h) => page.setViewport({ width: w, height: h, hasTouch: Boolean(touch) }),
    screenshot: async () => Buffer.from(await page.screenshot()),
  };
}

// WebDriver's codes for the keys that are not characters.
const WEBDRIVER_KEYS = {
  Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  PageUp: '\uE00E', PageDown: '\uE00F', Home: '\uE011', End: '\uE010', Shift: '\uE008',
  Control: '\uE009', Alt: '\uE00A', F1: '\uE031',
};

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

async function openWebKit({ width, height }) {
  const children = [];
  const stop = () => {
    for (const c of children.reverse()) if (c.exitCode === null) c.kill();
  };
  try {
    // Its own display: the number Xvfb picks is written to fd 3.
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp', '-noreset'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    children.push(xvfb);
    const display = await new Promise((resolve, reject) => {
      xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
      xvfb.stdio[3].once('data', (d) => resolve(String(d).trim()));
    });
    const port = await freePort();
    const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
      env: { ...process.env, DISPLAY: `:${display}` },
      stdio: ['ignore', 'ignore', 'ignore'],
    });
    children.push(driver);
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
      const r = await fetch(base + path, {
        method,
        headers: { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const answer = await r.json();
      if (answer.value && answer.value.error) throw new Error(`WebDriver ${path}: ${answer.value.message}`);
      return answer.value;
    };
    await waitUntil(async () => call('GET', '/status').then(() => true, () => false), null, 10000, 'WebKitWebDriver');
    const session = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
    });
    const at = `/session/${session.sessionId}`;
    const run = (fn, arg) =>
      call('POST', `${at}/execute/async`, {
        script:
          'var done = arguments[arguments.length - 1];' +
          `Promise.resolve((${fn}).call(null, arguments[0])).then(function (v) { done({ ok: v }); },` +
          ' function (e) { done({ error: String(e && e.stack || e) }); });',
        args: [arg === undefined ? null : arg],
      }).then((v) => {
        if (v && v.error) throw new Error(v.error);
        return v && v.ok;
      });
    // The window's frame takes room: the inner size is set by a second look.
    await call('POST', `${at}/window/rect`, { width, height });
    const inner = await run(() => [window.innerWidth, window.innerHeight]);
    await call('POST', `${at}/window/rect`, { width: 2 * width - inner[0], height: 2 * height - inner[1] });
    const size = async (w, h) => {
      await call('POST', `${at}/window/rect`, { width: w, height: h });
      const now = await run(() => [window.innerWidth, window.innerHeight]);
      await call('POST', `${at}/window/rect`, { width: 2 * w - now[0], height: 2 * h - now[1] });
    };
    const code = (key) => WEBDRIVER_KEYS[key] || key;
    const keys = (steps) =>
      call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keys', actions: steps }] });
    // The mouse keeps its place between calls: WebDriver's input state does too.
    let mouseAt = { x: 0, y: 0 };
    const mouse = (steps) =>
      call('POST', `${at}/actions`, {
        actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
      });
    return {
      name: 'webkit',
      // WebKitGTK's touch actions arrive as a mouse: no real touch here.
      canTouch: false,
      goto: (url) => call('POST', `${at}/url`, { url }),
      evaluate: run,
      // A poll that the driver now and then fails to read back ("Could not
      // parse script result") is a look not taken, not the answer.
      waitFor: (fn, arg, timeout = 15000) =>
        waitUntil(
          async () =>
            run(fn, arg).catch((e) => {
              if (/Could not parse script result/.test(e.message)) return false;
              throw e;
            }),
          null, timeout, String(fn)),
      key: (key) =>
        keys([{ type: 'keyDown', value: code(key) }, { type: 'keyUp', value: code(key) }]),
      keyDown: (key) => keys([{ type: 'keyDown', value: code(key) }]),
      keyUp: (key) => keys([{ type: 'keyUp', value: code(key) }]),
      mouseMove: (x, y) => {
        mouseAt = { x: Math.round(x), y: Math.round(y) };
        return mouse([{ type: 'pointerMove', duration: 0, origin: 'viewport', x: mouseAt.x, y: mouseAt.y }]);
      },
      mouseDown: () => mouse([{ type: 'pointerDown', button: 0 }]),
      mouseUp: () => mouse([{ type: 'pointerUp', button: 0 }]),
      touchTap: () => {
        throw new Error('WebKitGTK has no real touch: its touch actions arrive as a mouse');
      },
      // A wheel turn where the mouse last went.
      wheel: (dx, dy) =>
        call('POST', `${at}/actions`, {
          actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', x: mouseAt.x, y: mouseAt.y, deltaX: dx, deltaY: dy, duration: 0, origin: 'viewport' }] }],
        }),
      viewport: size,
      reload: () => call('POST', `${at}/refresh`, {}),
      sleep,
      screenshot: async () => Buffer.from(await call('GET', `${at}/screenshot`), 'base64'),
      close: async () => {
        await call('DELETE', at).catch(() => {});
        stop();
      },
    };
  } catch (e) {
    stop();
    throw e;
  }
}

// Whether the engine is on this machine.
function available(name) {
  if (name === 'firefox') return fs.existsSync(FIREFOX);
  if (name === 'webkit') return fs.existsSync(WEBKIT_DRIVER) && fs.existsSync(MINIBROWSER);
  return true;
}

async function open(name, { width = 1280, height = 800, touch = false, scrollbars = false } = {}) {
  // Scrollbars that take room, where the engine draws them so (Chromium is
  // told to; the others draw theirs as they do on the desktop).
  if (name === 'chromium') return openChromium({ width, height, touch, scrollbars });
  if (name === 'firefox') return openFirefox({ width, height, touch });
  if (name === 'webkit') return openWebKit({ width, height });
  throw new Error(`no engine ${name}`);
}

module.exports = { open, chosen, available };

// For the tests of the page's help to readers without a mouse.

// A key by its KeyboardEvent.key name ('Tab', 'Shift+Tab', 'Enter', ' ',
// 'ArrowRight', 'Escape'), in each engine's own words; chords(name) says
// whether the engine can press Shift+Tab.
async function press(page, key) {
  const [mod, name] = key.includes('+') ? key.split('+') : [null, key];
  if (page.name === 'chromium') return page.page.keyboard.press(key === ' ' ? 'Space' : key);
  if (page.name === 'firefox') {
    if (mod) await page.page.keyboard.down(mod);
    await page.page.keyboard.press(name === ' ' ? 'Space' : name);
    if (mod) await page.page.keyboard.up(mod);
    return;
  }
  // WebKit's handle sends one key at a time: no chords there.
  if (mod) throw new Error(`no ${key} in ${page.name}`);
  return page.key(name);
}

// An engine that can take a touch screen's taps and swipes, at w x h; WebKit
// has no touch for its WebDriver (its touch actions arrive as a mouse), and
// its window is no narrower than about 450 pixels.
async function openTouch(name, { width, height }) {
  if (name === 'webkit') return open(name, { width, height });
  if (name === 'firefox') {
    const page = await open(name, { width, height });
    await page.page.setViewport({ width, height, hasTouch: true, isMobile: true });
    page.touch = true;
    page.resize = (w, h) => page.page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true });
    page.tap = (x, y) => page.page.touchscreen.tap(x, y);
    page.twoFingers = async (x0, y0, x1, y1) => {
      const one = await page.page.touchscreen.touchStart(x0, y0);
      const two = await page.page.touchscreen.touchStart(x1, y1);
      await one.end();
      await two.end();
    };
    page.swipe = async (x0, y0, x1, y1) => {
      await page.page.touchscreen.touchStart(x0, y0);
      for (let i = 1; i <= 6; ++i) await page.page.touchscreen.touchMove(x0 + ((x1 - x0) * i) / 6, y0 + ((y1 - y0) * i) / 6);
      await page.page.touchscreen.touchEnd();
    };
    return page;
  }
  const browser = await launch({ hasTouch: true });
  const p = browser.context.pages()[0] || (await browser.context.newPage());
  await p.setViewportSize({ width, height });
  const cdp = await browser.context.newCDPSession(p);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    name: 'chromium',
    page: p,
    context: browser.context,
    cdp,
    touch: true,
    goto: (url) => p.goto(url),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    waitFor: (fn, arg, timeout = 15000) => p.waitForFunction(fn, arg, { timeout, polling: 25 }),
    key: (key) => p.keyboard.press(key === ' ' ? 'Space' : key),
    screenshot: () => p.screenshot(),
    resize: (w, h) => p.setViewportSize({ width: w, height: h }),
    tap: (x, y) => p.touchscreen.tap(x, y),
    twoFingers: async (x0, y0, x1, y1) => {
      await touch('touchStart', [{ x: x0, y: y0, id: 1 }, { x: x1, y: y1, id: 2 }]);
      await touch('touchEnd', []);
    },
    swipe: async (x0, y0, x1, y1) => {
      await touch('touchStart', [{ x: x0, y: y0 }]);
      for (let i = 1; i <= 6; ++i) await touch('touchMove', [{ x: x0 + ((x1 - x0) * i) / 6, y: y0 + ((y1 - y0) * i) / 6 }]);
      await touch('touchEnd', []);
    },
    close: () => browser.close(),
  };
}

const chords = (name) => name !== 'webkit';

module.exports.press = press;
module.exports.chords = chords;
module.exports.openTouch = openTouch;
