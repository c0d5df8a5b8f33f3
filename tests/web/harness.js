// What the browser tests share: the built site served on a free port, a
// headless Chromium on it, the page's picture as pixels, and vorna-replay's
// run of the same program to hold the page against.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve } = require('./static_server.js');
const { launch } = require('./browser.js');

const site = process.env.VORNA_WEB_SITE;
const replay = process.env.VORNA_REPLAY;
const runDir = process.env.VORNA_RUN_DIR;

// A whole frame of the 70 Hz picture, in milliseconds.
const FRAME_MS = 1000 / 70.086;

async function openPage(options = {}) {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), `no built site in VORNA_WEB_SITE (${site})`);
  const server = await serve(site, 0, options.prefix || '/');
  const browser = await launch(options);
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const url = `http://127.0.0.1:${server.address().port}${options.prefix || '/'}`;
  await page.goto(url);
  return {
    page,
    url,
    errors,
    close: async () => {
      await browser.close();
      await new Promise((r) => server.close(r));
    },
  };
}

// The 320 x 200 picture as the module last drew it, RGBA.
async function pixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('picture');
    return Array.from(c.getContext('2d').getImageData(0, 0, 320, 200).data);
  });
  return Buffer.from(data);
}

async function frames(page) {
  return page.evaluate(() => window.vorna.frames);
}

// Waits until the page has drawn at least `count` frames in all.
async function waitForFrames(page, count, timeout = 10000) {
  await page.waitForFunction((n) => window.vorna.frames >= n, count, { timeout, polling: 10 });
}

// Waits until the page has drawn a frame after the `before`-th: what an input led to.
async function waitForNewFrame(page, before, timeout = 10000) {
  await page.waitForFunction((n) => window.vorna.frames > n, before, { timeout, polling: 10 });
}

// Whether the picture changes from `first` within the next frames. The wave
// comes back to the same picture every 50 frames, and a busy machine can let
// exactly that many pass between two looks: each new frame is looked at.
async function movesFrom(page, first, frameCount = 30) {
  for (let k = 0; k < frameCount; ++k) {
    await waitForNewFrame(page, await frames(page));
    if (compare(await pixels(page), first).count > 1000) return true;
  }
  return false;
}

// Waits until the picture has stood still for `quietMs` and the program has
// since waited for input with it shown: a page starved of time by a busy
// machine stands still too, in the middle of a fade.
async function waitForStill(page, quietMs = 400, timeout = 15000) {
  await page.waitForFunction(
    (q) =>
      window.vorna.frames > 0 &&
      performance.now() - window.vorna.lastFrameAt > q &&
      window.vorna.idleAt > window.vorna.lastFrameAt,
    quietMs,
    { timeout, polling: 20 }
  );
}

// Past the title to the waiting main menu, as a reader goes: Space once the title shows.
async function passTitle(page) {
  await waitForFrames(page, 3);
  await page.keyboard.press('Space');
  await waitForStill(page);
}

// A mouse-driver point (x 0..639, y 0..199) as a point of the page, at its middle.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + ((x + 0.5) * r.width) / 640, y: r.top + ((y + 0.5) * r.height) / 200 };
}

// A click as a hand makes it: the pointer arrives, then the button goes down and up.
async function click(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.waitForTimeout(2 * FRAME_MS);
  await page.mouse.down();
  await page.waitForTimeout(2 * FRAME_MS);
  await page.mouse.up();
}

// Runs `script` through vorna-replay in a scratch folder: its text output
// and the shots it wrote. A script that does not leave with Esc closes the
// program at its end.
function runReplay(script) {
  if (!/^tap Esc$/m.test(script)) script += 'close\n';
  assert.ok(replay && fs.existsSync(replay), `no vorna-replay in VORNA_REPLAY (${replay})`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-web-replay-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const stdout = execFileSync(replay, ['--dir', runDir, '--out', dir, path.join(dir, 'script.txt')], {
    encoding: 'utf8',
  });
  const shots = {};
  for (const f of fs.readdirSync(dir)) {
    if (f.endsWith('.png')) shots[f.slice(0, -4)] = decodePng(fs.readFileSync(path.join(dir, f)));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return { stdout, shots };
}

// An 8-bit RGB or RGBA PNG, not interlaced, as RGBA bytes.
function decodePng(file) {
  assert.equal(file.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'not a PNG');
  let width = 0, height = 0, type = 0;
  const idat = [];
  for (let at = 8; at < file.length; ) {
    const length = file.readUInt32BE(at);
    const name = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (name === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'PNG depth');
      type = body[9];
      assert.ok(type === 2 || type === 6, `PNG colour type ${type}`);
      assert.equal(body[12], 0, 'interlaced PNG');
    } else if (name === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = type === 6 ? 4 : 3;
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0;
      const b = prev[i];
      const c = i >= bpp ? prev[i - bpp] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * bpp];
      out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, data: out };
}

// VORNA_WEB_KEEP=DIR: pictures that differ are kept there as PPM files.
function keepPictures(what, actual, expected) {
  const name = what.replace(/[^a-z0-9]+/gi, '-');
  for (const [suffix, rgba] of [['page', actual], ['replay', expected]]) {
    const rgb = Buffer.alloc(320 * 200 * 3);
    for (let i = 0; i < 320 * 200; ++i) rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
    fs.mkdirSync(process.env.VORNA_WEB_KEEP, { recursive: true });
    fs.writeFileSync(path.join(process.env.VORNA_WEB_KEEP, `${name}.${suffix}.ppm`),
                     Buffer.concat([Buffer.from('P6 320 200 255\n'), rgb]));
  }
}

// How many pixels of two RGBA pictures differ, and the first that does.
function compare(actual, expected) {
  let count = 0, first = -1;
  for (let i = 0; i < expected.length; i += 4) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
      if (first < 0) first = i / 4;
      ++count;
    }
  }
  return { count, first: first < 0 ? null : { x: first % 320, y: Math.floor(first / 320) } };
}

function assertSamePicture(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: picture size`);
  const d = compare(actual, expected);
  if (d.count !== 0 && process.env.VORNA_WEB_KEEP) keepPictures(what, actual, expected);
  assert.equal(d.count, 0, `${what}: ${d.count} pixels differ, the first at ${JSON.stringify(d.first)}`);
}

// The replay script's steps, as the navigation tests time them.
const Replay = {
  start: 'wait 3\ntap Space\nwait 255\n',
  click: (x, y) => `move ${x} ${y}\nwait 1\nclick ${x} ${y}\nwait 16\n`,
  tap: (key) => `tap ${key}\nwait 16\n`,
  exitByEsc: 'tap Esc\nwait 120\n',
};

// Mouse-driver points: inside the bullet of menu slot k, in the bottom bar.
const slot = (k) => ({ x: 236, y: 62 + 10 * k });

module.exports = {
  passTitle,
  waitForNewFrame,
  FRAME_MS,
  openPage,
  pixels,
  frames,
  waitForFrames,
  waitForStill,
  movesFrom,
  pagePoint,
  click,
  runReplay,
  decodePng,
  compare,
  assertSamePicture,
  Replay,
  slot,
};
