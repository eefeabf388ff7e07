'use strict';
// The built site's PNG icons, decoded: each the size the manifest gives,
// its rounded corners transparent (a launcher draws them on its own
// background, so an opaque corner shows as a white square around the
// icon), and the drawing's dark face opaque inside them.
//   node --test tests/browser/icons_test.js
// Environment: ORVENDA_SITE, the built site (default build-web/site).
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(__dirname, '../..');
const siteDir = path.resolve(root, process.env.ORVENDA_SITE || 'build-web/site');
const manifest = JSON.parse(fs.readFileSync(path.join(root, 'web/manifest.webmanifest'), 'utf8'));

// A PNG of 8-bit RGB or RGBA, not interlaced: its size and pixel(x, y) as
// [red, green, blue, alpha].
function decodePng(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG', `${file} is not a PNG`);
  let header = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                colour: body[9], interlace: body[12]};
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  assert.ok(header, `${file} has no header`);
  assert.equal(header.depth, 8, `${file}: bit depth`);
  assert.equal(header.interlace, 0, `${file}: interlaced`);
  const channels = new Map([[2, 3], [6, 4]]).get(header.colour);
  assert.ok(channels, `${file}: colour type ${header.colour}`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = header.width * channels;
  const pixels = Buffer.alloc(stride * header.height);
  // Each row's filter undone against the row above (PNG's five filters).
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      if (filter === 2) predicted = up;
      if (filter === 3) predicted = (left + up) >> 1;
      if (filter === 4) {
        const estimate = left + up - upLeft;
        const [a, b, c] = [left, up, upLeft].map((value) => Math.abs(estimate - value));
        predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
      }
      pixels[y * stride + i] = (row[i] + predicted) & 0xff;
    }
  }
  return {
    size: `${header.width}x${header.height}`,
    width: header.width,
    pixel(x, y) {
      const at = (y * header.width + x) * channels;
      return [...pixels.subarray(at, at + 3), channels === 4 ? pixels[at + 3] : 255];
    },
  };
}

for (const icon of manifest.icons.filter(({type}) => type === 'image/png')) {
  test(`${icon.src}: ${icon.sizes}, its corners transparent, its face opaque`, () => {
    const png = decodePng(path.join(siteDir, icon.src));
    assert.equal(png.size, icon.sizes);
    const last = png.width - 1;
    // icon.svg's face has corners rounded at 96 of 512: a point 2% in from
    // each corner is outside it; halfway down, a tenth in from either side,
    // is the face alone, clear of every shape on it.
    const near = Math.round(png.width * 0.02);
    const corners = [[0, 0], [last, 0], [0, last], [last, last], [near, near],
                     [last - near, near], [near, last - near], [last - near, last - near]];
    for (const [x, y] of corners) {
      assert.equal(png.pixel(x, y)[3], 0, `the alpha at (${x}, ${y})`);
    }
    const tenth = Math.round(png.width / 10);
    const middle = Math.round(png.width / 2);
    for (const [x, y] of [[tenth, middle], [last - tenth, middle]]) {
      assert.deepEqual(png.pixel(x, y), [0x22, 0x22, 0x22, 255], `the colour at (${x}, ${y})`);
    }
  });
}
