// A button pressed and released in one event loop turn, as a touch screen's
// tap or a remote desktop sends it, and a key pressed and released at once
// in an article: each must be seen.
'use strict';
const test = require('node:test');
const h = require('./harness.js');

test('a tap on a bullet and a click sent in one turn open its menu', async () => {
  const two = h.slot(2);
  const expected = h.runReplay(h.Replay.start + h.Replay.click(two.x, two.y) + 'shot section\n');
  for (const way of ['tap', 'quick click']) {
    const { page, close } = await h.openPage({ hasTouch: true });
    try {
      await h.passTitle(page);
      const p = await h.pagePoint(page, two.x, two.y);
      // The picture stands still before the input: what comes next is its answer.
      const before = await h.frames(page);
      if (way === 'tap') {
        await page.touchscreen.tap(p.x, p.y);
      } else {
        await page.evaluate(({ x, y }) => {
          const stage = document.getElementById('stage');
          for (const [type, buttons] of [['pointermove', 0], ['pointerdown', 1], ['pointerup', 0]]) {
            stage.dispatchEvent(
              new PointerEvent(type, { clientX: x, clientY: y, buttons, pointerType: 'mouse', bubbles: true, pointerId: 1 })
            );
          }
        }, p);
      }
      await h.waitForNewFrame(page, before);
      await h.waitForStill(page);
      h.assertSamePicture(await h.pixels(page), expected.shots.section.data, `the menu after a ${way}`);
    } finally {
      await close();
    }
  }
});

test('Right pressed and released at once turns a page', async () => {
  const one = h.slot(1);
  const expected = h.runReplay(h.Replay.start + h.Replay.click(one.x, one.y) + h.Replay.tap('Right') + 'shot turned\n');
  const { page, close } = await h.openPage();
  try {
    await h.passTitle(page);
    await h.click(page, one.x, one.y);
    await h.waitForStill(page);
    const before = await h.frames(page);
    await page.keyboard.press('ArrowRight');
    await h.waitForNewFrame(page, before);
    await h.waitForStill(page);
    h.assertSamePicture(await h.pixels(page), expected.shots.turned.data, 'page 2 after a quick Right');
  } finally {
    await close();
  }
});

test('the wheel turns one page a notch, down forward and up back', async () => {
  const one = h.slot(1);
  const expected = h.runReplay(
    h.Replay.start + h.Replay.click(one.x, one.y) + h.Replay.tap('Right') + h.Replay.tap('Right') + 'shot third\n'
  );
  const { page, close } = await h.openPage();
  try {
    await h.passTitle(page);
    await h.click(page, one.x, one.y);
    await h.waitForStill(page);
    // Over the picture where the click left the pointer: three notches down,
    // then one up, page 3.
    for (const dy of [100, 100, 100, -100]) {
      const before = await h.frames(page);
      await page.mouse.wheel(0, dy);
      await h.waitForNewFrame(page, before);
      await h.waitForStill(page);
    }
    h.assertSamePicture(await h.pixels(page), expected.shots.third.data, 'page 3 after three notches down and one up');
    const scrolled = await page.evaluate(() => window.scrollY);
    if (scrolled !== 0) throw new Error(`the page scrolled by ${scrolled} under the picture`);
  } finally {
    await close();
  }
});
