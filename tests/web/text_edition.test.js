// The text in the page: collapsed, fetched when opened, in Polish with
// the English beside it, every article, and the words of a known page; also
// from a subfolder; and a page of its own for readers without script.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

test('the text edition holds every article, in Polish and in English', async () => {
  const { page, errors, close } = await h.openPage({ prefix: '/archiwum/vorna-0/' });
  try {
    await h.waitForFrames(page, 3);  // the module and its data load from the subfolder
    const before = await page.evaluate(() => ({
      open: document.getElementById('issue-text').open,
      noscript: document.querySelector('noscript').textContent,
      link: document.getElementById('open-text').getAttribute('href'),
    }));
    assert.equal(before.open, false, 'collapsed at first');
    assert.match(before.link, /^vorna-0-tekst\.[0-9a-f]{12}\.html$/, 'the link names the text page');
    assert.ok(before.noscript.includes(`href="${before.link}"`), `without script, a link to it (${before.noscript})`);

    await page.click('#open-text');
    await page.waitForFunction(() => document.getElementById('issue-text').getAttribute('data-loaded') === 'yes');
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
    const alone = await page.evaluate(async (href) => (await (await fetch(href)).text()).replace(/\s+/g, ' '), before.link);
    assert.ok(alone.includes('<!DOCTYPE html>') && alone.includes('Metody kompresji'), 'a page of its own');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('with scrollbars that take room the picture and the bar fit the window', async () => {
  const { page, errors, close } = await h.openPage({ scrollbars: true });
  try {
    await h.waitForFrames(page, 3);
    const fit = await page.evaluate(() => {
      const root = document.documentElement;
      const screen = document.getElementById('screen').getBoundingClientRect();
      const nav = document.querySelector('nav').getBoundingClientRect();
      return { clientWidth: root.clientWidth, scrollWidth: root.scrollWidth, screenRight: screen.right,
               navBottom: nav.bottom, innerHeight: window.innerHeight, scrollbar: window.innerWidth - root.clientWidth };
    });
    // The text edition makes the page taller than the window: a vertical bar.
    assert.ok(fit.scrollbar > 0, `a scrollbar takes room (${JSON.stringify(fit)})`);
    assert.equal(fit.scrollWidth, fit.clientWidth, 'nothing reaches under the vertical bar');
    assert.ok(fit.screenRight <= fit.clientWidth, `the picture ends left of the bar (${JSON.stringify(fit)})`);
    assert.ok(fit.navBottom <= fit.innerHeight, `the bar under the picture is in view (${JSON.stringify(fit)})`);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
