// The service worker: keeps one build of the site for offline reading, in a
// cache named by that build, and drops the others once a new build is in.
// make_site.js fills in the build's version and files.
'use strict';
const VERSION = '@VERSION@';
const FILES = '@FILES@';
const CHECK = '@CHECK@';  // the files index.html of this build names
const CACHE = 'vorna-' + VERSION;

// The page and the other files without a hash in their name are asked of the
// server itself, past the HTTP cache, so an old one never joins this build.
async function keep() {
  const cache = await caches.open(CACHE);
  await Promise.all(
    FILES.map(async (name) => {
      const hashed = /\.[0-9a-f]{12}\./.test(name);
      const response = await fetch(new Request(name, { cache: hashed ? 'default' : 'no-cache' }));
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      if (name === './') {
        const page = await response.clone().text();
        for (const file of CHECK) if (!page.includes(file)) throw new Error(`the page is of another build (${file})`);
      }
      await cache.put(name, response);
    })
  );
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('vorna-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim())
  );
});

// The page from the network while there is one, so a new build shows at
// once; offline, this build's. Other files from the cache: their names
// change with their content.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(
      fetch(request).catch(async () => {
        const cache = await caches.open(CACHE);
        return (await cache.match(request, { ignoreSearch: true })) || (await cache.match('./')) || Response.error();
      })
    );
    return;
  }
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request))
  );
});
