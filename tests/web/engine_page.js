// The Chromium harness's ways with the magazine's page, for a page of any
// engine (engines.js): the picture as pixels, waiting for it to stand still,
// a click at a mouse-driver point as a hand makes it, past the title.
'use strict';
const { serve } = require('./static_server.js');
const engines = require('./engines.js');
const { FRAME_MS } = require('./harness.js');

// The site served on a free port and a page of `engine` on it, loaded.
async function openSite(engine, options = {}) {
  const prefix = options.prefix || '/';
  const server = await serve(process.env.VORNA_WEB_SITE, 0, prefix);
  const page = await engines.open(engine, { width: 960, height: 764, ...options });
  const url = `http://127.0.0.1:${server.address().port}${prefix}`;
  await page.goto(url);
  page.url = url;
  page.stop = async () => {
    await page.close();
    await new Promise((r) => server.close(r));
  };
  return page;
}

// The 320 x 200 picture as the module last drew it, RGBA.
async function pixels(page) {
  return Buffer.from(
    await page.evaluate(() => Array.from(document.getElementById('picture').getContext('2d').getImageData(0, 0, 320, 200).data))
  );
}

const frames = (page) => page.evaluate(() => window.vorna.frames);
const waitForFrames = (page, n, timeout = 20000) => page.waitFor((k) => window.vorna.frames >= k, n, timeout);

// Until the picture has stood still for `quietMs` and the program has since
// waited for input with it shown.
function waitForStill(page, quietMs = 400, timeout = 15000) {
  return page.waitFor(
    (q) => window.vorna.frames > 0 && performance.now() - window.vorna.lastFrameAt > q && window.vorna.idleAt > window.vorna.lastFrameAt,
    quietMs,
    timeout
  );
}

// A mouse-driver point (x 0..639, y 0..199) as a point of the page, at its middle.
function pagePoint(page, x, y) {
  return page.evaluate(
    (p) => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return { x: b.left + ((p.x + 0.5) * b.width) / 640, y: b.top + ((p.y + 0.5) * b.height) / 200 };
    },
    { x, y }
  );
}

// A click as a hand makes it: the pointer arrives, then the button goes down and up.
async function click(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouseMove(p.x, p.y);
  await page.sleep(2 * FRAME_MS);
  await page.mouseDown();
  await page.sleep(2 * FRAME_MS);
  await page.mouseUp();
}

// A real click on an element of the page, at its middle.
async function clickElement(page, selector) {
  const r = await page.evaluate((s) => {
    const b = document.querySelector(s).getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, selector);
  await page.mouseMove(r.x, r.y);
  await page.mouseDown();
  await page.mouseUp();
}

// Past the title to the waiting main menu, as a reader goes: Space once the title shows.
async function passTitle(page) {
  await waitForFrames(page, 3);
  await page.key(' ');
  await waitForStill(page);
}

module.exports = { openSite, pixels, frames, waitForFrames, waitForStill, pagePoint, click, clickElement, passTitle };
