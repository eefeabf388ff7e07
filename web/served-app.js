'use strict';
// Served over http(s), the site is an app: its manifest (name, icons, a
// window of its own) lets a browser install it, and its service worker
// (service-worker.js) keeps it for use with no network once visited.
// Opened from disk (file://) there is neither, and nothing changes: a
// browser refuses to read a manifest there and to register a worker.
(function () {
  if (!['http:', 'https:'].includes(window.location.protocol)) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if (!('serviceWorker' in navigator)) return; // not a secure context
  // After the page has loaded: the worker's downloads wait for the first screen.
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'})
        .catch((error) => console.warn(`The page will not work offline: ${error}`));
  });
})();
