// The offline copy: the page, the module and the manifest are kept at
// install; every other file of the site (the resources of the tiers played)
// is kept the first time it is fetched. A new build has a new cache name, and
// the old cache goes when it takes over.
'use strict';
const CACHE = 'pyramid-@VERSION@';
const SHELL = ['./', 'index.html', 'pyramid-page.js', 'pyramid.js', 'pyramid.wasm', 'manifest.webmanifest',
  'res-index.json', 'icons/pyramid-64.png', 'icons/pyramid-128.png', 'icons/pyramid-256.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('pyramid-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept) return kept;
      const response = await fetch(request);
      if (response.ok && response.type === 'basic') cache.put(request, response.clone());
      return response;
    }),
  );
});
