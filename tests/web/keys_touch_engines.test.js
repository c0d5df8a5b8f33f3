// The page's help to a reader without a mouse, in each engine, in one load
// at a phone's size, 390 x 844 (WebKit's window goes no narrower than about
// 450): the page's own button keeps Enter and Space; upright, the picture
// spans the width at the top with the reading pane under it; the hot spots'
// buttons, named and in reading order, take a keyboard reader to every
// article and every page; a tap near one hot spot or on a menu entry's words
// lands on it, near two on neither, a swipe turns the page, two fingers are
// the browser's; and the credits box at the end fits 360 pixels.
// WebKit's WebDriver has no touch (its touch actions arrive as a mouse): the
// touch checks are skipped there, and only there.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');
const { walkIssue, waitScreen, screen } = require('./keyboard_walk.js');

const site = process.env.VORNA_WEB_SITE;

// In the page: the boxes of the picture, the stage, the pane and the bar.
function boxes() {
  const r = (id) => {
    const b = document.getElementById(id).getBoundingClientRect();
    return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height };
  };
  const nav = document.querySelector('nav');
  const controls = [...nav.querySelectorAll('a, button')].map((e) => e.getBoundingClientRect().bottom);
  return {
    screen: r('screen'), stage: r('stage'), pane: r('pane'),
    nav: { ...nav.getBoundingClientRect().toJSON(), controlsBottom: Math.max(...controls) },
    width: document.documentElement.clientWidth, height: window.innerHeight,
  };
}

// In the page: the hot spots' buttons as the reader's software sees them.
function spotButtons() {
  const region = document.getElementById('hot-spots');
  const screenBox = document.getElementById('screen').getBoundingClientRect();
  return {
    region: { role: region.getAttribute('role'), label: region.getAttribute('aria-label') },
    buttons: [...region.querySelectorAll('button')].map((b) => {
      const r = b.getBoundingClientRect();
      const s = getComputedStyle(b);
      return {
        name: b.textContent,
        left: r.left - screenBox.left, top: r.top - screenBox.top, width: r.width, height: r.height,
        pointerEvents: s.pointerEvents, background: s.backgroundColor,
      };
    }),
    scale: { x: screenBox.width / 640, y: screenBox.height / 200 },
  };
}

// In the page: what the page gives the program, counted from now.
function spy() {
  const input = window.Module.vornaInput;
  if (!window.vornaSpy) {
    const click = input.click, pointer = input.pointer, key = input.key;
    input.click = (x, y) => (window.vornaSpy.clicks.push([x, y]), click(x, y));
    input.pointer = (x, y, b) => (window.vornaSpy.pointer.push([x, y, b]), pointer(x, y, b));
    input.key = (...a) => (a[1] && window.vornaSpy.keys.push(a[0]), key(...a));
  }
  window.vornaSpy = { clicks: [], pointer: [], keys: [] };
}

// A driver-unit point as a point of the viewport.
async function viewportPoint(page, x, y) {
  return page.evaluate(
    ([x, y]) => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return { x: b.left + (x * b.width) / 640, y: b.top + (y * b.height) / 200 };
    },
    [x, y]
  );
}

const spotOf = (view, action, target = 0) => view.hotSpots.find((s) => s.action === action && s.target === target);
const near = (a, b, slack, what) => assert.ok(Math.abs(a - b) <= slack, `${what}: ${a} against ${b}`);

