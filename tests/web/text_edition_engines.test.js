// The text in the page: collapsed, fetched when opened, in Polish with
// the English beside it, every article, and the words of a known page; also
// from a subfolder; and a page of its own for readers without script. In each
// engine.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');

async function opened(engine, prefix, options) {
  const server = await serve(process.env.VORNA_WEB_SITE, 0, prefix);
  const page = await engines.open(engine, { width: 960, height: 764, ...options });
  await page.goto(`http://127.0.0.1:${server.address().port}${prefix}`);
  // The module and its data load (from the subfolder, where there is one).
  await page.waitFor(() => window.vorna.frames >= 3, undefined, 20000);
  page.stop = async () => {
    await page.close();
    await new Promise((r) => server.close(r));
  };
  return page;
}

for (const engine of engines.chosen()) {
  const skip = !engines.available(engine) && `no ${engine} here`;

  test(`the text edition holds every article, in Polish and in English, in ${engine}`, { skip }, async () => {
    const page = await opened(engine, '/archiwum/vorna-0/');
    try {
      const before = await page.evaluate(() => ({
        open: document.getElementById('issue-text').open,
        noscript: document.querySelector('noscript').textContent,
        link: document.getElementById('open-text').getAttribute('href'),
      }));
      assert.equal(before.open, false, 'collapsed at first');
      assert.match(before.link, /^vorna-0-tekst\.[0-9a-f]{12}\.html$/, 'the link names the text page');
      assert.ok(before.noscript.includes(`href="${before.link}"`), `without script, a link to it (${before.noscript})`);

      await page.evaluate(() => document.getElementById('open-text').click());
      await page.waitFor(() => document.getElementById('issue-text').getAttribute('data-loaded') === 'yes');
      const edition = await page.evaluate(() => {
        const d = document.getElementById('issue-text');
        return {
          open: d.open,
          lang: d.lang,
          headings: Array.from(d.querySelectorAll('article > h3'), (e) => e.textContent),
          english: d.querySelectorAll('article > details.english[lang="en"]').length,
          text: d.textContent.replace(/\s+/g, ' '),
        };
      });
      assert.equal(edition.open, true, 'one link opens it');
      assert.equal(edition.lang, 'pl');
      assert.equal(edition.headings.length, 20);
      assert.ok(edition.headings.includes('Metody kompresji'));
      assert.ok(edition.headings.includes('Kącik kodera') === false, 'sections are not articles');
      assert.equal(edition.english, 20);
      // Page 1 of "Metody kompresji", its words split at line ends joined again.
      assert.ok(edition.text.includes('bez kompresji ani rusz. Krótko i na temat, jak to działa.'), 'a known sentence');
      assert.ok(edition.text.includes('Short and to the point, here is how it works.'), 'its English');

      // The page the link names holds the same text on its own.
      const alone = await page.evaluate(
        (href) => fetch(href).then((r) => r.text()).then((t) => t.replace(/\s+/g, ' ')),
        before.link
      );
      assert.ok(alone.includes('<!DOCTYPE html>') && alone.includes('Metody kompresji'), 'a page of its own');
      assert.equal(await page.evaluate(() => window.vorna.error), '', 'no failure line');
    } finally {
      await page.stop();
    }
  });

  test(`with scrollbars the picture and the bar fit the window in ${engine}`, { skip }, async (t) => {
    const page = await opened(engine, '/', { scrollbars: true });
    try {
      const fit = await page.evaluate(() => {
        const root = document.documentElement;
        const screen = document.getElementById('screen').getBoundingClientRect();
        const nav = document.querySelector('nav').getBoundingClientRect();
        return { clientWidth: root.clientWidth, scrollWidth: root.scrollWidth, screenRight: screen.right,
                 navBottom: nav.bottom, innerHeight: window.innerHeight, scrollbar: window.innerWidth - root.clientWidth };
      });
      // The text edition makes the page taller than the window: a vertical bar,
      // which takes room where the engine draws it so.
      if (engine === 'chromium') {
        assert.ok(fit.scrollbar > 0, `a scrollbar takes room (${JSON.stringify(fit)})`);
      } else if (fit.scrollbar === 0) {
        t.diagnostic(`${engine}: its scrollbars lie over the page here, so the room they take is not checked`);
      }
      assert.equal(fit.scrollWidth, fit.clientWidth, 'nothing reaches under the vertical bar');
      assert.ok(fit.screenRight <= fit.clientWidth, `the picture ends left of the bar (${JSON.stringify(fit)})`);
      assert.ok(fit.navBottom <= fit.innerHeight, `the bar under the picture is in view (${JSON.stringify(fit)})`);
      assert.equal(await page.evaluate(() => window.vorna.error), '', 'no failure line');
    } finally {
      await page.stop();
    }
  });
}
