// The picture's last step in each engine, as in the window: the integer
// multiple, then one smooth step to the box. Stripes one picture pixel wide,
// drawn in place of a frame and read back from a screenshot, show both: edges
// that are neither colour (the smooth step; nearest-neighbour leaves none, a
// single smooth scaling of the 320 x 200 picture leaves many), and stripes
// whose widths on screen step by at most one pixel.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');
const { decodePng } = require('./harness.js');

const site = process.env.VORNA_WEB_SITE;

// In the page: the module draws no more, a pattern of stripes (across x or y)
// is drawn as a frame, and the picture's box is returned.
function stripes(across) {
  if (!window.vornaPresent) {
    window.vornaPresent = window.Module.vornaPage.present;
    window.Module.vornaPage.present = function () {};
  }
  const rgba = new Uint8Array(320 * 200 * 4);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const v = (across === 'x' ? x : y) % 2 ? 0 : 255;
      rgba.set([v, v, v, 255], (y * 320 + x) * 4);
    }
  }
  window.vornaPresent(rgba);
  const r = document.getElementById('screen').getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, ratio: window.devicePixelRatio };
}

// The share of the box's screen pixels that are neither white nor black, and
// the stripes' widths along the box's middle line.
function measure(shot, box, across) {
  const k = box.ratio;
  const x0 = Math.ceil(box.left * k) + 2, x1 = Math.floor((box.left + box.width) * k) - 2;
  const y0 = Math.ceil(box.top * k) + 2, y1 = Math.floor((box.top + box.height) * k) - 2;
  const at = (x, y) => shot.data[(y * shot.width + x) * 4];
  let mixed = 0, all = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * shot.width + x) * 4;
      const px = [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
      if (!px.every((c) => c <= 8) && !px.every((c) => c >= 247)) ++mixed;
      ++all;
    }
  }
  const line = [];
  if (across === 'x') for (let x = x0; x < x1; ++x) line.push(at(x, (y0 + y1) >> 1));
  else for (let y = y0; y < y1; ++y) line.push(at((x0 + x1) >> 1, y));
  const widths = [];
  let run = 1;
  for (let i = 1; i < line.length; ++i) {
    if (line[i] >= 128 === line[i - 1] >= 128) ++run;
    else {
      widths.push(run);
      run = 1;
    }
  }
  return { mixed: mixed / all, widths: widths.slice(1), scale: (across === 'x' ? box.width / 320 : box.height / 200) * k };
}

for (const engine of engines.chosen()) {
  test(`the picture's last step is one smooth step in ${engine}`, async () => {
    const server = await serve(site);
    const page = await engines.open(engine, { width: 1280, height: 800 });
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitFor(() => window.vorna && (window.vorna.frames >= 3 || window.vorna.error), null, 20000);
      for (const across of ['x', 'y']) {
        const box = await page.evaluate(stripes, across);
        const m = measure(decodePng(await page.screenshot()), box, across);
        const seen = `${engine}, stripes across ${across}: ${JSON.stringify({ box, mixed: m.mixed, scale: m.scale })}`;
        console.log(seen, m.widths.slice(0, 24).join(' '));
        // 1008 x 756 at 1280 x 800: 3.15 and 3.78 screen pixels a picture pixel.
        assert.ok(m.scale > 2 && m.scale % 1 > 0.05, `a scale that is not whole (${seen})`);
        assert.ok(m.mixed > 0.05, `edges are smoothed (${seen})`);
        assert.ok(m.mixed < 0.5, `one soft pixel at an edge, no wider blur (${seen})`);
        const steps = m.widths.slice(1).map((w, i) => Math.abs(w - m.widths[i]));
        assert.ok(Math.max(...steps) <= 1, `stripe widths step by one at most (${seen}: ${m.widths.join(' ')})`);
        for (const w of m.widths) assert.ok(Math.abs(w - m.scale) < 1.5, `a stripe ${w} pixels wide (${seen})`);
      }
    } finally {
      await page.close();
      server.close();
    }
  });
}
