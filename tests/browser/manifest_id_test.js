'use strict';
// The installed app's identity, as a browser works it out from the manifest:
// the site's own folder, the same wherever the site is served. Without an id
// a browser takes the start page's address, so a later start page would
// make an installed app a new one.
//   node --test tests/browser/manifest_id_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const manifest = JSON.parse(
    fs.readFileSync(path.join(__dirname, '../../web/manifest.webmanifest'), 'utf8'));

for (const site of ['https://host.example/', 'https://host.example/orvenda/']) {
  test(`from ${site}: the app's identity is the site's folder`, () => {
    const start = new URL(manifest.start_url, new URL('manifest.webmanifest', site));
    const identity = manifest.id === undefined ? start : new URL(manifest.id, start);
    assert.equal(identity.href, site);
  });
}
