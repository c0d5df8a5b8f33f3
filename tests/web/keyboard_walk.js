// A reader with the keyboard alone, through the page's buttons over the
// picture: from the title to every article of the issue and every page of
// each, Tab to reach a button, Enter or Space (by turns) to click it and
// Right to turn a page. The test of the
// page's keys and the figures share it; it works in any engine of engines.js.
'use strict';
const { press } = require('./engines.js');

async function screen(page) {
  return page.evaluate(() => window.vorna.screen);
}

// Waits for a screen described after `serial` of the kind wanted (and, for
// an article, its page), and returns it.
async function waitScreen(page, serial, want) {
  await page.waitFor(
    (w) => {
      const v = window.vorna.screen;
      return Boolean(v && v.serial > w.serial && w.kinds.includes(v.kind) && (!w.page || v.page === w.page));
    },
    { serial, kinds: [].concat(want.kind), page: want.page || 0 },
    20000
  );
  return screen(page);
}

// The hot spot whose button has the focus, or null.
function focusedSpot() {
  const a = document.activeElement;
  return a && a.classList.contains('spot') && a.vornaSpot ? { action: a.vornaSpot.action, target: a.vornaSpot.target } : null;
}

// Tab until the button of the hot spot (action, target) has the focus; the
// count of Tabs it took.
async function focusOn(page, action, target = 0, tries = 40) {
  for (let i = 0; i < tries; ++i) {
    const at = await page.evaluate(focusedSpot);
    if (at && at.action === action && at.target === target) return i;
    await press(page, 'Tab');
  }
  throw new Error(`Tab never reached the button of ${action} ${target}`);
}

async function walkIssue(page) {
  const reached = new Map();  // "2-4" -> { pages, seen: pages shown }
  let clicks = 0;
  const activate = async (action, target) => {
    await focusOn(page, action, target);
    const before = await screen(page);
    await press(page, clicks++ % 2 ? ' ' : 'Enter');
    return before.serial;
  };
  const read = async (v) => {
    const id = `${v.section}-${v.article}`;
    const seen = new Set([v.page]);
    for (let p = v.page + 1; p <= v.pages; ++p) {
      const serial = v.serial;
      await press(page, 'ArrowRight');
      v = await waitScreen(page, serial, { kind: 'page', page: p });
      if (`${v.section}-${v.article}` !== id) throw new Error(`Right on ${id} showed ${v.place}`);
      seen.add(v.page);
    }
    reached.set(id, { pages: v.pages, seen: seen.size });
    return v;
  };

  let v = await screen(page);
  if (!v || v.kind !== 'title') throw new Error(`the walk starts on the title, not ${v && v.kind}`);
  let serial = await activate('start');
  const main = await waitScreen(page, serial, { kind: 'main' });
  for (const section of main.hotSpots.filter((s) => s.action === 'section')) {
    serial = await activate('section', section.target);
    v = await waitScreen(page, serial, { kind: ['section', 'page'] });
    if (v.kind === 'page') {
      // Sections read whole from the main menu: their article, then back.
      await read(v);
    } else {
      for (const entry of v.hotSpots.filter((s) => s.action === 'article')) {
        serial = await activate('article', entry.target);
        v = await waitScreen(page, serial, { kind: 'page', page: 1 });
        await read(v);
        // Its button, not Up: a tap of Up is seen by the section's menu too,
        // which it leaves for the main menu.
        serial = await activate('sectionMenu');
        await waitScreen(page, serial, { kind: 'section' });
      }
    }
    serial = await activate('mainMenu');
    await waitScreen(page, serial, { kind: 'main' });
  }
  const articles = [...reached.values()];
  return {
    reached: reached.size,
    complete: articles.filter((a) => a.seen === a.pages).length,
    pages: articles.reduce((n, a) => n + a.pages, 0),
    ids: [...reached.keys()],
  };
}

module.exports = { walkIssue, waitScreen, screen, focusOn };
