// The accessibility checks' shared parts, for a11y_engines.test.js and the
// figures: axe-core run inside the page (its source handed over by evaluate,
// so every engine gets it the same way), and a reader's walk through the
// issue that stops at each screen worth a look.
'use strict';
const fs = require('node:fs');

const AXE_SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// The screens where axe looks: the title, a menu, an article page with the
// reading pane in English, and the text edition open.
const AXE_STOPS = ['title', 'menu', 'page in English', 'text edition'];

const inPage = {
  // Every rule axe knows, best practices and experimental ones included; the
  // violations, each with the first few elements it names.
  axe: async function (source) {
    if (!window.axe) {
      (0, eval)(source);
      // The picture is a large element placed absolutely, which axe takes for
      // an open modal, and then passes the page-wide checks (one h1, one main)
      // unseen: they are made to look all the same.
      for (const id of ['page-has-heading-one', 'page-has-main']) {
        const check = window.axe._audit.checks[id];
        if (!check) throw new Error('axe has no check ' + id);
        window.axe.configure({ checks: [{ id, options: Object.assign({}, check.options, { passForModal: false }) }] });
      }
    }
    const rules = window.axe.getRules().map((r) => r.ruleId);
    const result = await window.axe.run(document, {
      runOnly: { type: 'rule', values: rules },
      resultTypes: ['violations'],
    });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      help: v.help,
      nodes: v.nodes.slice(0, 4).map((n) => n.target.join(' ') + ': ' + n.failureSummary),
    }));
  },

  // A click at the middle of the current screen's hot spot of that action and
  // target, given to the page's input as its pointer handlers give it.
  clickHotSpot: async function (want) {
    const screen = window.vorna.screen;
    const spot = screen && screen.hotSpots.find((s) => s.action === want.action && s.target === want.target);
    if (!spot) throw new Error('no hot spot ' + JSON.stringify(want) + ' on ' + JSON.stringify(screen));
    const box = document.getElementById('screen');
    const x = box.offsetLeft + ((spot.x0 + spot.x1 + 1) / 2 / 640) * box.offsetWidth;
    const y = box.offsetTop + ((spot.y0 + spot.y1 + 1) / 2 / 200) * box.offsetHeight;
    const input = window.Module.vornaInput;
    const pause = () => new Promise((r) => setTimeout(r, 40));
    input.pointer(x, y, 0);
    await pause();
    input.pointer(x, y, 1);
    await pause();
    input.pointer(x, y, 0);
  },

  // The reading pane as a reader's tools see it.
  pane: function () {
    const pane = document.getElementById('pane');
    const live = document.getElementById('pane-text');
    const pl = document.getElementById('pane-pl');
    const en = document.getElementById('pane-en');
    const squeeze = (t) => t.replace(/\s+/g, ' ').trim();
    const words = (e) => squeeze(Array.from(e.querySelectorAll('h3, p, li'), (c) => c.textContent).join(' '));
    return {
      kind: pane.getAttribute('data-kind'),
      place: pane.getAttribute('data-place'),
      text: pane.getAttribute('data-text'),
      live: live.getAttribute('aria-live'),
      inLive: live.contains(pl) && live.contains(en),
      heading: pane.querySelector('h2').textContent,
      pl: { lang: pl.lang, hidden: pl.hidden, shown: pl.offsetHeight > 0, words: words(pl),
            items: Array.from(pl.querySelectorAll('li'), (li) => squeeze(li.textContent)) },
      en: { lang: en.lang, hidden: en.hidden, shown: en.offsetHeight > 0, words: words(en),
            items: Array.from(en.querySelectorAll('li'), (li) => squeeze(li.textContent)) },
      pressed: document.getElementById('pane-english').getAttribute('aria-pressed'),
    };
  },
};

async function waitForScreen(page, place, kind) {
  await page.waitFor(
    (w) => {
      const s = window.vorna.screen;
      const p = document.getElementById('pane');
      return s && s.place === w.place && s.kind === w.kind && p.getAttribute('data-kind') === w.kind &&
        p.getAttribute('data-place') === w.place;
    },
    { place, kind },
    20000
  );
}

// The reader's walk: the title, past it to the main menu, section 2, article
// 2-4 "Programowanie VGA" and its second page, the pane's English, the text
// edition. `stop(name)` is awaited at each place; the walk ends after the
// place named `until`, if one is.
async function walk(page, url, stop, until) {
  const at = async (name) => {
    await stop(name);
    return name === until;
  };
  await page.goto(url);
  await waitForScreen(page, '', 'title');
  if (await at('title')) return;
  await page.key(' ');
  await waitForScreen(page, 'menu', 'main');
  if (await at('menu')) return;
  await page.evaluate(inPage.clickHotSpot, { action: 'section', target: 2 });
  await waitForScreen(page, '2', 'section');
  if (await at('section')) return;
  await page.evaluate(inPage.clickHotSpot, { action: 'article', target: 4 });
  await waitForScreen(page, '2-4/1', 'page');
  await page.waitFor(() => document.getElementById('pane').getAttribute('data-text') === 'yes', null, 20000);
  if (await at('page 1')) return;
  await page.evaluate(inPage.clickHotSpot, { action: 'next', target: 0 });
  await waitForScreen(page, '2-4/2', 'page');
  if (await at('page 2')) return;
  await page.evaluate(() => document.getElementById('pane-english').click());
  if (await at('page in English')) return;
  await page.evaluate(() => document.getElementById('open-text').click());
  await page.waitFor(() => {
    const t = document.getElementById('issue-text');
    return t.open && (!t.getAttribute('data-src') || t.getAttribute('data-loaded') === 'yes');
  });
  await at('text edition');
}

// What axe finds at each of its stops, as lines; none when all is well.
async function axeFindings(page, url) {
  const found = [];
  await walk(page, url, async (name) => {
    if (!AXE_STOPS.includes(name)) return;
    for (const v of await page.evaluate(inPage.axe, AXE_SOURCE)) {
      found.push(`${name}: ${v.id} (${v.impact}) ${v.help}\n    ${v.nodes.join('\n    ')}`);
    }
  });
  return found;
}

module.exports = { AXE_SOURCE, AXE_STOPS, inPage, walk, axeFindings };
