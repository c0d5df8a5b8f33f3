// A reader's way through the page with the mouse and the keys, out
// with Esc to the credits box in the page, and back in with the button, in
// each engine.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const h = require('./harness.js');
const p = require('./engine_page.js');
const { inPage } = require('./page_checks.js');

for (const engine of engines.chosen()) {
  test(`clicks, a page turned with Right, Esc, the credits box, and a new start in ${engine}`, { skip: !engines.available(engine) && `no ${engine} here` }, async () => {
    const two = h.slot(2), one = h.slot(1);
    const expected = h.runReplay(
      h.Replay.start + h.Replay.click(two.x, two.y) + 'shot section\n' + h.Replay.click(one.x, one.y) + 'shot article\n' +
        h.Replay.tap('Right') + 'shot turned\n' + h.Replay.exitByEsc
    );
    const page = await p.openSite(engine);
    try {
      await p.passTitle(page);

      await p.click(page, two.x, two.y);
      await p.waitForStill(page);
      h.assertSamePicture(await p.pixels(page), expected.shots.section.data, `the four-entry menu after a click in ${engine}`);

      await p.click(page, one.x, one.y);
      await p.waitForStill(page);
      h.assertSamePicture(await p.pixels(page), expected.shots.article.data, `the article after a click in ${engine}`);

      await page.keyDown('ArrowRight');
      await page.sleep(2 * h.FRAME_MS);
      await page.keyUp('ArrowRight');
      await p.waitForStill(page);
      h.assertSamePicture(await p.pixels(page), expected.shots.turned.data, `page 2 after Right in ${engine}`);

      await page.key('Escape');
      await page.waitFor(() => window.vorna.status >= 0, undefined, 10000);
      assert.equal(await page.evaluate(() => window.vorna.status), 0);
      const box = await page.evaluate(() => {
        const e = document.getElementById('text-screen');
        return { visible: e.getClientRects().length > 0 && !document.getElementById('end').hidden, text: e.textContent };
      });
      assert.ok(box.visible, 'the credits box is shown in the page');
      assert.ok(expected.stdout.length > 0, 'vorna-replay printed the credits box');
      assert.deepEqual(box.text.split('\n'), expected.stdout.split('\n'));

      const before = await p.frames(page);
      await p.clickElement(page, '#again');
      await page.waitFor(() => window.vorna.running, undefined, 5000);
      await p.waitForFrames(page, before + 5);
      assert.ok(await page.evaluate(() => document.getElementById('end').hidden), 'the credits box makes way for the title');
      assert.ok(await page.evaluate(inPage.moves, 30), 'the title moves again');
      assert.equal(await page.evaluate(() => window.vorna.error), '', 'no failure line');
    } finally {
      await page.stop();
    }
  });
}
