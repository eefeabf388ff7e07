'use strict';
// The site served over http, as a static host serves it, on a free port of
// this machine: a service worker needs http://localhost (or https). And the
// service worker of a copy of the site written as the build writes it.
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const {root, waitLimit} = require('./fixture');

const contentTypes = new Map([
  ['.css', 'text/css'],
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript'],
  ['.png', 'image/png'],
  ['.svg', 'image/svg+xml'],
  ['.webmanifest', 'application/manifest+json'],
]);

// Serves folder until stop(); url is the site's address, ending in a slash.
// headers go with every file, beside its type (a static host's
// Cache-Control, say).
async function serveSite(folder, {headers = {}} = {}) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    const found = fs.statSync(file, {throwIfNoEntry: false})?.isFile();
    if (!file.startsWith(folder + path.sep) || !found) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': contentTypes.get(path.extname(file)) ?? 'application/octet-stream',
      ...headers,
    });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Refuses connections from now on, and ends those open.
    stop() {
      const closed = new Promise((resolve) => server.close(resolve));
      server.closeAllConnections();
      return closed;
    },
  };
}

// Writes the copy's service worker in folder as the build writes it, for
// files (by default every file the copy holds now); returns its version.
function stampServiceWorker(folder, files = null) {
  const listed =
      files ?? fs.readdirSync(folder).filter((name) => name !== 'service-worker.js').sort();
  execFileSync('cmake', [
    `-DTEMPLATE=${path.join(root, 'web/service-worker.js')}`,
    `-DOUTPUT=${path.join(folder, 'service-worker.js')}`, `-DSITE=${folder}`,
    '-DPROJECT_VERSION=1.1', `-DFILES=${listed.join(';')}`, '-P',
    path.join(root, 'web/stamp-service-worker.cmake'),
  ], {timeout: waitLimit(60000)});
  const worker = fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8');
  return worker.match(/^const version = '([^']+)';$/m)[1];
}

module.exports = {serveSite, stampServiceWorker};
