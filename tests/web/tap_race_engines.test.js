// A hundred taps on the next-page and previous-page buttons in turn, with no
// pause between them: every tap turns the page it names, so an article's
// pages go 2, 1, 2, 1 ... Once as touch taps where the engine has real touch,
// once as pointer events sent in one turn of the event loop. Prints
// tap_race_wrong=N (the taps that led to another page) for the figures.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');

const site = process.env.VORNA_WEB_SITE;
const TAPS = 100;

// In the page: each new article page the program waits on, from now.
function listen() {
  if (!window.vornaPages) {
    window.addEventListener('vorna-screen', function (e) {
      if (e.detail.kind === 'page') window.vornaPages.push(e.detail.page);
    });
  }
  window.vornaPages = [];
}

// In the page: a mouse-driver point as a point of the page.
function pagePoint(p) {
  const b = document.getElementById('screen').getBoundingClientRect();
  return { x: b.left + ((p.x + 0.5) * b.width) / 640, y: b.top + ((p.y + 0.5) * b.height) / 200 };
}

// In the page: pointer events of taps at the points, all in this one turn.
function tapAll(arg) {
  const stage = document.getElementById('stage');
  const b = document.getElementById('screen').getBoundingClientRect();
  for (const p of arg.points) {
    const x = b.left + ((p.x + 0.5) * b.width) / 640, y = b.top + ((p.y + 0.5) * b.height) / 200;
    for (const [type, buttons] of [['pointermove', 0], ['pointerdown', 1], ['pointerup', 0]]) {
      stage.dispatchEvent(
        new PointerEvent(type, { clientX: x, clientY: y, buttons, pointerType: arg.type, bubbles: true, pointerId: 2, isPrimary: true })
      );
    }
  }
}

const centre = (s) => ({ x: (s.x0 + s.x1) >> 1, y: (s.y0 + s.y1) >> 1 });

for (const engine of engines.chosen()) {
  test(`alternating taps on the page buttons turn each page the way they name in ${engine}`, { skip: !engines.available(engine) && `no ${engine} here` }, async (t) => {
    const server = await serve(site, 0, '/');
    const page = await engines.open(engine, { width: 960, height: 700, touch: true });
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      // The title waves, so it never waits with its picture still: its frames show it.
      await page.waitFor(() => window.vorna.frames >= 3, undefined, 20000);
      await page.key(' ');
      await page.waitFor(() => window.vorna.screen && window.vorna.screen.kind === 'main');
      // Into section 1's first page, as a click sent at once.
      const one = (await page.evaluate(() => window.vorna.screen)).hotSpots.find((s) => s.action === 'section' && s.target === 1);
      await page.evaluate(tapAll, { points: [centre(one)], type: 'mouse' });
      await page.waitFor(() => window.vorna.screen.kind === 'page' && window.vorna.screen.page === 1);
      const spots = (await page.evaluate(() => window.vorna.screen)).hotSpots;
      const next = centre(spots.find((s) => s.action === 'next'));
      const prev = centre(spots.find((s) => s.action === 'prev'));
      const points = Array.from({ length: TAPS }, (_, i) => (i % 2 === 0 ? next : prev));

      const ways = [['pointer events in one turn', (ps) => page.evaluate(tapAll, { points: ps, type: 'touch' })]];
      if (page.canTouch) {
        ways.unshift([
          'touch taps',
          async (ps) => {
            const at = await Promise.all([next, prev].map((p) => page.evaluate(pagePoint, p)));
            for (let i = 0; i < ps.length; ++i) await page.touchTap(at[i % 2].x, at[i % 2].y);
          },
        ]);
      } else {
        t.diagnostic(`${engine}: touch taps not checked: its driver's touch actions arrive as a mouse`);
      }
      for (const [way, send] of ways) {
        await page.evaluate(listen);
        await send(points);
        // Each turn takes its pause: all of them within a minute.
        await page.waitFor((n) => window.vornaPages.length >= n, TAPS, 60000);
        const pages = await page.evaluate(() => window.vornaPages);
        let wrong = 0;
        for (let i = 0; i < TAPS; ++i) if (pages[i] !== (i % 2 === 0 ? 2 : 1)) ++wrong;
        if (way === 'touch taps' || !page.canTouch) console.log(`tap_race_wrong=${wrong} (${engine}, ${way})`);
        assert.equal(wrong, 0, `${way}: pages ${pages.join(' ')}`);
        assert.equal(pages.length, TAPS, `${way}: a page turned with no tap`);
      }
    } finally {
      await page.close();
      await new Promise((r) => server.close(r));
    }
  });
}
