// A hundred taps on the next-page and previous-page buttons in turn, with no
// pause between them, in one engine: every tap turns the page it names, so an
// article's pages go 2, 1, 2, 1 ... Once as touch taps where the engine has
// real touch, once as pointer events of touch taps sent in one turn of the
// event loop. The test and the figures share it.
'use strict';
const engines = require('./engines.js');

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

// Opens `url` in `engine`, goes to section 1's first page and taps each way:
// [{ way, wrong, pages }], `wrong` the taps that led to another page than
// theirs. `note` hears of a way the engine cannot do.
async function tapRace(engine, url, note = () => {}) {
  const page = await engines.open(engine, { width: 960, height: 700, touch: true });
  try {
    await page.goto(url);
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

    const ways = [];
    if (page.canTouch) {
      ways.push([
        'touch taps',
        async () => {
          const at = await Promise.all([next, prev].map((p) => page.evaluate(pagePoint, p)));
          for (let i = 0; i < TAPS; ++i) await page.touchTap(at[i % 2].x, at[i % 2].y);
        },
      ]);
    } else {
      note(`${engine}: touch taps not checked: its driver's touch actions arrive as a mouse`);
    }
    ways.push(['pointer events in one turn', () => page.evaluate(tapAll, { points, type: 'touch' })]);
    const results = [];
    for (const [way, send] of ways) {
      await page.evaluate(listen);
      await send();
      // Each turn takes its pause: all of them within a minute.
      await page.waitFor((n) => window.vornaPages.length >= n, TAPS, 60000);
      const pages = await page.evaluate(() => window.vornaPages);
      let wrong = 0;
      for (let i = 0; i < TAPS; ++i) if (pages[i] !== (i % 2 === 0 ? 2 : 1)) ++wrong;
      results.push({ way, wrong, pages });
    }
    return results;
  } finally {
    await page.close();
  }
}

module.exports = { tapRace, TAPS };
