'use strict';
// The app's manifest read as a browser reads it, from a site at a host's
// root and from one in a folder: every address in it is relative, so the
// installed app starts on the site's own page, within the site's own scope,
// with its own icons and shortcuts, wherever the site is served.
//   node --test tests/browser/manifest_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const web = path.join(__dirname, '../../web');
const manifest = JSON.parse(fs.readFileSync(path.join(web, 'manifest.webmanifest'), 'utf8'));
const pageFiles = new Set(fs.readdirSync(web));

for (const site of ['https://host.example/', 'https://host.example/orvenda/']) {
  // Addresses in a manifest are relative to the manifest's own.
  const manifestUrl = new URL('manifest.webmanifest', site);
  const resolve = (address) => new URL(address, manifestUrl).href;

  test(`from ${site}: the app starts on the site's page, its scope the site`, () => {
    assert.deepEqual({start: resolve(manifest.start_url), scope: resolve(manifest.scope)},
                     {start: `${site}index.html`, scope: site});
  });

  test(`from ${site}: the shortcuts open each program's page within the scope`, () => {
    assert.deepEqual(manifest.shortcuts.map(({name, url}) => [name, resolve(url)]), [
      ['tarnel', `${site}index.html?program=tarnel`],
      ['lirrow', `${site}index.html?program=lirrow`],
    ]);
  });

  test(`from ${site}: the icons are the site's own files`, () => {
    for (const {src} of manifest.icons) {
      const url = resolve(src);
      assert.ok(url.startsWith(site), `${src} is outside the site`);
      const file = url.slice(site.length);
      // The PNGs are drawn by the build from icon.svg.
      assert.ok(pageFiles.has(file) || /^icon-\d+\.png$/.test(file), `${src} is no file of the site`);
    }
  });
}

test('the app has a window of its own, in the colours set for it', () => {
  assert.deepEqual(
      {display: manifest.display, background: manifest.background_color, theme: manifest.theme_color},
      {display: 'standalone', background: '#f6f6f4', theme: '#222222'});
});
