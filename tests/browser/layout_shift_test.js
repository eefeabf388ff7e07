'use strict';
// The page holds still while it loads: every box keeps its place from the
// first paint through the program's first screen, on a phone with a slow CPU
// and on a desktop, as the browser's own layout-shift entries see it.
//   node --test tests/browser/layout_shift_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {pollUntil, sharedBrowser, waitLimit, within} = require('./fixture');
const {launchChromium, siteUrl} = require('./chromium');

// Lighthouse's phone and desktop, the phone's CPU 4 times slower; and a
// narrower phone upright, where the font is at its floor and the box
// scrolls, and held sideways, where the font shrinks to fit.
const devices = [
  ['a phone (412x823, CPU 4x slower)', {
    viewport: {width: 412, height: 823, isMobile: true, hasTouch: true, deviceScaleFactor: 1.75},
    cpuSlowdown: 4,
  }],
  ['a desktop (1350x940)', {viewport: {width: 1350, height: 940}, cpuSlowdown: 1}],
  ['a phone upright (360x740)', {
    viewport: {width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2},
    cpuSlowdown: 1,
  }],
  ['a phone held sideways (740x360)', {
    viewport: {width: 740, height: 360, isMobile: true, hasTouch: true, deviceScaleFactor: 2,
               isLandscape: true},
    cpuSlowdown: 1,
  }],
];

const browser = sharedBrowser(launchChromium);

// Records every layout shift from the document's start, each with the boxes
// that moved, named so that a failure says what jumped.
function recordLayoutShifts() {
  window.layoutShifts = [];
  const nameOf = (node) => {
    if (!node || node.nodeType !== Node.ELEMENT_NODE) return node?.nodeName ?? '?';
    const classes = [...node.classList].map((name) => `.${name}`).join('');
    return `${node.localName}${node.id ? `#${node.id}` : ''}${classes}`;
  };
  const rect = ({x, y, width, height}) => `${x},${y} ${width}x${height}`;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      window.layoutShifts.push({
        value: entry.value,
        at: Math.round(entry.startTime),
        moved: entry.sources.map(
            (source) => `${nameOf(source.node)} ${rect(source.previousRect)} -> ` +
                        rect(source.currentRect)),
      });
    }
  }).observe({type: 'layout-shift', buffered: true});
}

// Loads the page and waits for the program's first screen (its rows drawn
// and then unchanged for half a second) and the frames after it; returns the
// shifts seen.
async function shiftsWhileLoading({viewport, cpuSlowdown}, query, beforeLoad = null) {
  const page = await browser().newPage();
  try {
    await page.setViewport(viewport);
    const session = await page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', {rate: cpuSlowdown});
    await page.evaluateOnNewDocument(recordLayoutShifts);
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(siteUrl(query), {waitUntil: 'load'});
    const rowsText = () => page.evaluate(() => document.querySelector('.xterm-rows')?.textContent);
    let text = '';
    let still = 0;
    await pollUntil(async () => {
      const now = (await rowsText()) ?? '';
      still = now === text ? still + 1 : 0;
      text = now;
      return text !== '' && still >= 5;
    }, {
      failing: `the first screen of ${query} drawn and then unchanged`,
      pollMs: 100,
      describe: () => (text === '' ? 'no rows drawn' : `the rows: ${text}`),
    });
    await within(page.evaluate(() => new Promise((resolve) => {
      let frames = 5;
      const next = () => (--frames === 0 ? resolve() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    })), waitLimit(10000), 'five frames after the first screen');
    return await page.evaluate(() => window.layoutShifts);
  } finally {
    await page.close();
  }
}

for (const [device, settings] of devices) {
  for (const program of ['tarnel', 'lirrow']) {
    test(`${program}'s page on ${device} does not shift as it loads`, async () => {
      const shifts = await shiftsWhileLoading(settings, `?program=${program}`);
      assert.deepEqual(shifts, [], 'layout shifts while loading');
    });
  }
}

// A browser whose text metrics have no font bounding box (Firefox before
// 116, Safari before 11.1): the terminal's size is measured from a line of
// Ws instead, as xterm.js measures it there.
test('the page does not shift where text metrics lack the font\'s bounding box', async () => {
  const withoutFontBoundingBox = () => {
    delete TextMetrics.prototype.fontBoundingBoxAscent;
    delete TextMetrics.prototype.fontBoundingBoxDescent;
  };
  const shifts = await shiftsWhileLoading(devices[1][1], '?program=tarnel', withoutFontBoundingBox);
  assert.deepEqual(shifts, [], 'layout shifts while loading');
});
