// Makes the web edition from the linker's output: the site, whose files are
// named by their content so a host may keep them for good, each compressed
// beside itself at gzip's highest level; its page, manifest and service worker;
// and vorna-0.html, the whole issue in one file that runs from disk.
//   node make_site.js --module DIR --page page.js --pane pane.js --template index.html
//                     --text vorna-0-tekst.html --icons DIR --out SITE
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

function options() {
  const wanted = ['module', 'page', 'pane', 'template', 'text', 'icons', 'out'];
  const o = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, '');
    if (!wanted.includes(name) || i + 1 >= args.length) usage();
    o[name] = args[i + 1];
  }
  for (const name of wanted) if (!o[name]) usage();
  return o;
}

function usage() {
  console.error('usage: node make_site.js --module DIR --page FILE --pane FILE --template FILE --text FILE --icons DIR --out DIR');
  process.exit(2);
}

function fail(message) {
  console.error(`make_site.js: ${message}`);
  process.exit(1);
}

const o = options();
const read = (file) => fs.readFileSync(file);
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);

// Text that goes inside a <script> element may not close it.
function scriptText(text, what) {
  if (/<\/script/i.test(text) || /<!--/.test(text)) fail(`${what} cannot be put inside <script>`);
  return text;
}

// `name.ext` as `name.HASH.ext`.
function hashedName(name, bytes) {
  const ext = path.extname(name);
  return `${path.basename(name, ext)}.${hash(bytes)}${ext}`;
}

