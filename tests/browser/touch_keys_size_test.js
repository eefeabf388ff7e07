'use strict';
// The on-screen keys on a phone: each a target a finger can hit (at least
// 2.75rem, 44 px, square), its label with room on either side, in the page's
// own font, and a quick second tap a second key press, never a zoom.
//   node --test tests/browser/touch_keys_size_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {sharedBrowser, waitForMenu, withPage} = require('./fixture');
const {launchChromium, openPage} = require('./chromium');

const browser = sharedBrowser(launchChromium);

test('each on-screen key is a target a finger can hit, in the page\'s font', async () => {
  await withPage(() => openPage(browser(), '', {width: 360, height: 740, isMobile: true, hasTouch: true}), async (page) => {
    await waitForMenu(page);
    const keys = await page.evaluate(() => {
      const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
      const body = getComputedStyle(document.body);
      return [...document.querySelectorAll('#touch-keys button')].map((key) => {
        const style = getComputedStyle(key);
        const {width, height} = key.getBoundingClientRect();
        return {
          key: key.dataset.key,
          wide: width >= 2.75 * rem - 0.5,
          high: height >= 2.75 * rem - 0.5,
          // However short its label, in any font.
          least: [style.minWidth, style.minHeight].map((p) => parseFloat(p) / rem),
          room: [style.paddingLeft, style.paddingRight].map((p) => parseFloat(p) / rem),
          font: style.fontFamily === body.fontFamily && style.fontSize === body.fontSize,
          touch: style.touchAction,
        };
      });
    });
    assert.equal(keys.length, 8);
    for (const key of keys) {
      assert.deepEqual(key, {key: key.key, wide: true, high: true, least: [2.75, 2.75], room: [0.6, 0.6],
                             font: true, touch: 'manipulation'});
    }
  });
});
