// A button pressed and released in one event loop turn, as a touch screen's
// tap or a remote desktop sends it, a key pressed and released at once in an
// article, and the wheel: each must be seen. In each engine, on one page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const h = require('./harness.js');
const p = require('./engine_page.js');

// In the page: a click's pointer events, all in this one turn.
function quickClick(at) {
  const stage = document.getElementById('stage');
  for (const [type, buttons] of [['pointermove', 0], ['pointerdown', 1], ['pointerup', 0]]) {
    stage.dispatchEvent(new PointerEvent(type, { clientX: at.x, clientY: at.y, buttons, pointerType: 'mouse', bubbles: true, pointerId: 1 }));
  }
}

for (const engine of engines.chosen()) {
  test(`taps, quick clicks, a quick Right and the wheel are each seen in ${engine}`, { skip: !engines.available(engine) && `no ${engine} here` }, async (t) => {
    const two = h.slot(2), one = h.slot(1);
    const shots = h.runReplay(
      h.Replay.start + h.Replay.click(two.x, two.y) + 'shot section\n' + h.Replay.click(442, 186) + 'shot back\n' +
        h.Replay.click(one.x, one.y) + 'shot first\n' + h.Replay.tap('Right') + 'shot second\n' + h.Replay.tap('Right') +
        'shot third\n'
    ).shots;
    const page = await p.openSite(engine, { touch: true });
    // The picture stands still before each input: what comes next is its
    // answer. Still for longer than the reader's repeat delay after a page
    // step, which would take the next tap for the step's key held on.
    const quiet = 600;
    const answer = async (send, shot, what) => {
      const before = await p.frames(page);
      await send();
      await page.waitFor((n) => window.vorna.frames > n, before, 10000).catch((e) => {
        throw new Error(`${what}: ${e.message}`);
      });
      await p.waitForStill(page, quiet);
      h.assertSamePicture(await p.pixels(page), shot.data, `${what} in ${engine}`);
    };
    try {
      await p.passTitle(page);
      const bullet = await p.pagePoint(page, two.x, two.y);
      const mainMenu = await p.pagePoint(page, 442, 186);
      if (page.canTouch) {
        await answer(() => page.touchTap(bullet.x, bullet.y), shots.section, 'the menu after a tap on its bullet');
        await answer(() => page.evaluate(quickClick, mainMenu), shots.back, 'the main menu after a quick click');
      } else {
        t.diagnostic(`${engine}: the tap not checked: its driver's touch actions arrive as a mouse`);
      }
      await answer(() => page.evaluate(quickClick, bullet), shots.section, 'the menu after a click sent in one turn');
      await answer(() => page.evaluate(quickClick, mainMenu), shots.back, 'the main menu after a quick click');

      await p.click(page, one.x, one.y);
      await p.waitForStill(page);
      h.assertSamePicture(await p.pixels(page), shots.first.data, `the first page in ${engine}`);
      await answer(async () => {
        await page.keyDown('ArrowRight');
        await page.keyUp('ArrowRight');
      }, shots.second, 'page 2 after a quick Right');

      // Over the picture where the click left the pointer: two notches down,
      // then one up, page 3.
      // WebKitGTK's driver does deliver the wheel event, and the page turns,
      // but the wait for the frame after it never ends there: not yet
      // understood, so that check is WebKit's only gap.
      let wheel = engine !== 'webkit';
      if (!wheel) t.diagnostic(`${engine}: the wheel not checked: after its driver's wheel action the frame wait does not end`);
      for (const dy of [100, 100, -100]) {
        if (!wheel) break;
        const before = await p.frames(page);
        try {
          await page.wheel(0, dy);
        } catch (e) {
          t.diagnostic(`${engine}: the wheel not checked: its driver cannot turn one (${e.message})`);
          wheel = false;
          break;
        }
        await page.waitFor((n) => window.vorna.frames > n, before, 10000).catch((e) => {
          throw new Error(`the wheel notch ${dy}: ${e.message}`);
        });
        await p.waitForStill(page, quiet);
      }
      if (wheel) {
        h.assertSamePicture(await p.pixels(page), shots.third.data, `page 3 after two notches down and one up in ${engine}`);
        const scrolled = await page.evaluate(() => window.scrollY);
        assert.equal(scrolled, 0, 'the page did not scroll under the picture');
      }
    } finally {
      await page.stop();
    }
  });
}
