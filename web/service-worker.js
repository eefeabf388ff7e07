'use strict';
// Keeps the site served over http(s) for use with no network: on install it
// caches every file of this build under the build's version, then answers
// the site's requests from that cache. A new build is a new worker (its
// version differs), which the browser finds on the next visit: it caches the
// new files, takes over, and deletes the caches of earlier builds.
// The build writes the version and the files in (stamp-service-worker.cmake).
const version = '@SITE_VERSION@';
const siteFiles = '@SITE_FILES@'.split(' ');

// Caches belong to the origin: the scope in the name keeps apart two copies
// of the site on one host.
const cachePrefix = `orvenda ${self.registration.scope} `;
const cacheName = cachePrefix + version;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // Past the HTTP cache, which may still hold an earlier build's files.
    await cache.addAll(siteFiles.map((file) => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const earlier = (await caches.keys())
                        .filter((name) => name.startsWith(cachePrefix) && name !== cacheName);
    await Promise.all(earlier.map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The folder's own address is its index.html; the query (?program=lirrow)
// is read by the page, not the server.
function cachedFileOf(url) {
  const file = new URL(url);
  if (file.pathname.endsWith('/')) file.pathname += 'index.html';
  file.search = '';
  return file.href;
}

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    return (await cache.match(cachedFileOf(request.url))) ?? fetch(request);
  })());
});
