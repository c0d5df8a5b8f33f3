// What a screen reader gets of the page, in each engine: axe-core finds no
// violation of any of its rules on the title, the main menu, an article page
// with the reading pane in English and with the text edition open; the
// headings start with the one h1 and the picture is a named image; and the
// reading pane follows the reader: a menu's entries, page 1 of an article
// once it is opened, page 2 after the turn (the lines of the article's source
// file, in Polish), the same paragraphs in English behind its switch, all in
// a polite live region. Also the text edition's page of its own, and the
// pane of vorna-0.html opened from disk.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');
const { AXE_SOURCE, AXE_STOPS, inPage, walk } = require('./a11y.js');

const site = process.env.VORNA_WEB_SITE;
const content = path.join(__dirname, '..', '..', 'content');
const squeeze = (s) => s.replace(/\s+/g, ' ').trim();

// An article source's pages: each a list of its text lines, the heading and
// the rules left out, with the slot of each.
function polishPages(file) {
  const pages = [];
  for (const line of fs.readFileSync(file, 'utf8').split(/\r?\n/)) {
    if (/^page \d+$/.test(line)) pages.push([]);
    const m = line.match(/^(\d\d)(@\d+)?!?\|(.*)\|$/);
    if (!m || !m[3].trim()) continue;
    const slot = Number(m[1]);
    if ((pages.length === 1 && slot === 0) || /^(-+|=+)$/.test(m[3].trim())) continue;
    pages[pages.length - 1].push({ slot, text: m[3] });
  }
  return pages;
}

// How many paragraphs a page has: runs of consecutive slots.
function paragraphCount(lines) {
  return lines.filter((l, i) => i === 0 || l.slot !== lines[i - 1].slot + 1).length;
}

// A translation's counted paragraphs, each as its lines.
function englishParagraphs(file) {
  const paragraphs = [];
  let open = false;
  let titled = false;
  for (const line of fs.readFileSync(file, 'utf8').split(/\r?\n/)) {
    if (line.startsWith('#')) continue;
    if (!line.trim()) {
      open = false;
      continue;
    }
    if (!titled) {
      titled = true;
      continue;
    }
    if (!open) paragraphs.push([]);
    paragraphs[paragraphs.length - 1].push(line);
    open = true;
  }
  return paragraphs.filter((p) => !p[0].startsWith("[Translator's note:"));
}

// A source line as it reads inside its paragraph: a list's "* " gone, a word
// split at the line's end without its hyphen.
function asRead(line) {
  return squeeze(line).replace(/^\* /, '').replace(/(\p{L})-$/u, '$1');
}

const article = polishPages(path.join(content, '2-4-programowanie-vga.txt'));
const english = englishParagraphs(path.join(content, 'en', '2-4-programowanie-vga.txt'));
const firstOfPage2 = paragraphCount(article[0]);
const englishPage1 = english.slice(0, firstOfPage2);
const englishPage2 = english.slice(firstOfPage2, firstOfPage2 + paragraphCount(article[1]));

function assertHas(words, lines, what) {
  for (const line of lines) assert.ok(words.includes(asRead(line)), `${what}: "${asRead(line)}" in "${words}"`);
}

function assertHasNone(words, lines, what) {
  for (const line of lines) {
    if (asRead(line).length > 24) assert.ok(!words.includes(asRead(line)), `${what}: not "${asRead(line)}"`);
  }
}

