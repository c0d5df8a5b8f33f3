// vorna-0.html, the whole issue in one file, opened from disk: the title
// shows and moves, nothing else is fetched, and the text edition is in it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const engines = require('./engines.js');
const { inPage } = require('./page_checks.js');

const site = process.env.VORNA_WEB_SITE;

for (const engine of engines.chosen()) {
  test(`vorna-0.html runs from disk in ${engine}`, async () => {
    const file = path.join(site, 'vorna-0.html');
    assert.ok(fs.existsSync(file), `no ${file}`);
    // A copy alone in a folder: nothing beside it to lean on.
    const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'vorna-single-'));
    fs.copyFileSync(file, path.join(dir, 'vorna-0.html'));
    const page = await engines.open(engine);
    try {
      await page.goto(pathToFileURL(path.join(dir, 'vorna-0.html')).href);
      await page.waitFor(() => window.vorna && (window.vorna.frames >= 3 || window.vorna.error), null, 20000);
      assert.equal(await page.evaluate(() => window.vorna.error), '', 'no load error');
      const lit = await page.evaluate(inPage.litPixels);
      assert.ok(lit > 320 * 200 * 0.5, `the title is shown (${lit} pixels not black)`);
      assert.ok(await page.evaluate(inPage.moves, 30), 'the wave moves');
      const edition = await page.evaluate(() => ({
        articles: document.querySelectorAll('#issue-text article > h3').length,
        english: document.querySelectorAll('#issue-text article > details.english[lang="en"]').length,
        resources: performance.getEntriesByType('resource').map((e) => e.name),
      }));
      assert.equal(edition.articles, 20, 'every article in the text edition');
      assert.equal(edition.english, 20);
      assert.deepEqual(edition.resources, [], 'nothing fetched');
    } finally {
      await page.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
