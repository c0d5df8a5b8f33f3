// A small static web server for a built site folder, on 127.0.0.1 only,
// gzip-compressing what a server would compress. Used by the browser tests,
// the figures and `./setup.sh web`.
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
};
const compressed = new Set(['.html', '.js', '.wasm', '.data', '.css']);

// Serves `root` under `prefix` (a subfolder such as "/vorna/", or "/").
function serve(root, port = 0, prefix = '/') {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (!url.startsWith(prefix)) {
      res.writeHead(404).end();
      return;
    }
    let file = path.join(root, url.slice(prefix.length));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (url.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const ext = path.extname(file);
      const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (compressed.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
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