for (const engine of engines.chosen()) {
  test(`the page has no accessibility violation and its reading pane follows the reader in ${engine}`, async () => {
    assert.ok(englishPage2.length > 0 && article[1].length > 0, 'the article has a second page');
    const server = await serve(site);
    const page = await engines.open(engine, { width: 1280, height: 800 });
    const url = `http://127.0.0.1:${server.address().port}/`;
    const findings = [];
    try {
      await walk(page, url, async (stop) => {
        if (AXE_STOPS.includes(stop)) {
          for (const v of await page.evaluate(inPage.axe, AXE_SOURCE)) {
            findings.push(`${stop}: ${v.id} (${v.impact}) ${v.help}\n    ${v.nodes.join('\n    ')}`);
          }
        }
        const pane = await page.evaluate(inPage.pane);
        const seen = `${engine}, ${stop}: ${JSON.stringify(pane).slice(0, 600)}`;
        assert.equal(pane.live, 'polite', `the pane is a polite live region (${seen})`);
        assert.ok(pane.inLive, `both languages inside it (${seen})`);
        assert.equal(pane.pl.lang, 'pl');
        assert.equal(pane.en.lang, 'en');
        if (stop === 'title') {
          assert.match(pane.pl.words, /Strona tytułowa/, seen);
        } else if (stop === 'menu') {
          assert.ok(pane.pl.items.includes('Kącik kodera') && pane.pl.items.includes('wyjście'),
                    `the main menu's entries (${seen})`);
          assert.ok(pane.pl.items.length >= 7, `every section, the logo and the way out (${seen})`);
        } else if (stop === 'section') {
          assert.ok(pane.pl.items.includes('Programowanie VGA') && pane.pl.items.includes('Metody kompresji'),
                    `the section's articles (${seen})`);
          assert.equal(pane.pl.items.filter((i) => i === 'menu główne').length, 1, `each entry once (${seen})`);
          assert.ok(pane.en.items.includes('VGA Programming'), `the titles in English (${seen})`);
        } else if (stop === 'page 1') {
          assert.ok(pane.pl.shown && !pane.en.shown, `Polish shown (${seen})`);
          assert.match(pane.pl.words, /^Programowanie VGA Strona 1 z 3 /, seen);
          assertHas(pane.pl.words, article[0].map((l) => l.text), `page 1 (${engine})`);
          assertHasNone(pane.pl.words, article[1].map((l) => l.text), `page 1 (${engine})`);
        } else if (stop === 'page 2') {
          assert.match(pane.pl.words, /^Programowanie VGA Strona 2 z 3 /, seen);
          assertHas(pane.pl.words, article[1].map((l) => l.text), `page 2 (${engine})`);
          assertHasNone(pane.pl.words, article[0].map((l) => l.text), `page 2 (${engine})`);
          assert.equal(pane.pressed, 'false');
        } else if (stop === 'text edition') {
          const outline = await page.evaluate(() => ({
            headings: Array.from(document.querySelectorAll('h1, h2, h3, h4, h5, h6'), (h) => h.tagName),
            canvas: ((c) => [c.getAttribute('role'), c.getAttribute('aria-label'), c.closest('main') !== null])(
              document.getElementById('screen')),
          }));
          assert.equal(outline.headings[0], 'H1', `the first heading is the h1 (${outline.headings.slice(0, 6)})`);
          assert.equal(outline.headings.filter((h) => h === 'H1').length, 1, 'one h1');
          assert.ok(outline.headings.filter((h) => h === 'H3').length >= 20, 'the text edition is open');
          assert.deepEqual(outline.canvas, ['img', 'VORNA #0: ekran magazynu', true], 'the picture is a named image');
        } else if (stop === 'page in English') {
          assert.equal(pane.pressed, 'true', seen);
          assert.ok(pane.en.shown && !pane.en.hidden && pane.pl.hidden, `English shown instead (${seen})`);
          assert.match(pane.en.words, /^VGA Programming Page 2 of 3 /, seen);
          assertHas(pane.en.words, englishPage2.map((p) => p[0]), `English page 2 (${engine})`);
          assertHasNone(pane.en.words, englishPage1.map((p) => p[0]), `English page 2 (${engine})`);
        }
      });
      // The text edition's page of its own, as a reader without script gets it.
      const alone = await page.evaluate(() => document.getElementById('open-text').getAttribute('href'));
      await page.goto(url + alone);
      await page.waitFor(() => document.readyState === 'complete' && document.querySelector('h1') !== null);
      for (const v of await page.evaluate(inPage.axe, AXE_SOURCE)) {
        findings.push(`the text page: ${v.id} (${v.impact}) ${v.help}\n    ${v.nodes.join('\n    ')}`);
      }
      assert.deepEqual(findings, [], `axe in ${engine}:\n${findings.join('\n')}`);

      // The single file from disk reads the same text from its own copy of
      // the text edition.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-pane-'));
      try {
        fs.copyFileSync(path.join(site, 'vorna-0.html'), path.join(dir, 'vorna-0.html'));
        await walk(page, pathToFileURL(path.join(dir, 'vorna-0.html')).href, async (stop) => {
          if (stop !== 'page 1') return;
          const pane = await page.evaluate(inPage.pane);
          assertHas(pane.pl.words, article[0].map((l) => l.text), `page 1 from vorna-0.html (${engine})`);
        }, 'page 1');
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    } finally {
      await page.close();
      server.close();
    }
  });
}
