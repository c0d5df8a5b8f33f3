// Installable and offline: the manifest and its icons, the service worker
// that keeps the site after one visit, a reload with the network off that
// still runs, and a new build that takes the old one's place, in each engine.
// Off the network is Chromium's offline mode there, and the server gone in
// the others, whose drivers have no such mode: the browser meets a refused
// connection, as with the cable out.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./static_server.js');
const { launch } = require('./browser.js');
const engines = require('./engines.js');
const h = require('./harness.js');
const { inPage } = require('./page_checks.js');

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
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The site's folder served on `port` (0: a free one), with a way to take it
// off the network and back.
async function network(dir) {
  let server = await serve(dir);
  const port = server.address().port;
  return {
    port,
    off: async () => {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
    on: async () => {
      server = await serve(dir, port);
    },
    close: () => server.close(),
  };
}

const engine = process.env.VORNA_ENGINE || 'chromium';
const skip = !engines.available(engine) && `no ${engine} here`;

test(`the manifest names the app, its Polish description and its icons (${engine})`, { skip: engine === 'chromium' ? false : 'the files are checked once, in web.offline.chromium' }, async () => {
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

test(`after one visit the site runs offline, and a new build replaces it whole in ${engine}`, { skip }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-offline-'));
  fs.cpSync(site, dir, { recursive: true });
  const net = await network(dir);
  const page = await engines.open(engine, { width: 960, height: 764 });
  const offline = async (off) => {
    if (engine === 'chromium') await page.context.setOffline(off);
    else if (off) await net.off();
    else await net.on();
  };
  const frames3 = () => page.waitFor(() => window.vorna && window.vorna.frames >= 3, undefined, 20000);
  try {
    await page.goto(`http://127.0.0.1:${net.port}/`);
    await frames3();
    const icon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    assert.match(icon, /icon-32\.png$/, 'a real favicon');
    await page.waitFor(() => /manifest\.webmanifest$/.test((document.querySelector('link[rel="manifest"]') || {}).href));
    await page.waitFor(() => navigator.serviceWorker.controller !== null, undefined, 15000);
    const cached = await page.evaluate(async () => {
      const keys = await caches.keys();
      return { keys, files: (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname) };
    });
    assert.equal(cached.keys.length, 1, `one build kept (${cached.keys})`);
    for (const f of fs.readdirSync(site).filter((f) => /\.[0-9a-f]{12}\.(js|wasm|data|html)$/.test(f))) {
      assert.ok(cached.files.includes(`/${f}`), `${f} is kept (${cached.files})`);
    }

    await offline(true);
    await page.reload();
    await frames3();
    assert.ok(await page.evaluate(inPage.moves, 30), 'offline, the title moves');
    await page.evaluate(() => document.getElementById('open-text').click());
    await page.waitFor(() => document.getElementById('issue-text').getAttribute('data-loaded') === 'yes');

    // A new build: another page and another worker, as make_site.js writes them.
    await offline(false);
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="build" content="next">'));
    fs.rmSync(`${index}.gz`);
    const worker = path.join(dir, 'sw.js');
    const source = fs.readFileSync(worker, 'utf8');
    assert.match(source, /const VERSION = "[0-9a-f]{12}";/);
    fs.writeFileSync(worker, source.replace(/const VERSION = "[0-9a-f]{12}";/, 'const VERSION = "next";'));
    fs.rmSync(`${worker}.gz`);
    await page.reload();
    await frames3();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]') !== null), true, 'online, the new page');
    // The browser's own check after a navigation comes when it will: ask now.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await until(page, () => caches.keys().then((k) => k.join() === 'vorna-next'), 'the new build alone kept');

    await offline(true);
    await page.reload();
    await frames3();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]') !== null), true, 'offline, the new build');
    assert.equal(await page.evaluate(() => window.vorna.error), '', 'no failure line');
  } finally {
    await page.close();
    net.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test(`a browser without WebAssembly, or a module that cannot be fetched, is named in the page (${engine})`, { skip: engine === 'chromium' ? false : 'needs a script before the page\'s own, which only the Chromium driver here gives' }, async () => {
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
