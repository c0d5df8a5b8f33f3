// Links to a place, in each engine: an address with a place opens the
// magazine there (vorna-replay's picture of the same page, its title, its
// hash); a reader's own click moves the address on with a new history entry,
// Back goes to the page before, a typed hash travels, a bad one is put back.
// One page load for all of it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');
const h = require('./harness.js');

const site = process.env.VORNA_WEB_SITE;

// Where the magazine is, once the program waits on a screen of that place.
function placeIs(place) {
  return window.vorna && window.vorna.screen && window.vorna.screen.place === place && window.vorna.idleAt > 0;
}

// What the page says of the reader's place.
function where() {
  return { hash: location.hash, title: document.title, place: window.vorna.screen && window.vorna.screen.place };
}

// A reader's click on the shown screen's hot spot with this action: the
// pointer there, then the button down and up, as the page's own events.
function clickOn(action) {
  const spot = window.vorna.screen.hotSpots.find((s) => s.action === action);
  const box = document.getElementById('screen').getBoundingClientRect();
  const at = {
    clientX: box.left + (((spot.x0 + spot.x1) / 2 + 0.5) * box.width) / 640,
    clientY: box.top + (((spot.y0 + spot.y1) / 2 + 0.5) * box.height) / 200,
    bubbles: true,
    pointerId: 1,
    pointerType: 'mouse',
    isPrimary: true,
  };
  const target = document.getElementById('screen');
  const send = (type, buttons) => target.dispatchEvent(new PointerEvent(type, { ...at, buttons }));
  const later = (ms) => new Promise((r) => setTimeout(r, ms));
  send('pointermove', 0);
  return later(40)
    .then(() => send('pointerdown', 1))
    .then(() => later(60))
    .then(() => send('pointerup', 0));
}

// The picture as the module last drew it, RGBA, as an array.
function picture() {
  return Array.from(document.getElementById('picture').getContext('2d').getImageData(0, 0, 320, 200).data);
}

for (const engine of engines.chosen()) {
  test(`an address with a place opens the magazine there, and follows the reader, in ${engine}`, async () => {
    // The same way as the journey's: its clicks at the hot spots' centres
    // leave the arrow where they leave it.
    const way = h.Replay.start + h.Replay.click(237, 81) + h.Replay.click(237, 101) +
      h.Replay.click(312, 186) + h.Replay.click(312, 186) + 'shot vga3\n';
    const want = h.runReplay(way).shots.vga3;
    assert.ok(want, 'vorna-replay made no picture of 2-4/3');

    const server = await serve(site);
    const page = await engines.open(engine, { width: 1280, height: 800 });
    try {
      const base = `http://127.0.0.1:${server.address().port}/`;
      await page.goto(`${base}#2-4/3`);
      await page.waitFor(placeIs, '2-4/3', 20000);
      const arrived = await page.evaluate(() => ({
        frames: window.vorna.frames,
        history: history.length,
        ...{ hash: location.hash, title: document.title },
      }));
      assert.equal(arrived.hash, '#2-4/3');
      assert.equal(arrived.title, 'VORNA #0 – Programowanie VGA (3/3)');
      // Nothing of the way there was drawn: the title's wave alone is frames a plenty.
      assert.ok(arrived.frames <= 3, `${arrived.frames} frames on the way`);
      h.assertSamePicture(Buffer.from(await page.evaluate(picture)), want.data, `${engine}: 2-4/3 opened by its address`);

      // The reader's own move: a new history entry, the address and the title follow.
      await page.evaluate(clickOn, 'prev');
      await page.waitFor(placeIs, '2-4/2');
      await page.waitFor(() => location.hash === '#2-4/2');
      assert.deepEqual(await page.evaluate(where), {
        hash: '#2-4/2',
        title: 'VORNA #0 – Programowanie VGA (2/3)',
        place: '2-4/2',
      });
      assert.equal(await page.evaluate(() => history.length), arrived.history + 1);

      // Back: to the page before, travelled to.
      await page.evaluate(() => history.back());
      await page.waitFor(placeIs, '2-4/3');
      assert.deepEqual(await page.evaluate(where), {
        hash: '#2-4/3',
        title: 'VORNA #0 – Programowanie VGA (3/3)',
        place: '2-4/3',
      });

      // A typed hash: to another section's article, and to a section's menu.
      for (const [hash, title] of [
        ['#5-4/2', 'VORNA #0 – Dowcipy (2/5)'],
        ['#2', 'VORNA #0 – Kącik kodera'],
      ]) {
        await page.evaluate((to) => (location.hash = to), hash);
        await page.waitFor(placeIs, hash.slice(1));
        assert.deepEqual(await page.evaluate(where), { hash, title, place: hash.slice(1) });
      }

      // A hash that names no place: put back to the place shown, which stays.
      for (const bad of ['#2-9', '#2-4/4', '#x']) {
        await page.evaluate((to) => (location.hash = to), bad);
        await page.waitFor(() => location.hash === '#2');
        assert.deepEqual(await page.evaluate(where), { hash: '#2', title: 'VORNA #0 – Kącik kodera', place: '2' });
      }

      // Leaving: no place is shown, and a new start would be at the title.
      await page.evaluate(clickOn, 'exit');
      await page.waitFor(() => window.vorna.status >= 0, null, 20000);
      assert.deepEqual(await page.evaluate(() => [location.hash, document.title]), ['', 'VORNA #0']);
    } finally {
      await page.close();
      server.close();
    }
  });
}
