// Input a browser delivers in ways a keyboard never did: a press and its
// release in one turn of the event loop, and a key held while the tab hides.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

test('a key pressed and released in one event loop turn is seen', async () => {
  const expected = h.runReplay(h.Replay.start + 'shot menu\n');
  const { page, close } = await h.openPage();
  try {
    await h.waitForFrames(page, 3);
    await page.evaluate(() => {
      for (const type of ['keydown', 'keyup']) {
        document.dispatchEvent(new KeyboardEvent(type, { code: 'Space', key: ' ', bubbles: true }));
      }
    });
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.shots.menu.data, 'the main menu after a quick Space');

  } finally {
    await close();
  }
});

test('a key held while the tab is hidden is let go of', async () => {
  const one = h.slot(1);
  const expected = h.runReplay(
    h.Replay.start + h.Replay.click(one.x, one.y) + 'key down Right\nwait 8\nkey up Right\nwait 16\nshot turned\n'
  );
  const { page, close } = await h.openPage();
  const setHidden = (hidden) =>
    page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  try {
    await h.passTitle(page);
    await h.click(page, one.x, one.y);
    await h.waitForStill(page);

    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(120);
    await setHidden(true);
    await page.waitForTimeout(300);
    await setHidden(false);
    // Held, the key would turn a page about every 0.17 s after 0.4 s.
    await page.waitForTimeout(1000);
    const settled = await h.frames(page);
    await page.waitForTimeout(1000);
    assert.equal(await h.frames(page), settled, 'no page turns after the tab came back');
    h.assertSamePicture(await h.pixels(page), expected.shots.turned.data, 'one page turned');
    await page.keyboard.up('ArrowRight');
  } finally {
    await close();
  }
});
