// The title under its wave, Space, and the main menu: the page's picture is
// the one vorna-replay shows for the same program on the same data, in each
// engine.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const h = require('./harness.js');
const { serve } = require('./static_server.js');
const { inPage } = require('./page_checks.js');

// In the page: the 320 x 200 picture as the module last drew it, RGBA.
function picture() {
  return Array.from(document.getElementById('picture').getContext('2d').getImageData(0, 0, 320, 200).data);
}

// In the page: the picture has stood still for a while and the program has
// since waited for input with it shown.
function still(quietMs) {
  return window.vorna.frames > 0 && performance.now() - window.vorna.lastFrameAt > quietMs &&
    window.vorna.idleAt > window.vorna.lastFrameAt;
}

for (const engine of engines.chosen()) {
  test(`the title moves, Space ends it, and the main menu equals the replay shot in ${engine}`, { skip: !engines.available(engine) && `no ${engine} here` }, async () => {
    const expected = h.runReplay(h.Replay.start + 'shot menu\n').shots.menu;
    const server = await serve(process.env.VORNA_WEB_SITE, 0, '/');
    const page = await engines.open(engine, { width: 960, height: 764 });
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitFor(() => window.vorna.frames >= 3, undefined, 20000);
      const lit = await page.evaluate(inPage.litPixels);
      assert.ok(lit > 320 * 200 * 0.5, `the title is shown (${lit} pixels not black)`);
      assert.ok(await page.evaluate(inPage.moves, 30), 'the wave moves');

      await page.key(' ');
      await page.waitFor(still, 400);
      h.assertSamePicture(Buffer.from(await page.evaluate(picture)), expected.data, `the waiting main menu in ${engine}`);
      assert.equal(await page.evaluate(() => window.vorna.error), '', 'no failure line');
    } finally {
      await page.close();
      await new Promise((r) => server.close(r));
    }
  });
}
