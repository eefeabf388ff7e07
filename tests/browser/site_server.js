'use strict';
// The site served over http, as a static host serves it, on a free port of
// this machine: a service worker needs http://localhost (or https).
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const contentTypes = new Map([
  ['.css', 'text/css'],
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript'],
  ['.png', 'image/png'],
  ['.svg', 'image/svg+xml'],
  ['.webmanifest', 'application/manifest+json'],
]);

// Serves folder until stop(); url is the site's address, ending in a slash.
async function serveSite(folder) {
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

module.exports = {serveSite};
