// The title under its wave, Space, and the main menu: the page's picture is
// the one vorna-replay shows for the same program on the same data.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

test('the title moves, Space ends it, and the main menu equals the replay shot', async () => {
  const expected = h.runReplay(h.Replay.start + 'shot menu\n').shots.menu;
  const { page, errors, close } = await h.openPage();
  try {
    await h.waitForFrames(page, 3);
    const first = await h.pixels(page);
    let lit = 0;
    for (let i = 0; i < first.length; i += 4) if (first[i] | first[i + 1] | first[i + 2]) ++lit;
    assert.ok(lit > 320 * 200 * 0.5, `the title is shown (${lit} pixels not black)`);
    assert.ok(await h.movesFrom(page, first), 'the wave moves');

    await page.keyboard.press('Space');
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.data, 'the waiting main menu');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
