'use strict';
// What a screen reader is given to say, in chromium: every line of new
// output as a line of its own in the page's live region (the menu's options
// apart, a prompt once, typed keys not again), the page's own word that the
// program waits for a key, once a wait and in the page's language, and at
// the end the last output and the status before the focus moves to the
// button that runs the program again. The terminal's rows are named for
// reading again, and the on-screen keys are not on the way where there is
// no touch screen.
//   node --test tests/browser/screen_reading_test.js
// Environment as page_test.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const path = require('node:path');

const {launchChromium, siteUrl} = require('./chromium');
const {linuxBin, pollUntil, screenOf, sharedBrowser, waitForText} = require('./fixture');

const browser = sharedBrowser(launchChromium);

// Records, from the document's start, what the page gives a screen reader
// in order: each line added to the live region, each status and key-wait
// text, and each focus.
function recordHeard() {
  window.heard = [];
  window.heardAt = {}; // the time each text was first given
  const push = window.heard.push.bind(window.heard);
  window.heard.push = (said) => {
    window.heardAt[said] ??= performance.now();
    return push(said);
  };
  document.addEventListener('DOMContentLoaded', () => {
    const watch = (id, what) => new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) window.heard.push(`${what}: ${node.textContent}`);
      }
    }).observe(document.getElementById(id), {childList: true});
    watch('output-lines', 'line');
    watch('status', 'status');
    watch('key-wait', 'key wait');
    document.addEventListener('focusin', (event) => {
      const target = event.target;
      window.heard.push(`focus: ${target.id || target.className}`);
    });
  });
}

async function openRecorded(query, language, viewport = {width: 1000, height: 800}) {
  const page = await browser().newPage();
  await page.setViewport(viewport);
  const client = await page.createCDPSession();
  await client.send('Emulation.setUserAgentOverride',
                    {userAgent: await browser().userAgent(), acceptLanguage: language});
  await page.evaluateOnNewDocument(recordHeard);
  await page.goto(siteUrl(query), {waitUntil: 'load'});
  return page;
}

// Waits until what was heard since the last call ends with `last`, and
// returns all of it.
async function heardUntil(page, last, what) {
  let heard = [];
  await pollUntil(async () => {
    heard = heard.concat(await page.evaluate(() => window.heard?.splice(0) ?? []));
    return heard.at(-1) === last;
  }, {failing: `${what}: "${last}" not heard`, describe: () => `heard:\n${heard.join('\n')}`});
  return heard;
}

const lines = (texts) => texts.map((text) => `line: ${text}`);
const waiting = 'key wait: tarnel is waiting for a key.';

test("tarnel's menu, a listing, a prompt, a result and the end, each heard as lines",
     async () => {
       const page = await openRecorded('', 'en-US,en');
       try {
         const start = await heardUntil(page, waiting, 'the menu');
         const menu = (await screenOf(page)).filter((row) => row.trim() !== '');
         assert.equal(menu.length, 17, 'the menu has its banner and sixteen lines');
         const heardMenu = [...lines(menu), waiting];
         assert.deepEqual(start, ['focus: xterm-helper-textarea', 'status: tarnel is running.',
                                  ...heardMenu]);
         const steps = [
           ['w', ['[w] Wyswietl biezace wektory', 'Brak zdefiniowanych wektorow!'], waiting],
           ['a', menu, waiting],
           // The prompt, which asks for a number itself: no key wait said.
           ['1', ['[1] Dodaj Wektor', 'Podaj dlugosc wektora : '], null],
           // The typed 7 is not read again; the result is.
           ['7', [], null],
           ['Enter', ['wektor 1: [10] [11] [12] [13] [14] [15] [16] '], waiting],
           ['b', menu, waiting],
           ['x', ['EXIT'], 'status: tarnel ended with exit status 0.'],
         ];
         for (const [key, said, last] of steps) {
           await page.keyboard.press(key);
           const expected = [...lines(said), ...(last ? [last] : [])];
           if (expected.length === 0) {
             // Nothing to hear: the next step's own text shows the echo was not read.
             await waitForText(page, `: ${key}`);
             continue;
           }
           assert.deepEqual(await heardUntil(page, expected.at(-1), `key ${key}`), expected,
                            `what is heard after ${key}`);
         }
         // The focus moves only after the end has been heard, and not at once:
         // a screen reader takes a moment to say it, and a focus that moved
         // meanwhile would cut it off (timers never fire early, so this holds
         // on a loaded machine too).
         assert.deepEqual(await heardUntil(page, 'focus: run-again', 'the end'),
                          ['focus: run-again']);
         const {status, focus} = await page.evaluate(() => ({
           status: window.heardAt['status: tarnel ended with exit status 0.'],
           focus: window.heardAt['focus: run-again'],
         }));
         assert.ok(focus - status >= 2500,
                   `the focus moved ${Math.round(focus - status)} ms after the status`);
       } finally {
         await page.close();
       }
     });

