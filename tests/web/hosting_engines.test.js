// The site as a real host serves it: the test server's validators and
// caching, its refusal of paths outside the folder, and nginx with the
// example configuration (skipped where nginx is not installed), the magazine
// running from it in each engine. What a host sends is the same whatever
// reads it: those checks run once, with Chromium's test.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./static_server.js');
const engines = require('./engines.js');
const { inPage } = require('./page_checks.js');

const site = process.env.VORNA_WEB_SITE;
const hashedWasm = () => fs.readdirSync(site).find((f) => /^vorna\.[0-9a-f]{12}\.wasm$/.test(f));

// What a host must say of the site's files, whichever host it is.
async function checkHeaders(base) {
  const wasm = hashedWasm();
  const gzip = { 'Accept-Encoding': 'gzip' };
  const w = await fetch(`${base}/${wasm}`, { headers: gzip });
  assert.equal(w.status, 200);
  assert.equal(w.headers.get('content-type'), 'application/wasm');
  assert.match(w.headers.get('cache-control'), /max-age=31536000/);
  assert.match(w.headers.get('cache-control'), /immutable/);
  assert.deepEqual(Buffer.from(await w.arrayBuffer()), fs.readFileSync(path.join(site, wasm)), 'the same bytes, decoded');

  const page = await fetch(`${base}/`, { headers: gzip });
  assert.equal(page.status, 200);
  assert.match(page.headers.get('content-type'), /^text\/html/);
  assert.equal(page.headers.get('cache-control'), 'no-cache');
  const etag = page.headers.get('etag');
  assert.ok(etag, 'the page has an ETag');
  await page.arrayBuffer();
  const again = await fetch(`${base}/`, { headers: { ...gzip, 'If-None-Match': etag } });
  assert.equal(again.status, 304, 'a browser holding the page is told it is current');
  const since = await fetch(`${base}/sw.js`, { headers: { 'If-Modified-Since': new Date(Date.now() + 60000).toUTCString() } });
  assert.equal(since.status, 304, 'Last-Modified answered too');
  const manifest = await fetch(`${base}/manifest.webmanifest`);
  assert.equal(manifest.headers.get('content-type'), 'application/manifest+json');
}

// The size on the wire of the site's WebAssembly, gzip asked for.
function rawGet(port, file) {
  return new Promise((resolve, reject) => {
    const s = net.connect(port, '127.0.0.1', () =>
      s.end(`GET ${file} HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n`));
    const parts = [];
    s.on('data', (d) => parts.push(d));
    s.on('end', () => resolve(Buffer.concat(parts)));
    s.on('error', reject);
  });
}

for (const engine of engines.chosen()) {
  const skip = !engines.available(engine) && `no ${engine} here`;
  const once = engine === 'chromium' ? skip : 'the server is checked once, in web.hosting.chromium';
  test(`the test server sends validators, answers 304, keeps content-named files and serves the .gz files (${engine})`, { skip: once }, async () => {
    const server = await serve(site);
    try {
      const port = server.address().port;
      await checkHeaders(`http://127.0.0.1:${port}`);
      const answer = await rawGet(port, `/${hashedWasm()}`);
      const gz = fs.statSync(path.join(site, `${hashedWasm()}.gz`)).size;
      assert.ok(answer.toString('latin1').includes(`Content-Length: ${gz}\r\n`), 'the build\'s own .gz file');
      for (const bad of ['/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2f..%2f..%2fetc%2fpasswd', '/a/..%2f..%2f..%2fetc%2fhostname']) {
        const r = (await rawGet(port, bad)).toString('latin1');
        assert.match(r, /^HTTP\/1\.1 (400|403|404)/, `${bad}: ${r.split('\r\n')[0]}`);
        assert.ok(!r.includes('root:'), bad);
      }
    } finally {
      server.close();
    }
  });

  test(`nginx with the example configuration serves the site to ${engine}`, { skip: skip || (!fs.existsSync('/usr/sbin/nginx') && 'no nginx') }, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-nginx-'));
    const port = await new Promise((resolve) => {
      const s = net.createServer().listen(0, '127.0.0.1', () => {
        const p = s.address().port;
        s.close(() => resolve(p));
      });
    });
    // The example as README gives it, on this machine's port and folder.
    const example = fs.readFileSync(path.join(__dirname, '../../src/host/web/nginx.conf'), 'utf8');
    const block = example.replace(/listen 8080;/, `listen 127.0.0.1:${port};`).replace(/root \/var\/www\/vorna;/, `root ${site};`);
    assert.notEqual(block, example);
    fs.writeFileSync(path.join(dir, 'nginx.conf'), `daemon off;\nworker_processes 1;\npid ${dir}/nginx.pid;\n` +
      `error_log ${dir}/error.log;\nevents {}\nhttp {\ninclude /etc/nginx/mime.types;\naccess_log off;\n` +
      `client_body_temp_path ${dir}/body;\nproxy_temp_path ${dir}/proxy;\nfastcgi_temp_path ${dir}/fastcgi;\n` +
      `uwsgi_temp_path ${dir}/uwsgi;\nscgi_temp_path ${dir}/scgi;\n${block}\n}\n`);
    const args = ['-p', dir, '-c', path.join(dir, 'nginx.conf')];
    if (process.getuid && process.getuid() === 0) args.unshift('-g', 'user root;');
    const nginx = spawn('/usr/sbin/nginx', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    nginx.stderr.on('data', (d) => (said += d));
    try {
      const base = `http://127.0.0.1:${port}`;
      const end = Date.now() + 10000;
      for (;;) {
        try {
          await fetch(base + '/');
          break;
        } catch (e) {
          if (Date.now() > end || nginx.exitCode !== null) throw new Error(`nginx did not start: ${said}`);
          await new Promise((r) => setTimeout(r, 50));
        }
      }
      if (engine === 'chromium') {
        await checkHeaders(base);
        const r = await rawGet(port, `/${hashedWasm()}`);
        assert.match(r.toString('latin1'), /Content-Encoding: gzip/, 'gzip');
      }

      // And the magazine runs from it.
      const page = await engines.open(engine, { width: 960, height: 764 });
      try {
        await page.goto(base + '/');
        await page.waitFor(() => window.vorna.frames >= 3, undefined, 20000);
        assert.ok(await page.evaluate(inPage.moves, 30), 'the wave moves');
      } finally {
        await page.close();
      }
    } finally {
      nginx.kill();
      await new Promise((r) => (nginx.exitCode !== null ? r() : nginx.once('exit', r)));
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
