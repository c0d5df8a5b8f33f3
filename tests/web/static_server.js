// A small static web server for a built site folder, on 127.0.0.1 only, as a
// real host serves it: gzip (the build's .gz files where there are), validators
// answered with 304, content-named files kept for good. Used by the browser
// tests, the figures and `./setup.sh web`.
//   node static_server.js FOLDER [PORT]   (PORT 0 or none: a free port)
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const compressed = new Set(['.html', '.js', '.wasm', '.data', '.css', '.webmanifest']);
// Files named by their content never change: a browser keeps them a year
// without asking. Everything else is asked about again each time.
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;

// Whether the browser's copy, named by its validators, is the current one.
function fresh(req, etag, mtime) {
  const match = req.headers['if-none-match'];
  if (match) return match.split(',').some((t) => t.trim().replace(/^W\//, '') === etag || t.trim() === '*');
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(mtime / 1000) * 1000 <= since;
}

// Serves `root` under `prefix` (a subfolder such as "/vorna/", or "/").
// `server.sentBytes()` is what it has written to its sockets, headers and all.
function serve(root, port = 0, prefix = '/') {
  root = fs.realpathSync(path.resolve(root));
  let sent = 0;
  const open = new Set();
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (!url.startsWith(prefix) || url.includes('\0')) {
      res.writeHead(404).end();
      return;
    }
    let file = path.join(root, url.slice(prefix.length));
    if (url.endsWith('/')) file = path.join(file, 'index.html');
    // Inside the folder by name and, past any link, on disk.
    const inside = (f) => f === root || f.startsWith(root + path.sep);
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      real = null;
    }
    if (!inside(file) || (real && !inside(real))) {
      res.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = real && fs.statSync(real);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const ext = path.extname(real);
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'Cache-Control': hashed.test(real) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Last-Modified': stat.mtime.toUTCString(),
    };
    let body = null;
    let tag = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
    if (compressed.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        headers['Content-Encoding'] = 'gzip';
        tag += '-gz';
        // The build's own file compressed at the highest level, where there is one.
        const gz = `${real}.gz`;
        const gzStat = fs.existsSync(gz) && fs.statSync(gz);
        body = gzStat && gzStat.mtimeMs >= stat.mtimeMs ? () => fs.readFileSync(gz)
          : () => zlib.gzipSync(fs.readFileSync(real), { level: 9 });
      }
    }
    headers.ETag = `"${tag}"`;
    if (fresh(req, headers.ETag, stat.mtimeMs)) {
      delete headers['Content-Type'];
      res.writeHead(304, headers).end();
      return;
    }
    let bytes;
    try {
      bytes = body ? body() : fs.readFileSync(real);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    headers['Content-Length'] = bytes.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : bytes);
  });
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      sent += socket.bytesWritten;
      open.delete(socket);
    });
  });
  server.sentBytes = () => sent + Array.from(open, (s) => s.bytesWritten).reduce((a, b) => a + b, 0);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node static_server.js FOLDER [PORT]');
    process.exit(2);
  }
  // A port already taken gives way to a free one.
  serve(root, Number(port || 0))
    .catch((err) => (err.code === 'EADDRINUSE' ? serve(root, 0) : Promise.reject(err)))
    .then(
    (server) => console.log(`VORNA #0 in a browser: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`),
    (err) => {
      console.error(`cannot serve ${root}: ${err.message}`);
      process.exit(1);
    }
  );
}
