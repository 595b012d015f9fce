// The offline copy: the page, the module and the manifest are kept at
// install; every other file of the site is kept the first time it is
// fetched, and the page names the files of the tiers it plays once its first
// table is on screen, which are fetched then (the images it has not shown
// yet among them). A new build has a new cache name, and the old cache goes
// when it takes over.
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

// {keep: ['res/…', …]} from the page: the files of the site among them that
// are not kept yet are fetched one by one; the reply says whether all are.
self.addEventListener('message', (event) => {
  const names = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const scope = self.registration.scope;
  const addresses = names.filter((name) => typeof name === 'string')
    .map((name) => new URL(name, scope))
    .filter((url) => url.origin === self.location.origin && url.href.startsWith(scope));
  event.waitUntil(
    caches.open(CACHE).then(async (cache) => {
      let kept = true;
      for (const address of addresses) {
        if (await cache.match(address, {ignoreSearch: true})) continue;
        try {
          const response = await fetch(address);
          if (response.ok && response.type === 'basic') await cache.put(address, response);
          else kept = false;
        } catch (error) {
          kept = false;
        }
      }
      if (event.ports[0]) event.ports[0].postMessage({kept});
    }),
  );
});
