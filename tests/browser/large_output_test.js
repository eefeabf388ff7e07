'use strict';
// Output larger than xterm.js holds (it drops writes once about 50 MB wait
// to be parsed): a listing of 100 vectors of 100,000 elements drawn to its
// end beside the Linux build at a terminal, with keys typed during it; Ctrl-C
// during it; a session file of more than 50 MB whose download is the Linux
// build's output; and what the page says when it cannot keep or show an
// output. The sessions are made here, not kept as files.
//   node --test tests/browser/large_output_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {expectStatus, waitForMenu, waitForText, waitLimit, waitUntil} = require('./fixture');
const {quote} = require('./linux_terminal');
const {openPage, send} = require('./chromium');
const {allowDownloads, downloadOf, launchBrowser} = require('./engines');
const {
  ctrl, downloaded, expectOnlyLocalRequests, key, linuxBin, openPageSetUp, playAgainstLinux,
  playFile, text,
} = require('./against_linux');

const tarnel = path.join(linuxBin, 'tarnel');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-large-'));

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

// A flood takes a while on both sides, and a loaded machine may pause it.
const flood = {timeoutMs: 180000, quietMs: 2000};

// The random command making `count` vectors of 100,000 elements each (equal
// lengths: no randomness), which it then lists.
const randomVectors = (count) =>
    [text('l'), text(String(count)), key('Enter'), text('100000'), key('Enter'),
     text('100000'), key('Enter')];

const rowsText = (page) =>
    page.$eval('.xterm-rows', (rows) => rows.textContent.replace(/\u00a0/g, ' '));

// Resolves while the page draws the listing of 100 vectors: elements shown,
// not yet the last one.
function listingUnderway(page) {
  return waitUntil(page, () => {
    const shown =
        (document.querySelector('.xterm-rows')?.textContent ?? '').replace(/\u00a0/g, ' ');
    return shown.includes('] [') && !shown.includes('[100999]');
  }, {what: 'the listing drawn, not to its end yet', timeoutMs: 120000, pollMs: 20});
}

// Keeps, in the page, the most text the terminal has held unparsed at once
// (window.mostPending), from the write callbacks.
function watchTerminalQueue(page) {
  return page.evaluate(() => {
    const terminal = window.orvendaTerminal;
    const write = terminal.write.bind(terminal);
    let pending = 0;
    window.mostPending = 0;
    terminal.write = (data, callback) => {
      write(data, () => {
        pending -= data.length;
        if (callback) callback();
      });
      pending += data.length;
      window.mostPending = Math.max(window.mostPending, pending);
    };
  });
}

// Flow control keeps the terminal's queue at the high watermark (512 KiB)
// and a piece of output, or a tail of a session's output drawn at once
// (up to 4 MiB); xterm.js itself drops writes past 50 MB.
async function expectTerminalQueueBounded(page) {
  const most = await page.evaluate(() => window.mostPending);
  assert.ok(most > 0 && most <= 5 * 1024 * 1024,
            `the terminal held up to ${most} characters unparsed`);
}

async function expectExitAsOnLinux(page, linux) {
  const status = await linux.exitStatus();
  assert.equal(status, 0);
  await expectStatus(page, `tarnel ended with exit status ${status}.`, 'the exit status');
}

test('a listing of 79 MB is drawn to its end, keys typed during it wait their turn, ' +
         'and the program goes on with its table', async () => {
  await playAgainstLinux(browser, {
    onOpen: watchTerminalQueue,
    steps: [
      {what: 'the menu'},
      {
        what: 'the listing, then the pause answered and a vector added (listed again) ' +
              'by keys typed while the first listing is drawn',
        keys: randomVectors(100),
        whileRunning: async (page, linux) => {
          await listingUnderway(page);
          for (const action of [text('x'), text('1'), text('3'), key('Enter')]) {
            linux.send(action);
            await send(page, action);
          }
        },
        ...flood,
      },
      {
        what: 'back to the menu',
        keys: [text('x')],
        // The screen reader mode, set aside during the flood, is back with
        // the menu's rows, its own live region silenced beside the page's.
        onScreen: (page) => waitUntil(page, () => {
          const tree = document.querySelector('#terminal .xterm-accessibility-tree');
          const live = [...document.querySelectorAll('[aria-live]')].map(
              (region) => `${region.id || region.className} ${region.getAttribute('aria-live')}`);
          return tree?.textContent.includes('X - Wyjdz z programu') &&
                 live.join() === 'live-region off,output-lines polite';
        }, {what: "the screen reader mode back with the menu's rows", timeoutMs: 10000}),
      },
      {
        what: 'the exit key',
        keys: [text('X')],
        onScreen: async (page, linux) => {
          await expectExitAsOnLinux(page, linux);
          await expectTerminalQueueBounded(page);
        },
      },
    ],
  });
});

