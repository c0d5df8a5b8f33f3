// A reader's way through the page with the mouse and the keys, out
// with Esc to the credits box in the page, and back in with the button.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

test('clicks, a page turned with Right, Esc, the credits box, and a new start', async () => {
  const two = h.slot(2), one = h.slot(1);
  const menuScript = h.Replay.start + h.Replay.click(two.x, two.y);
  const articleScript = menuScript + h.Replay.click(one.x, one.y);
  const turnedScript = articleScript + h.Replay.tap('Right');
  const expected = h.runReplay(
    menuScript + 'shot section\n' + h.Replay.click(one.x, one.y) + 'shot article\n' + h.Replay.tap('Right') +
      'shot turned\n' + h.Replay.exitByEsc
  );
  assert.ok(turnedScript.length > 0);
  const { page, errors, close } = await h.openPage();
  try {
    await h.passTitle(page);

    await h.click(page, two.x, two.y);
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.shots.section.data, 'the four-entry menu after a click');

    await h.click(page, one.x, one.y);
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.shots.article.data, 'the article after a click');

    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(2 * h.FRAME_MS);
    await page.keyboard.up('ArrowRight');
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.shots.turned.data, 'page 2 after Right');

    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.vorna.status >= 0, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.vorna.status), 0);
    assert.ok(await page.isVisible('#text-screen'), 'the credits box is shown in the page');
    const shown = await page.textContent('#text-screen');
    assert.ok(expected.stdout.length > 0, 'vorna-replay printed the credits box');
    assert.deepEqual(shown.split('\n'), expected.stdout.split('\n'));

    const before = await h.frames(page);
    await page.click('#again');
    await page.waitForFunction(() => window.vorna.running, null, { timeout: 5000 });
    await h.waitForFrames(page, before + 5);
    assert.ok(await page.isHidden('#end'), 'the credits box makes way for the title');
    const title = await h.pixels(page);
    assert.ok(await h.movesFrom(page, title), 'the title moves again');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