async function pageKeepsItsKeys(page) {
  await page.evaluate(() => {
    window.fullscreenClicks = 0;
    document.getElementById('fullscreen').addEventListener('click', () => ++window.fullscreenClicks);
  });
  for (let i = 0; i < 10 && !(await page.evaluate(() => document.activeElement.id === 'fullscreen')); ++i) {
    await engines.press(page, 'Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'fullscreen', 'Tab reaches "Pełny ekran"');
  for (const [key, clicks] of [['Enter', 1], [' ', 2]]) {
    // Full screen takes the focus from a button outside the picture.
    await page.evaluate(() => document.getElementById('fullscreen').focus());
    await engines.press(page, key);
    // The handler runs as the key comes: it gave the magazine nothing.
    assert.equal(await page.evaluate(() => window.vorna.keyAt), 0, `${JSON.stringify(key)} on "Pełny ekran" reached the magazine`);
    if (key === ' ' && page.name === 'webkit') {
      console.log('webkit: its WebDriver gives a button no click for Space; only that the magazine had none is checked');
    } else {
      await page.waitFor((n) => window.fullscreenClicks >= n, clicks);
    }
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await page.waitFor(() => !document.fullscreenElement);
  }
  const v = await screen(page);
  assert.equal(v.kind, 'title', 'the title, which any key would pass, is still up');
  if (engines.chords(page.name)) {
    await engines.press(page, 'Shift+Tab');
    const back = await page.evaluate(() => document.activeElement.textContent);
    assert.equal(back, spotOf(v, 'start').label, 'Shift+Tab goes back to the picture\'s button');
  } else {
    console.log('webkit: its WebDriver handle sends one key at a time; Shift+Tab is not pressed');
  }
}

async function uprightLayout(page) {
  const b = await page.evaluate(boxes);
  const seen = JSON.stringify(b);
  near(b.screen.left, 0, 0.5, `the picture's left edge (${seen})`);
  near(b.screen.top, 0, 0.5, `the picture's top (${seen})`);
  near(b.screen.width, b.width, 1.5, `the picture spans the width (${seen})`);
  near(b.screen.height, (b.screen.width * 3) / 4, 1.5, `the picture is 4:3 (${seen})`);
  near(b.stage.height, b.screen.height, 1.5, `the stage is the picture's height (${seen})`);
  assert.ok(b.pane.top >= b.screen.bottom - 0.5, `the pane is under the picture (${seen})`);
  assert.ok(b.pane.bottom <= b.nav.top + 0.5 && b.pane.height > 200, `the pane takes the room under it (${seen})`);
  assert.ok(b.nav.controlsBottom <= b.nav.bottom + 0.5 && b.nav.bottom <= b.height + 0.5, `the bar and its buttons in view (${seen})`);
}

// Two fingers are the browser's: nothing in the way of its pinch.
async function pinchAllowed(page) {
  const seen = await page.evaluate(() => {
    const actions = [];
    for (let e = document.getElementById('screen'); e; e = e.parentElement) actions.push(getComputedStyle(e).touchAction);
    return { actions, viewport: document.querySelector('meta[name=viewport]').content };
  });
  for (const a of seen.actions) {
    assert.ok(['auto', 'manipulation', 'pinch-zoom'].includes(a) || a.includes('pinch-zoom'), `touch-action ${a} blocks the pinch (${JSON.stringify(seen)})`);
  }
  assert.ok(!/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\.0*)?\b/.test(seen.viewport), `the viewport meta blocks zoom: ${seen.viewport}`);
}

async function buttonsOverThePicture(page) {
  const v = await screen(page);
  assert.equal(v.kind, 'main');
  const seen = await page.evaluate(spotButtons);
  assert.equal(seen.region.role, 'region');
  assert.ok(seen.region.label, 'the buttons\' region has a name');
  assert.deepEqual(seen.buttons.map((b) => b.name), v.hotSpots.map((s) => s.label), 'named by the labels, in reading order');
  v.hotSpots.forEach((s, i) => {
    const b = seen.buttons[i];
    near(b.left, s.x0 * seen.scale.x, 0.6, `${s.label}: left`);
    near(b.top, s.y0 * seen.scale.y, 0.6, `${s.label}: top`);
    near(b.width, (s.x1 + 1 - s.x0) * seen.scale.x, 0.6, `${s.label}: width`);
    near(b.height, (s.y1 + 1 - s.y0) * seen.scale.y, 0.6, `${s.label}: height`);
    assert.equal(b.pointerEvents, 'none', `${s.label}: the pointer goes through to the picture`);
    assert.equal(b.background, 'rgba(0, 0, 0, 0)', `${s.label}: transparent`);
  });
  // The picture under a bullet is the canvas, for the mouse as before.
  const p = await viewportPoint(page, 237, 82);
  assert.equal(await page.evaluate(([x, y]) => document.elementFromPoint(x, y).id, [p.x, p.y]), 'screen');
  // Focused by key, the button shows a ring. WebKit's window under Xvfb has
  // no focus from a window manager, so nothing matches :focus there: the
  // ring's rule is read from the style sheet instead.
  await engines.press(page, 'Tab');
  const ring = await page.evaluate(() => {
    const a = document.activeElement;
    const s = getComputedStyle(a);
    const rule = [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).find((r) => r.selectorText === '.spot:focus');
    return {
      spot: a.classList.contains('spot'), windowFocused: document.hasFocus(),
      outline: s.outlineStyle, width: parseFloat(s.outlineWidth),
      rule: rule ? { outline: rule.style.outlineStyle, width: parseFloat(rule.style.outlineWidth) } : null,
    };
  });
  const shown = ring.windowFocused ? ring : { ...ring.rule };
  if (!ring.windowFocused) console.log(`${page.name}: the window has no focus; the focus ring's rule is read from the style sheet`);
  assert.ok(ring.spot && shown.outline !== 'none' && shown.width >= 2, `a focus ring: ${JSON.stringify(ring)}`);
}

async function touches(page) {
  await page.evaluate(spy);
  let v = await screen(page);
  // A finger 6 pixels left of section 2's bullet, on its line: a near miss.
  const two = spotOf(v, 'section', 2);
  const left = await viewportPoint(page, two.x0, (two.y0 + two.y1 + 1) / 2);
  await page.tap(left.x - 6, left.y);
  v = await waitScreen(page, v.serial, { kind: 'section' });
  assert.equal(v.section, 2, 'a tap beside the bullet opens its section');
  // On the words of the menu's first entry.
  const entry = spotOf(v, 'article', 1);
  const words = await viewportPoint(page, entry.x1 + 60, (entry.y0 + entry.y1 + 1) / 2);
  await page.tap(words.x, words.y);
  v = await waitScreen(page, v.serial, { kind: 'page', page: 1 });
  assert.equal(v.place, '2-1/1', 'a tap on an entry\'s words opens it');
  // Swipes: left brings the next page, right the one before.
  const mid = await viewportPoint(page, 320, 100);
  await page.swipe(mid.x + 100, mid.y, mid.x - 100, mid.y + 10);
  v = await waitScreen(page, v.serial, { kind: 'page', page: 2 });
  await page.swipe(mid.x - 100, mid.y, mid.x + 100, mid.y - 10);
  v = await waitScreen(page, v.serial, { kind: 'page', page: 1 });
  // 10 pixels above the next-page button, far from every other: it turns.
  const next = spotOf(v, 'next');
  const above = await viewportPoint(page, next.x1 - 2, next.y0);
  await page.tap(above.x, above.y - 10);
  v = await waitScreen(page, v.serial, { kind: 'page', page: 2 });
  // Between the two page buttons, near both: given as it was, on neither.
  const prev = spotOf(v, 'prev');
  const gap = await viewportPoint(page, (prev.x1 + 1 + next.x0) / 2, (next.y0 + next.y1 + 1) / 2);
  const aimed = await page.evaluate(() => window.vornaSpy.clicks.length);
  await page.tap(gap.x, gap.y);
  // Whichever way it is given, it is given when the finger lifts.
  await page.waitFor(
    (n) => window.vornaSpy.clicks.length > n || (window.vornaSpy.pointer.some((p) => p[2] === 1) && window.vornaSpy.pointer.slice(-1)[0][2] === 0),
    aimed
  );
  assert.equal(await page.evaluate(() => window.vornaSpy.clicks.length), aimed, 'a tap near two hot spots is aimed at neither');
  // Two fingers on the next-page button: the browser's, not a tap.
  const given = await page.evaluate(() => window.vornaSpy.pointer.length + window.vornaSpy.clicks.length);
  const on = await viewportPoint(page, (next.x0 + next.x1) / 2, (next.y0 + next.y1) / 2);
  await page.twoFingers(on.x, on.y, on.x + 30, on.y - 30);
  // Left comes after both in the queue: page 1, and nothing in between.
  await engines.press(page, 'ArrowLeft');
  v = await waitScreen(page, v.serial, { kind: 'page', page: 1 });
  assert.equal(await page.evaluate(() => window.vornaSpy.pointer.length + window.vornaSpy.clicks.length), given, 'two fingers gave the program nothing');
  assert.equal(v.place, '2-1/1');
}

async function creditsFit(page) {
  await engines.press(page, 'Escape');
  await page.waitFor(() => window.vorna.status >= 0, null, 20000);
  if (page.resize) {
    await page.resize(360, 740);
  } else {
    // WebKit's window is wider: the page is narrowed to 360 instead.
    await page.evaluate(() => {
      document.querySelector('main').style.width = '360px';
      window.dispatchEvent(new Event('resize'));
    });
  }
  const measure = () => {
    const t = document.getElementById('text-screen');
    const r = t.getBoundingClientRect();
    const main = document.querySelector('main').getBoundingClientRect();
    return { left: r.left, right: r.right, room: main.right, scrollWidth: t.scrollWidth, clientWidth: t.clientWidth, text: t.textContent.length };
  };
  // The page fits the box as its size changes, after the next frame's layout.
  await page
    .waitFor((m) => new Function(`return (${m})()`)().right <= 360, String(measure), 3000)
    .catch(() => {});
  const fit = await page.evaluate(measure);
  const seen = JSON.stringify(fit);
  assert.ok(fit.text > 500, `the credits box is shown (${seen})`);
  assert.ok(fit.room <= 360.5, `the page is 360 wide (${seen})`);
  assert.ok(fit.left >= 0 && fit.right <= fit.room, `the credits box within 360 pixels (${seen})`);
  assert.ok(fit.scrollWidth <= fit.clientWidth, `nothing of it clipped (${seen})`);
}

for (const engine of engines.chosen()) {
  test(`a reader with keys or a finger reads the issue in ${engine}`, async () => {
    const server = await serve(site);
    const page = await engines.openTouch(engine, { width: 390, height: 844 });
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitFor(() => window.vorna && window.vorna.screen && window.vorna.screen.kind === 'title', null, 20000);
      await pageKeepsItsKeys(page);
      await uprightLayout(page);
      await pinchAllowed(page);
      const walk = await walkIssue(page);
      console.log(`${engine}: keys alone reached ${walk.reached} articles, ${walk.complete} with every page, ${walk.pages} pages`);
      assert.equal(walk.reached, 20, `articles reached: ${walk.ids.join(' ')}`);
      assert.equal(walk.complete, 20, 'articles with every page turned to');
      assert.equal(walk.pages, 54, 'the pages of the issue');
      await buttonsOverThePicture(page);
      if (page.touch) {
        await touches(page);
      } else {
        console.log(`${engine}: touch actions arrive as a mouse; the touch checks are skipped`);
      }
      await creditsFit(page);
    } finally {
      await page.close();
      server.close();
    }
  });
}
