// Keeps the whole game in the browser's cache once a page has opened it, so the phone plays it
// again without a network. Each build has its own cache (the name below is the build's); an
// older build's cache goes once the new one is in place.
const CACHE = 'prankhouse-@BUILD@';
const FILES = ['./', 'index.html', 'page.js', 'prankhouse.js', 'prankhouse.wasm', 'prankhouse.data',
               'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('prankhouse-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's files from the cache (whatever the query: ?level=3 is the same page), everything
// else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
