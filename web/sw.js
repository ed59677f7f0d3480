// Keeps a copy of the game so that it starts without a network. The network comes first while
// there is one (a new build is picked up at once); the copy answers when there is none.
const CACHE = 'barnfling';
const FILES = ['./', 'index.html', 'page.js', 'barnfling.js', 'barnfling.wasm', 'barnfling.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'licenses.html'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok && response.type === 'basic') {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error()))
  );
});
