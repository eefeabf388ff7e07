'use strict';
// The window resized while tarnel runs: the terminal is fitted again at each
// width, and the page raises no error event on the way (a fit that changed
// the size it observes within the observer's own frame would raise
// "ResizeObserver loop completed with undelivered notifications").
//   node --test tests/browser/window_resize_test.js
// Environment as page_test.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {siteUrl} = require('./chromium');
const {launchBrowser} = require('./engines');
const {pollUntil, sharedBrowser, waitForMenu} = require('./fixture');

const widths = [900, 700, 560, 450, 1100];

const browser = sharedBrowser(launchBrowser);

// Every error event at window from here on (from the page's load: WebKit
// under WebDriver runs no script of the test's before the page's own).
function recordErrorEvents() {
  window.errorEvents = [];
  window.addEventListener('error', (event) => window.errorEvents.push(String(event.message)));
}

// The terminal's font size once it has held for ten polls in a row.
async function settledFontSize(page) {
  let last = null;
  let still = 0;
  return pollUntil(async () => {
    const size = await page.evaluate(() => window.orvendaTerminal.options.fontSize);
    still = size === last ? still + 1 : 0;
    last = size;
    return still === 10 && size;
  }, {failing: 'the terminal\'s font size never held'});
}

test('resizing the window while tarnel runs refits the terminal and raises no error event',
     async () => {
       const page = await browser().newPage();
       try {
         await page.setViewport({width: 1000, height: 800});
         await page.goto(siteUrl(), {waitUntil: 'load'});
         await page.evaluate(recordErrorEvents);
         await waitForMenu(page);
         const sizes = [];
         for (const width of widths) {
           await page.setViewport({width, height: 800});
           sizes.push(await settledFontSize(page));
         }
         assert.deepEqual(await page.evaluate(() => window.errorEvents), [],
                          'error events while the window was resized');
         // Narrower, a smaller font; wide again, the normal size.
         assert.ok(sizes[3] < sizes[0], `font sizes ${sizes.join(', ')}: no refit at 450 px`);
         assert.equal(sizes[4], 15, `font sizes ${sizes.join(', ')}: no refit at 1100 px`);
       } finally {
         await page.close();
       }
     });
