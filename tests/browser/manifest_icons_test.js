'use strict';
// The app's name and icons in its manifest: installers pick an icon by its
// declared size and type, so each icon says both, truly for the file it
// names, and the sizes are those the install prompts ask for (192 and 512
// px squares) beside the drawing itself, which scales to any size.
// The built site's manifest when ORVENDA_SITE names the site, the page's own
// otherwise.
//   node --test tests/browser/manifest_icons_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const folder = process.env.ORVENDA_SITE || path.join(__dirname, '../../web');
const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));

test('the app is named Orvenda, in full and short', () => {
  assert.deepEqual({name: manifest.name, short: manifest.short_name}, {name: 'Orvenda', short: 'Orvenda'});
});

test('each icon declares the size and type of the file it names', () => {
  for (const icon of manifest.icons) {
    const drawn = /^icon-(\d+)\.png$/.exec(icon.src);
    const expected = drawn ? {sizes: `${drawn[1]}x${drawn[1]}`, type: 'image/png'} :
                             {sizes: 'any', type: 'image/svg+xml'};
    assert.deepEqual({sizes: icon.sizes, type: icon.type}, expected, icon.src);
  }
});

test('the icons are the two squares installers ask for and the drawing', () => {
  assert.deepEqual(manifest.icons.map((icon) => icon.src), ['icon-192.png', 'icon-512.png', 'icon.svg']);
});
