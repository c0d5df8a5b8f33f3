// A load that fails says why in the page, in each engine: the site with its
// WebAssembly file gone, and the site's page opened from disk, where an
// engine that refuses its files must send the reader to vorna-0.html.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');

const site = process.env.VORNA_WEB_SITE;

function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-site-'));
  fs.cpSync(site, dir, { recursive: true });
  return dir;
}

// What the page shows: the error line, if shown, and frames drawn.
function shown() {
  const e = document.getElementById('error');
  return {
    error: e.hidden || e.closest('[hidden]') ? '' : e.textContent,
    frames: window.vorna.frames,
    again: !document.getElementById('again').hidden,
  };
}

for (const engine of engines.chosen()) {
  test(`without its WebAssembly file the page says so in ${engine}`, async () => {
    const dir = copySite();
    const wasm = fs.readdirSync(dir).find((f) => /^vorna\.[0-9a-f]{12}\.wasm$/.test(f));
    assert.ok(wasm, 'the site has a WebAssembly file');
    fs.rmSync(path.join(dir, wasm));
    fs.rmSync(path.join(dir, `${wasm}.gz`));
    const server = await serve(dir);
    const page = await engines.open(engine);
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await page.waitFor(() => window.vorna && window.vorna.error !== '', null, 20000);
      const s = await page.evaluate(shown);
      assert.ok(s.error.includes(`nie udało się wczytać pliku ${wasm}`), `the file is named: ${s.error}`);
      assert.ok(s.error.includes('odśwież stronę'), `what to do: ${s.error}`);
      assert.equal(s.frames, 0);
      assert.equal(s.again, false, 'no button to start what cannot start');
    } finally {
      await page.close();
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test(`the site's page opened from disk runs or names vorna-0.html in ${engine}`, async () => {
    const page = await engines.open(engine);
    try {
      await page.goto(pathToFileURL(path.join(site, 'index.html')).href);
      await page.waitFor(() => window.vorna && (window.vorna.frames >= 3 || window.vorna.error !== ''), null, 20000);
      const s = await page.evaluate(shown);
      if (s.error) assert.match(s.error, /otwórz plik vorna-0\.html/i, s.error);
      else assert.ok(s.frames >= 3, 'it runs');
      console.log(`${engine}: ${s.error || `runs, ${s.frames} frames`}`);
    } finally {
      await page.close();
    }
  });
}
