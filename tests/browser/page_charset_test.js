'use strict';
// The page's text reads as written behind a host that names no character
// set (a plain static server sends text/html alone): the page declares
// UTF-8 itself, so its Polish words keep their letters.
//   node --test tests/browser/page_charset_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const {siteDir} = require('./fixture');
const {launchChromium} = require('./chromium');

let browser;
let server;
before(async () => {
  browser = await launchChromium();
  server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/\/$/, '/index.html');
    const file = path.join(siteDir, path.normalize(name));
    if (!file.startsWith(siteDir + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': file.endsWith('.html') ? 'text/html' : 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
});
after(async () => {
  if (browser) await browser.close();
  if (server) {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
});

test('served as text/html alone, the page reads as UTF-8', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/?lang=pl`, {waitUntil: 'domcontentloaded'});
    const {characterSet, hint} = await page.evaluate(() => ({
      characterSet: document.characterSet,
      hint: document.querySelector('.hint .only-pl').textContent,
    }));
    assert.equal(characterSet, 'UTF-8');
    assert.match(hint, /trafiają do programu/);
  } finally {
    await page.close();
  }
});
