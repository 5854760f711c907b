// Keeps the game's files so it starts and plays without a network. The cache's name changes with
// every build (the build writes the version below), and the old caches go when the new one is ready.
'use strict';
const VERSION = 'dev';
const CACHE = 'kerbside-' + VERSION;
const FILES = ['./', 'index.html', 'kerbside.js', 'kerbside.wasm', 'kerbside.data', 'manifest.webmanifest',
               'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kerbside-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache (the whole set of one build, so they always match);
// everything else, such as the remote configuration, goes to the network and fails as without one.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