test("lirrow's whole output heard line by line, with its three waits, then the end",
     async () => {
       const output = execFileSync(path.join(linuxBin, 'lirrow'), {input: 'abc'});
       const expected = new TextDecoder('windows-1250').decode(output)
                            .split('\n')
                            .map((line) => line.trimEnd())
                            .filter((line) => line !== '');
       const page = await openRecorded('?program=lirrow', 'en-US,en');
       try {
         const heard = [];
         for (const key of ['', 'a', 'b']) {
           if (key) await page.keyboard.press(key);
           heard.push(...await heardUntil(page, 'key wait: lirrow is waiting for a key.',
                                          `wait ${heard.length}`));
         }
         await page.keyboard.press('c');
         heard.push(...await heardUntil(page, 'focus: run-again', 'the end'));
         assert.deepEqual(heard.filter((said) => said.startsWith('line: ')),
                          lines(expected).map((line) => line.trimEnd()),
                          "lirrow's lines, as the Linux build writes them");
         assert.deepEqual(heard.filter((said) => !said.startsWith('line: ')), [
           'focus: xterm-helper-textarea',
           'status: lirrow is running.',
           'key wait: lirrow is waiting for a key.',
           'key wait: lirrow is waiting for a key.',
           'key wait: lirrow is waiting for a key.',
           'status: lirrow ended with exit status 0.',
           'focus: run-again',
         ]);
       } finally {
         await page.close();
       }
     });

// The terminal's rows and the on-screen keys, as the accessibility tree has them.
function accessibleParts(page) {
  return page.evaluate(() => ({
    rows: document.querySelector('#terminal .xterm-accessibility-tree')?.getAttribute('aria-label'),
    liveRegions: Array.from(document.querySelectorAll('[aria-live]'),
                            (region) => `${region.id || region.className} ` +
                                        region.getAttribute('aria-live')),
    touchKeysShown: document.getElementById('touch-keys').getClientRects().length > 0,
  }));
}

test('in Polish: the key wait and the end said in Polish, the rows named in Polish',
     async () => {
       const page = await openRecorded('', 'pl-PL,pl');
       const polishWait = 'key wait: Program tarnel czeka na naciśnięcie klawisza.';
       try {
         await heardUntil(page, polishWait, 'the menu');
         await page.keyboard.press('w');
         assert.deepEqual(await heardUntil(page, polishWait, 'the listing'), [
           'line: [w] Wyswietl biezace wektory',
           'line: Brak zdefiniowanych wektorow!',
           polishWait,
         ]);
         await page.keyboard.press('a');
         await heardUntil(page, polishWait, 'the menu again');
         await page.keyboard.press('q');
         assert.deepEqual(await heardUntil(page, 'focus: run-again', 'the end'), [
           'line: EXIT',
           'status: Program tarnel zakończył się z kodem wyjścia 0.',
           'focus: run-again',
         ]);
         assert.deepEqual(await accessibleParts(page), {
           rows: 'Ekran terminala',
           liveRegions: ['live-region off', 'output-lines polite'],
           touchKeysShown: false,
         });
       } finally {
         await page.close();
       }
     });

test('the on-screen keys are shown, and in the accessibility tree, on a touch screen alone',
     async () => {
       for (const [viewport, shown] of [
         [{width: 1000, height: 800}, false],
         [{width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2}, true],
       ]) {
         const page = await openRecorded('', 'en-US,en', viewport);
         try {
           await heardUntil(page, waiting, 'the menu');
           const parts = await accessibleParts(page);
           assert.equal(parts.rows, "The terminal's screen");
           assert.equal(parts.touchKeysShown, shown, `touch keys at ${viewport.width} px`);
           const inTree = await page.$$('::-p-aria([name="Ctrl-C"][role="button"])');
           assert.equal(inTree.length, shown ? 1 : 0, `Ctrl-C in the tree at ${viewport.width} px`);
         } finally {
           await page.close();
         }
       }
     });
