'use strict';
// Corners of the page beside the Linux build at a terminal: keys queued
// behind a paste longer than one read of the program, and a program name in
// the address that an object inherits.
//   node --test tests/browser/page_corners_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {expectScreen, screenOf, sharedBrowser, waitForMenu} = require('./fixture');
const {openPage} = require('./chromium');
const {launchBrowser} = require('./engines');
const {expectOnlyLocalRequests, key, playAgainstLinux, text} = require('./against_linux');

const browser = sharedBrowser(launchBrowser);

// A paste, then keys, as two arrivals before the program has read either:
// the program reads 4,096 bytes at a time, so its reads end within the
// paste and then take the rest of it with the first of the keys.
function pasteThenKeys(page, pasted, keys) {
  return page.evaluate((first, second) => {
    const input = document.querySelector('.xterm-helper-textarea');
    for (const piece of [first, second]) {
      const clipboard = new DataTransfer();
      clipboard.setData('text/plain', piece);
      const event =
          new ClipboardEvent('paste', {clipboardData: clipboard, bubbles: true, cancelable: true});
      // Firefox empties a scripted paste's clipboard: the terminal's paste(),
      // which its paste event calls, takes the text there.
      if (event.clipboardData?.getData('text/plain') !== piece) window.orvendaTerminal.paste(piece);
      else input.dispatchEvent(event);
    }
  }, pasted, keys);
}

test('keys queued behind a paste of 10,001 bytes reach the program in order', async () => {
  // At the length prompt: leading zeros, 3 and Enter (10,001 bytes, not a
  // multiple of 4,096); then back to the menu and the table listed.
  const pasted = `${'0'.repeat(9999)}3\n`;
  const keys = 'xw';
  await playAgainstLinux(browser(), {
    steps: [
      {what: 'add', keys: [text('1')]},
      {
        what: 'the paste and the keys behind it',
        changes: true,
        whileRunning: async (page, linux) => {
          linux.send({kind: 'paste', value: pasted});
          linux.send(text(keys));
          await pasteThenKeys(page, pasted, keys);
        },
      },
      {what: 'the listing waits for a key', keys: [key('Enter')]},
    ],
  });
});

test('a program name an object inherits (toString) opens tarnel', async () => {
  // One page at a time: a page in the background may not draw.
  const tarnelPage = await openPage(browser());
  let menu;
  try {
    await waitForMenu(tarnelPage);
    menu = await screenOf(tarnelPage);
  } finally {
    await tarnelPage.close();
  }
  const page = await openPage(browser(), '?program=toString');
  try {
    await expectScreen(page, menu, 'the page for program=toString');
    assert.equal(await page.title(), 'tarnel - Orvenda');
    assert.deepEqual(page.requests.filter((url) => /toString/.test(url.split('?')[0])), []);
    expectOnlyLocalRequests(page);
  } finally {
    await page.close();
  }
});
