'use strict';
// How the page starts: opened in a background tab, which draws no frames,
// it opens its terminal and starts its program all the same, so that the
// first screen is there when the user switches to it; and the screen
// reader mode is on before the program starts, so that the program's first
// screen is read out too. In each engine (engines.js); what one cannot do
// is skipped, with why.
//   node --test tests/browser/page_start_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');

const {siteUrl} = require('./chromium');
const {can, engine, launchBrowser} = require('./engines');
const {waitForMenu, waitUntil, screenOf} = require('./fixture');

// Why a part is left out in this engine.
const noBackgroundTab = `each ${engine} page is a window of its own, never a tab in the background`;
const noScriptFirst = `${engine} runs no script of the test's before the page's own`;

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// The last line of each program's first screen.
const firstScreenEnds = {tarnel: 'X - Wyjdz z programu', lirrow: 'lista jest pusta'};

for (const program of ['tarnel', 'lirrow']) {
  test(`${program} opened in a background tab has its first screen before the tab is shown`,
       {skip: engine === 'webkit' && noBackgroundTab}, async () => {
         const background = await browser.newPage();
         const front = await browser.newPage();
         try {
           await front.bringToFront();
           await background.setViewport({width: 1000, height: 800});
           await background.goto(siteUrl(`?program=${program}`), {waitUntil: 'load'});
           assert.equal(await background.evaluate(() => document.visibilityState), 'hidden',
                        'the tab is not in the background');
           // The terminal's lines as the program wrote them, once it is open:
           // a background tab draws no frames, so the rows on the screen
           // wait for the tab to be shown, but what the terminal holds does not.
           const lines = await waitUntil(background, (end) => {
             const terminal = window.orvendaTerminal;
             if (!terminal?.element) return false;
             const buffer = terminal.buffer.active;
             const held = Array.from({length: terminal.rows}, (_, row) =>
               buffer.getLine(buffer.viewportY + row).translateToString(true));
             return held.some((line) => line.includes(end)) && held;
           }, {arg: firstScreenEnds[program],
               what: `the background tab's terminal holding "${firstScreenEnds[program]}"`});
           assert.equal(await background.evaluate(() => document.visibilityState), 'hidden',
                        'the tab came to the front before its first screen');
           await background.bringToFront();
           await waitForMenu(background);
           assert.deepEqual(await screenOf(background), lines.map((line) => line.trimEnd()),
                            'the screen drawn once the tab is shown');
         } finally {
           await front.close();
           await background.close();
         }
       });
}

// Each program's factory wrapped as its script defines it: the wrapper
// notes whether the terminal's screen reader mode is on when the page
// calls it, which is when the program starts.
function noteModeAtStart() {
  window.orvendaModeAtStart = [];
  for (const name of ['createTarnel', 'createLirrow']) {
    let factory;
    Object.defineProperty(window, name, {
      configurable: true,
      get: () => factory && ((...args) => {
        window.orvendaModeAtStart.push(window.orvendaTerminal?.options.screenReaderMode ?? null);
        return factory(...args);
      }),
      set: (value) => {
        factory = value;
      },
    });
  }
}

for (const program of ['tarnel', 'lirrow']) {
  test(`${program} starts with the screen reader mode on, and its first screen is in the ` +
           'accessibility tree',
       async (t) => {
         const page = await browser.newPage();
         try {
           await page.setViewport({width: 1000, height: 800});
           if (can.scriptFirst) await page.evaluateOnNewDocument(noteModeAtStart);
           await page.goto(siteUrl(`?program=${program}`), {waitUntil: 'load'});
           await waitForMenu(page);
           if (can.scriptFirst) {
             assert.deepEqual(await page.evaluate(() => window.orvendaModeAtStart), [true],
                              'the screen reader mode when the program started');
           } else {
             t.diagnostic(`the mode at the program's start is not seen: ${noScriptFirst}`);
           }
           const firstScreen = (await screenOf(page)).join('\n').trim();
           await waitUntil(page, (expected) => {
             const tree = document.querySelector('.xterm-accessibility-tree');
             const rows = Array.from(tree?.children ?? [],
                                     (row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd());
             return rows.join('\n').trim() === expected;
           }, {arg: firstScreen, what: 'the first screen in the accessibility tree'});
         } finally {
           await page.close();
         }
       });
}