const linked = {
  js: read(path.join(o.module, 'vorna.js')),
  wasm: read(path.join(o.module, 'vorna.wasm')),
  data: read(path.join(o.module, 'vorna.data')),
};
const page = read(o.page);
const pane = read(o.pane);
const textPage = read(o.text).toString('utf8');
const template = read(o.template).toString('utf8');
const icons = ['icon-32.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

const names = {
  page: hashedName('page.js', page),
  pane: hashedName('pane.js', pane),
  js: hashedName('vorna.js', linked.js),
  wasm: hashedName('vorna.wasm', linked.wasm),
  data: hashedName('vorna.data', linked.data),
  text: hashedName('vorna-0-tekst.html', Buffer.from(textPage)),
};

// The text edition's <details>, as the text page has it.
const editionStart = textPage.indexOf('<details id="issue-text"');
const editionEnd = textPage.lastIndexOf('</details>');
if (editionStart < 0 || editionEnd < editionStart) fail(`${o.text} has no text edition`);
const edition = textPage.slice(editionStart, editionEnd + '</details>'.length);
const summary = edition.match(/<summary>[\s\S]*?<\/summary>/);
if (!summary) fail(`${o.text} has no summary`);

// Markers replaced by plain splitting: the values hold `$` and the like.
function fillTemplate(parts) {
  let html = template;
  for (const [key, value] of Object.entries(parts)) {
    const marker = `@${key}@`;
    if (!html.includes(marker)) fail(`${o.template} has no ${marker}`);
    html = html.split(marker).join(value);
  }
  const left = html.match(/@[A-Z_]+@/);
  if (left) fail(`${o.template}: ${left[0]} is not filled`);
  return html;
}

const siteHtml = fillTemplate({
  // Everything the start waits on, asked for as the head is read: without it
  // the module's script is found only once the page's has run, and its two
  // files only once that has run, each a round trip later (Firefox asks for
  // the icons first, too). The module's files are fetched here and handed
  // over by the page's script: a preload of the WebAssembly is not matched to
  // the module's own fetch in WebKit, which would fetch it twice.
  HEAD:
    '<script>if (window.fetch && location.protocol !== \'file:\') {\n' +
    '  window.vornaFetches = {\n' +
    `    wasm: fetch('${names.wasm}'),\n` +
    `    data: fetch('${names.data}').then(function (r) {\n` +
    "      if (!r.ok) throw new Error('HTTP ' + r.status);\n" +
    '      return r.arrayBuffer();\n' +
    '    })\n' +
    '  };\n' +
    '  // Their failures are the page\'s script\'s to tell.\n' +
    '  window.vornaFetches.wasm.catch(function () {});\n' +
    '  window.vornaFetches.data.catch(function () {});\n' +
    '}</script>\n' +
    `<link rel="preload" href="${names.page}" as="script">\n` +
    `<link rel="preload" href="${names.js}" as="script">\n` +
    '<link rel="icon" type="image/png" sizes="32x32" href="icon-32.png">\n' +
    '<link rel="apple-touch-icon" href="icon-192.png">',
  TEXT_HREF: names.text,
  DOWNLOAD: '<a id="download" href="vorna-0.html" download="vorna-0.html">Pobierz numer</a>',
  TEXT_EDITION:
    `<noscript><p class="noscript"><a href="${names.text}">Cały numer jako tekst</a></p></noscript>\n` +
    `<details id="issue-text" lang="pl" data-src="${names.text}">\n${summary[0]}\n</details>`,
  SCRIPTS:
    `<script src="${names.page}" data-module="${names.js}" data-wasm="${names.wasm}" ` +
    `data-data="${names.data}" data-pane="${names.pane}" data-worker="sw.js" ` +
    `data-manifest="manifest.webmanifest"></script>`,
});

// The single file: the module's two files as base64 in script elements the
// browser does not run, read by the page's script before the module starts.
const favicon = read(path.join(o.icons, 'icon-32.png')).toString('base64');
const singleHtml = fillTemplate({
  HEAD: `<link rel="icon" type="image/png" sizes="32x32" href="data:image/png;base64,${favicon}">`,
  TEXT_HREF: '#issue-text',
  DOWNLOAD: '',
  TEXT_EDITION: edition,
  SCRIPTS:
    `<script type="application/octet-stream" id="vorna-wasm">${linked.wasm.toString('base64')}</script>\n` +
    `<script type="application/octet-stream" id="vorna-data">${linked.data.toString('base64')}</script>\n` +
    `<script>${scriptText(page.toString('utf8'), o.page)}</script>\n` +
    `<script>${scriptText(pane.toString('utf8'), o.pane)}</script>\n` +
    `<script>${scriptText(linked.js.toString('utf8'), 'vorna.js')}</script>`,
});

const manifest = JSON.stringify(
  {
    name: 'VORNA #0 – dyskmag z 1995 roku',
    short_name: 'VORNA #0',
    description:
      'VORNA #0, polski magazyn dyskowy z 1995 roku: menu, dwadzieścia artykułów, obrazki VGA i cały tekst numeru.',
    lang: 'pl',
    start_url: './',
    scope: './',
    display: 'fullscreen',
    orientation: 'landscape',
    background_color: '#000000',
    theme_color: '#000000',
    icons: [
      { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ],
  },
  null,
  2
) + '\n';

// What a reader keeps for offline reading; the version is all of it.
const files = {
  'index.html': Buffer.from(siteHtml),
  [names.page]: page,
  [names.pane]: pane,
  [names.js]: linked.js,
  [names.wasm]: linked.wasm,
  [names.data]: linked.data,
  [names.text]: Buffer.from(textPage),
  'manifest.webmanifest': Buffer.from(manifest),
};
for (const icon of icons) files[icon] = read(path.join(o.icons, icon));
const kept = Object.keys(files).map((name) => (name === 'index.html' ? './' : name));
const version = hash(Buffer.concat(Object.entries(files).map(([n, b]) => Buffer.concat([Buffer.from(n), b]))));
const worker = fillWorker(read(path.join(__dirname, 'sw.js')).toString('utf8'));
files['sw.js'] = Buffer.from(worker);
files['vorna-0.html'] = Buffer.from(singleHtml);

function fillWorker(source) {
  const parts = {
    VERSION: JSON.stringify(version),
    FILES: JSON.stringify(kept),
    CHECK: JSON.stringify([names.page, names.pane, names.js, names.wasm, names.data]),
  };
  for (const [key, value] of Object.entries(parts)) {
    if (!source.includes(`@${key}@`)) fail(`sw.js has no @${key}@`);
    source = source.split(`'@${key}@'`).join(value);
  }
  return source;
}

// The folder holds this build alone: an old build's files go.
fs.mkdirSync(o.out, { recursive: true });
for (const name of fs.readdirSync(o.out)) {
  const base = name.replace(/\.gz$/, '');
  if (!(base in files)) fs.rmSync(path.join(o.out, name), { recursive: true, force: true });
}
const compressed = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);
for (const [name, bytes] of Object.entries(files)) {
  fs.writeFileSync(path.join(o.out, name), bytes);
  if (compressed.has(path.extname(name))) {
    const gz = zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION, memLevel: 9 });
    fs.writeFileSync(path.join(o.out, `${name}.gz`), gz);
  } else {
    fs.rmSync(path.join(o.out, `${name}.gz`), { force: true });
  }
}
