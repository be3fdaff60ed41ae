// Keeps the web edition playable offline: the game's files are cached when the page first loads,
// under a name made from the build (`./wirebuild.sh web` writes it in place of the marker below),
// and every later load is served from that cache. A new build has another name: it is fetched and
// cached whole, then replaces the old cache. The CJK font's package, fetched only when a text
// needs it, is cached the first time it comes.
'use strict';

const BUILD = '@WIREBUILD_BUILD@';
const CACHE = `wirebuild-${BUILD}`;
const FILES = ['./', 'index.html', 'wirebuild-page.js', 'wirebuild.data.js', 'wirebuild.data', 'wirebuild.js',
               'wirebuild.wasm', 'manifest.webmanifest', 'icon.png', 'icon-192.png', 'icon-512.png',
               'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Checked with the server (the files the page has just loaded come back as "not modified"),
    // so the cache holds this build's files, not an older copy the browser kept.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('wirebuild-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries the options (?autoplay&levels=2): the same page for all.
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached) return cached;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
    return response;
  })());
});