// Keeps, in the page, the characters the terminal holds unparsed
// (window.unparsed), when it had parsed the flood's first characters
// (window.floodStart) and when a further `chars` of it (window.yardstickEnd):
// the time this machine, as loaded as it is now, takes to draw that much.
function watchFloodDrawing(page, chars) {
  return page.evaluate((yardstick) => {
    const terminal = window.orvendaTerminal;
    const write = terminal.write.bind(terminal);
    const startChars = 64 * 1024; // more than the menu and the prompts before
    let parsed = 0;
    window.unparsed = 0;
    terminal.write = (data, callback) => {
      write(data, () => {
        parsed += data.length;
        window.unparsed -= data.length;
        if (parsed >= startChars) window.floodStart ??= performance.now();
        if (parsed >= startChars + yardstick) window.yardstickEnd ??= performance.now();
        if (callback) callback();
      });
      window.unparsed += data.length;
    };
  }, chars);
}

test('Ctrl-C during a flood of output ends the program at once with status 130', async () => {
  const page = await openPage(browser);
  try {
    await waitForMenu(page);
    // The time from the key's event to the status line that reports the end,
    // and what the terminal still had to draw then.
    await page.evaluate(() => {
      const status = document.getElementById('status');
      window.ended = null;
      new MutationObserver(() => {
        if (status.textContent.includes('Ctrl-C') && window.ended === null) {
          window.ended = performance.now();
          window.unparsedAtEnd = window.unparsed;
        }
      }).observe(status, {childList: true, characterData: true, subtree: true});
      document.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.key === 'c') window.pressed ??= performance.now();
      }, {capture: true});
    });
    // 2 MB of the listing's 79: Ctrl-C then comes with nearly all of it to
    // draw, which a Ctrl-C that waited for the listing's end would take many
    // times as long as these 2 MB took.
    await watchFloodDrawing(page, 2e6);
    for (const action of randomVectors(100)) await send(page, action);
    await waitUntil(page, () => window.yardstickEnd !== undefined,
                    {what: '2 MB of the listing drawn', timeoutMs: flood.timeoutMs});
    await send(page, ctrl('c'));
    await expectStatus(page, 'tarnel was ended by Ctrl-C (exit status 130).', 'Ctrl-C');
    const {pressed, ended, floodStart, yardstickEnd, unparsedAtEnd} = await page.evaluate(
        () => ({pressed, ended, floodStart, yardstickEnd, unparsedAtEnd}));
    // Half a second is the aim (bench/web-page-bench.js measures it); here
    // the limit is what this machine, as loaded as it is, took to draw the
    // first 2 MB of the listing just before.
    const yardstick = yardstickEnd - floodStart;
    assert.ok(ended - pressed < yardstick,
              `Ctrl-C took ${(ended - pressed).toFixed(0)} ms, longer than the page took to ` +
                  `draw 2 MB of the listing before it (${yardstick.toFixed(0)} ms)`);
    // The program, held while the terminal is behind (more than 128 K
    // characters unparsed), ended without waiting for it to catch up.
    assert.ok(unparsedAtEnd > 128 * 1024,
              `the program ended with ${unparsedAtEnd} characters left to draw: ` +
                  'Ctrl-C waited for the terminal');
    // The program wrote nothing more: the listing's end never comes.
    await waitUntil(page, () => !document.querySelector('#run-again').hidden,
                    {what: 'the run-again button shown'});
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.ok(!(await rowsText(page)).includes('[100999]'), 'the listing went on after Ctrl-C');
    expectOnlyLocalRequests(page);
  } finally {
    await page.close();
  }
});

test('Ctrl-C ends a program that waits for a terminal that has stopped drawing', async () => {
  const page = await openPage(browser);
  try {
    await waitForMenu(page);
    // The terminal takes text and never reports it parsed, as one that has
    // stopped: the program's write waits for good.
    await page.evaluate(() => {
      const terminal = window.orvendaTerminal;
      const write = terminal.write.bind(terminal);
      terminal.write = (data) => write(data);
    });
    for (const action of randomVectors(10)) await send(page, action);
    await waitForText(page, '] [', {timeoutMs: 120000});
    await send(page, ctrl('c'));
    await expectStatus(page, 'tarnel was ended by Ctrl-C (exit status 130).', 'Ctrl-C');
    expectOnlyLocalRequests(page);
  } finally {
    await page.close();
  }
});

