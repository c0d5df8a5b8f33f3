// Input a browser delivers in ways a keyboard never did: a press and its
// release in one turn of the event loop, and a key held while the tab hides.
// In each engine.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const h = require('./harness.js');
const p = require('./engine_page.js');

for (const engine of engines.chosen()) {
  const skip = !engines.available(engine) && `no ${engine} here`;

  test(`a key pressed and released in one event loop turn is seen in ${engine}`, { skip }, async () => {
    const expected = h.runReplay(h.Replay.start + 'shot menu\n');
    const page = await p.openSite(engine);
    try {
      await p.waitForFrames(page, 3);
      await page.evaluate(() => {
        for (const type of ['keydown', 'keyup']) {
          document.dispatchEvent(new KeyboardEvent(type, { code: 'Space', key: ' ', bubbles: true }));
        }
      });
      await p.waitForStill(page);
      h.assertSamePicture(await p.pixels(page), expected.shots.menu.data, `the main menu after a quick Space in ${engine}`);
    } finally {
      await page.stop();
    }
  });

  test(`a key held while the tab is hidden is let go of in ${engine}`, { skip }, async () => {
    const one = h.slot(1);
    const expected = h.runReplay(
      h.Replay.start + h.Replay.click(one.x, one.y) + 'key down Right\nwait 8\nkey up Right\nwait 16\nshot turned\n'
    );
    const page = await p.openSite(engine);
    const setHidden = (hidden) =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { value, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    try {
      await p.passTitle(page);
      await p.click(page, one.x, one.y);
      await p.waitForStill(page);

      await page.keyDown('ArrowRight');
      await page.sleep(120);
      await setHidden(true);
      await page.sleep(300);
      await setHidden(false);
      // Held, the key would turn a page about every 0.17 s after 0.4 s.
      await page.sleep(1000);
      const settled = await p.frames(page);
      await page.sleep(1000);
      assert.equal(await p.frames(page), settled, 'no page turns after the tab came back');
      h.assertSamePicture(await p.pixels(page), expected.shots.turned.data, `one page turned in ${engine}`);
      await page.keyUp('ArrowRight');
    } finally {
      await page.stop();
    }
  });
}
