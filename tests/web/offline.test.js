// Installable and offline, in Chromium: the manifest and its icons, the
// service worker that keeps the site after one visit, a reload with the
// network off that still runs, and a new build that takes the old one's place.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./static_server.js');
const { launch } = require('./browser.js');
const h = require('./harness.js');

const site = process.env.VORNA_WEB_SITE;

// Waits until `check`, which may be async, is true in the page.
async function until(page, check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(check))) {
    if (Date.now() > end) {
      const seen = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return { caches: await caches.keys(), active: r && r.active && r.active.scriptURL, waiting: Boolean(r && r.waiting) };
      });
      throw new Error(`timed out waiting until ${what}: ${JSON.stringify(seen)}`);
    }
    await page.waitForTimeout(50);
  }
}

test('the manifest names the app, its Polish description and its icons', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.short_name, 'VORNA #0');
  assert.match(manifest.name, /VORNA #0/);
  assert.match(manifest.description, /magazyn dyskowy/);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.background_color, '#000000');
  const sizes = (purpose) => manifest.icons.filter((i) => i.purpose === purpose).map((i) => i.sizes);
  assert.deepEqual(sizes('any'), ['192x192', '512x512']);
  assert.deepEqual(sizes('maskable'), ['512x512']);
  for (const icon of manifest.icons) {
    const png = h.decodePng(fs.readFileSync(path.join(site, icon.src)));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
    // A maskable icon fills its square: a launcher may cut any shape from it.
    let clear = 0;
    for (let i = 3; i < png.data.length; i += 4) if (png.data[i] < 255) ++clear;
    if (icon.purpose === 'maskable') assert.equal(clear, 0, `${icon.src} is opaque`);
    else assert.ok(clear > 0, `${icon.src} keeps the badge's rounded corners clear`);
  }
});

test('after one visit the site runs offline, and a new build replaces it whole', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-offline-'));
  fs.cpSync(site, dir, { recursive: true });
  const server = await serve(dir);
  const browser = await launch();
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await h.waitForFrames(page, 3);
    const icon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    assert.match(icon, /icon-32\.png$/, 'a real favicon');
    await page.waitForFunction(() => /manifest\.webmanifest$/.test((document.querySelector('link[rel="manifest"]') || {}).href));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    const cached = await page.evaluate(async () => {
      const keys = await caches.keys();
      return { keys, files: (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname) };
    });
    assert.equal(cached.keys.length, 1, `one build kept (${cached.keys})`);
    for (const f of fs.readdirSync(site).filter((f) => /\.[0-9a-f]{12}\.(js|wasm|data|html)$/.test(f))) {
      assert.ok(cached.files.includes(`/${f}`), `${f} is kept (${cached.files})`);
    }

    await browser.context.setOffline(true);
    await page.reload();
    await h.waitForFrames(page, 3);
    assert.ok(await h.movesFrom(page, await h.pixels(page)), 'offline, the title moves');
    await page.click('#open-text');
    await page.waitForFunction(() => document.getElementById('issue-text').getAttribute('data-loaded') === 'yes');

    // A new build: another page and another worker, as make_site.js writes them.
    await browser.context.setOffline(false);
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="build" content="next">'));
    fs.rmSync(`${index}.gz`);
    const worker = path.join(dir, 'sw.js');
    const source = fs.readFileSync(worker, 'utf8');
    assert.match(source, /const VERSION = "[0-9a-f]{12}";/);
    fs.writeFileSync(worker, source.replace(/const VERSION = "[0-9a-f]{12}";/, 'const VERSION = "next";'));
    fs.rmSync(`${worker}.gz`);
    await page.reload();
    await h.waitForFrames(page, 3);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]') !== null), true, 'online, the new page');
    // The browser's own check after a navigation comes when it will: ask now.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await until(page, async () => (await caches.keys()).join() === 'vorna-next', 'the new build alone kept');

    await browser.context.setOffline(true);
    await page.reload();
    await h.waitForFrames(page, 3);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]') !== null), true, 'offline, the new build');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a browser without WebAssembly, or a module that cannot be fetched, is named in the page', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-noscript-'));
  fs.cpSync(site, dir, { recursive: true });
  const module = fs.readdirSync(dir).find((f) => /^vorna\.[0-9a-f]{12}\.js$/.test(f));
  const server = await serve(dir);
  const browser = await launch();
  let second = null;
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    await page.addInitScript(() => delete window.WebAssembly);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.vorna.error !== '');
    assert.match(await page.textContent('#error'), /nie wykonuje WebAssembly.*włącz w niej WebAssembly/);
    assert.equal(await page.isVisible('#error'), true);

    // A browser of its own: the first page's head already asked for the
    // module, which its cache now holds.
    fs.rmSync(path.join(dir, module));
    fs.rmSync(path.join(dir, `${module}.gz`));
    second = await launch();
    const other = second.context.pages()[0] || (await second.context.newPage());
    await other.goto(`http://127.0.0.1:${server.address().port}/`);
    await other.waitForFunction(() => window.vorna.error !== '');
    assert.ok((await other.textContent('#error')).includes(`nie udało się wczytać pliku ${module}`));
  } finally {
    await browser.close();
    if (second) await second.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