// A session of 59 MB of output: 25 random vectors of 100,000 elements, listed
// when made, after a vector is added and by w.
function largeSession() {
  const file = path.join(scratch, 'large.keys');
  fs.writeFileSync(file, 'l25\n100000\n100000\n 13\n w q');
  return file;
}

function linuxOutput(session) {
  return execFileSync(tarnel, {
    input: fs.readFileSync(session),
    maxBuffer: 1 << 30,
    timeout: waitLimit(flood.timeoutMs),
  });
}

// Plays session on the page, as tarnel < session > file then cat file at the
// Linux terminal, and compares the last screens and the download.
async function playSessionAgainstLinux(session) {
  const name = path.basename(session);
  const expected = linuxOutput(session);
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const linuxFile = path.join(downloads, 'linux.out');
  await playAgainstLinux(browser, {
    linuxCommand: `${quote(tarnel)} < ${quote(session)} > ${quote(linuxFile)}; ` +
                  `status=$?; cat ${quote(linuxFile)}; (exit $status)`,
    onOpen: watchTerminalQueue,
    steps: [{
      what: 'the session played: its last screens',
      keys: [playFile(session)],
      ...flood,
      onScreen: async (page, linux) => {
        const status = await linux.exitStatus();
        await expectStatus(page, `tarnel played ${name} and ended with exit status ${status}.`,
                           'the session', flood);
        const outName = `tarnel-${name.replace(/\.keys$/, '')}.out`;
        assert.equal(await page.$eval('#download', (link) => link.textContent),
                     `Download the output (${outName}, ${expected.length} bytes)`);
        const folder = await allowDownloads(browser, page, downloads);
        const bytes = await downloadOf(page, '#download', folder, outName,
                                       (where, file) => downloaded(where, file, flood));
        assert.ok(bytes.equals(expected), `${outName} (${bytes.length} bytes) differs from ` +
                                              `the Linux output (${expected.length} bytes)`);
        await expectTerminalQueueBounded(page);
      },
    }],
  });
}

test('a session file of more than 50 MB of output: its download is the Linux output and ' +
         'the terminal ends on its last screen', async () => {
  const session = largeSession();
  assert.ok(linuxOutput(session).length > 50e6, 'the session writes less than 50 MB');
  await playSessionAgainstLinux(session);
});

test('a tab that cannot hold the output says so and offers no download', async () => {
  // 12 vectors: about 10 MB, more than the 4 MB this tab's Blobs may hold.
  const session = path.join(scratch, 'twelve.keys');
  fs.writeFileSync(session, 'l12\n100000\n100000\n q');
  const size = linuxOutput(session).length;
  const page = await openPageSetUp(browser, '', () => {
    const BrowserBlob = window.Blob;
    window.Blob = function Blob(parts, options) {
      const blob = new BrowserBlob(parts, options);
      if (blob.size > 4 * 1024 * 1024) throw new RangeError('Array buffer allocation failed');
      return blob;
    };
  });
  try {
    await waitForMenu(page);
    await send(page, playFile(session));
    await expectStatus(page,
                       'tarnel played twelve.keys and ended with exit status 0. Its output, ' +
                           `${size} bytes, is more than this tab can hold: there is nothing ` +
                           'to download.',
                       'the session', flood);
    assert.equal(await page.$eval('#download', (link) => link.hidden), true);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('a write the terminal refuses ends the program with the error line', async () => {
  const page = await openPage(browser);
  try {
    await waitForMenu(page);
    // As xterm.js refuses a write past its limit.
    await page.evaluate(() => {
      window.orvendaTerminal.write = () => {
        throw new Error('write data discarded, use flow control to avoid losing data');
      };
    });
    await send(page, text('w'));
    await expectStatus(page,
                       'tarnel ended with exit status 1. ' +
                           'tarnel: cannot write to standard output: I/O error',
                       'the refused write');
    // The program's own words, in English whatever the page's language.
    assert.deepEqual(await page.$$eval('#status [lang]', (parts) =>
      parts.map((part) => [part.lang, part.textContent])),
                     [['en', 'tarnel: cannot write to standard output: I/O error']]);
    expectOnlyLocalRequests(page);
  } finally {
    await page.close();
  }
});
