'use strict';
// The page in a real browser against the Linux build at a terminal: the same
// keys go to both, and after every step the page's whole 80x25 screen must be
// the screen the Linux build shows; exit statuses, Ctrl-C, session files and
// their downloaded output are checked against it too.
//   node --test tests/browser/page_test.js
// Environment: as fixture.js describes, and CHROMIUM (default
// /usr/bin/chromium).
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {
  artifacts, downloaded, expectScreen, expectStatus, linuxBin, root, screenOf, waitForText,
  waitLimit,
} = require('./fixture');
const {quote} = require('./linux_terminal');
const {
  ctrl, dropFile, key, paste, playAgainstLinux: playAgainstLinuxIn, playFile, text,
} = require('./against_linux');
const {send} = require('./chromium');
const {allowDownloads, downloadOf, engine, launchBrowser} = require('./engines');

let browser;
before(async () => {
  fs.mkdirSync(artifacts, {recursive: true});
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// Gives the page and the Linux terminal the same keys, step by step, and
// compares their screens after each (against_linux.js).
const playAgainstLinux = (options) => playAgainstLinuxIn(browser, options);

async function expectExitAsOnLinux(page, linux, interruptedByCtrlC) {
  const status = await linux.exitStatus();
  await expectStatus(page, interruptedByCtrlC
                               ? `tarnel was ended by Ctrl-C (exit status ${status}).`
                               : `tarnel ended with exit status ${status}.`,
                     'the exit status');
  assert.equal(status, interruptedByCtrlC ? 130 : 0);
}

test('the menu, vectors added, listed and summed with the Polish letters shown right', async () => {
  await playAgainstLinux({
    steps: [
      {
        what: 'the menu',
        onScreen: (page) =>
          page.screenshot({
            path: path.join(artifacts, engine === 'chromium' ? 'menu.png' : `menu-${engine}.png`),
            fullPage: true,
          }),
      },
      {what: 'add', keys: [text('1')]},
      {what: 'length 3', keys: [text('3'), key('Enter')]},
      {what: 'back to the menu', keys: [text('x')]},
      {what: 'a second vector', keys: [text('1'), text('5'), key('Enter')]},
      {what: 'list', keys: [text('x'), text('w')]},
      {what: 'sum: heading with o acute, prompt with l stroke', keys: [text('x'), text('a')]},
      {what: 'the two addends', keys: [text('1'), key('Enter'), text('2'), key('Enter')]},
      {what: 'into a new vector', keys: [text('t')]},
      {what: 'back to the menu', keys: [text('x')]},
      {what: 'the table', keys: [text('w')]},
    ],
  });
});

test('Backspace after l with stroke at a number prompt takes back that one letter', async () => {
  await playAgainstLinux({
    steps: [
      {what: 'add', keys: [text('1')]},
      {what: 'a digit and l with stroke', keys: [text('1\u0142')]},
      {what: 'Backspace', keys: [key('Backspace')]},
      {what: 'length 13', keys: [text('3'), key('Enter')]},
      {
        what: 'o acute and l with stroke are refused as a number',
        keys: [text('x1\u00f3\u0142'), key('Enter')],
      },
      {what: 'back to the menu', keys: [text('x')]},
    ],
  });
});

test('an arrow key is one unassigned key', async () => {
  await playAgainstLinux({
    steps: [
      {what: 'arrow up at the menu', keys: [key('ArrowUp')]},
      {what: 'the next key', keys: [text('x')]},
      {what: 'list', keys: [text('w')]},
      {what: 'arrow up as the key the listing waits for', keys: [key('ArrowUp')]},
    ],
  });
});

test('Esc exits with status 0, and a new run starts on the menu', async () => {
  let menu;
  await playAgainstLinux({
    steps: [
      {what: 'the menu', onScreen: async (page) => (menu = await screenOf(page))},
      {what: 'Esc', keys: [key('Escape')],
       onScreen: (page, linux) => expectExitAsOnLinux(page, linux, false)},
      {what: 'run again', onScreen: async (page) => {
         await page.click('#run-again');
         await expectScreen(page, menu, 'the new run');
         await expectStatus(page, 'tarnel is running.', 'the new run');
         await send(page, text('1'));
         await send(page, text('7'));
         await send(page, key('Enter'));
         await waitForText(page, '[10] [11] [12] [13] [14] [15] [16]');
       }},
    ],
  });
});

test('Ctrl-C ends the program, and the page says so', async () => {
  await playAgainstLinux({
    steps: [
      {what: 'add', keys: [text('1'), text('4')]},
      {what: 'Ctrl-C at the number prompt', keys: [ctrl('c')], changes: false,
       onScreen: (page, linux) => expectExitAsOnLinux(page, linux, true)},
    ],
  });
});

test('a 100 KB paste at a number prompt', async () => {
  // Leading zeros to 100 KB, then 3 and Enter: the vector's length.
  const pasted = `${'0'.repeat(100 * 1024 - 2)}3\n`;
  await playAgainstLinux({
    steps: [
      {what: 'add', keys: [text('1')]},
      {what: 'the paste', keys: [paste(pasted)]},
      {what: 'back to the menu', keys: [text('x')]},
      {what: 'the table', keys: [text('w')]},
    ],
  });
});

test("lirrow's three keys", async () => {
  await playAgainstLinux({
    program: 'lirrow',
    steps: [
      {what: 'the start'},
      {what: 'the first key', keys: [text('a')]},
      {what: 'the second key', keys: [key('Enter')]},
      {what: 'the third key, which ends it', keys: [text(' ')], changes: false,
       onScreen: (page, linux) =>
           linux.exitStatus().then((status) =>
               expectStatus(page, `lirrow ended with exit status ${status}.`, 'the exit status'))},
    ],
  });
});

// Session files: the examples, and one with CR LF line ends as a Windows
// editor saves it.
const sessionsDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-sessions-'));
after(() => fs.rmSync(sessionsDir, {recursive: true, force: true}));
const sessions = fs.readdirSync(path.join(root, 'examples'))
                     .filter((name) => name.endsWith('.keys'))
                     .sort()
                     .map((name) => path.join(root, 'examples', name));
{
  const crlf = path.join(sessionsDir, 'demo-crlf.keys');
  fs.writeFileSync(crlf, fs.readFileSync(path.join(root, 'examples/demo.keys'), 'latin1')
                             .replace(/\n/g, '\r\n'), 'latin1');
  sessions.push(crlf);
}

// Plays a session file on the page and compares the screen, the exit status
// and the downloaded output with the Linux build's for the same file.
// onOpen, when given, acts on the page's interactive run before the session.
async function playSessionAgainstLinux(session, how, onOpen) {
  const name = path.basename(session);
  const tarnel = path.join(linuxBin, 'tarnel');
  const linuxOutput =
      execFileSync(tarnel, {input: fs.readFileSync(session), timeout: waitLimit(60000)});
  const downloads = fs.mkdtempSync(path.join(sessionsDir, 'downloads-'));
  const outName = `tarnel-${name.replace(/\.keys$/, '')}.out`;
  // Output to a file, as the download is (plain text, no clear codes), then
  // shown at the terminal; the status is tarnel's.
  const linuxFile = path.join(downloads, 'linux.out');
  const linuxCommand = `${quote(tarnel)} < ${quote(session)} > ${quote(linuxFile)}; ` +
                       `status=$?; cat ${quote(linuxFile)}; (exit $status)`;
  await playAgainstLinux({
    linuxCommand,
    onOpen,
    steps: [{
      what: 'the session played',
      keys: [how === 'dropped' ? dropFile(session) : playFile(session)],
      onScreen: async (page, linux) => {
        const status = await linux.exitStatus();
        await expectStatus(page, `tarnel played ${name} and ended with exit status ${status}.`,
                           'the session');
        const folder = await allowDownloads(browser, page, downloads);
        const bytes = await downloadOf(
            page, '#download', folder, outName,
            (where, file) => downloaded(where, file, {timeoutMs: 30000}));
        assert.ok(bytes.equals(linuxOutput),
                  `${outName} (${bytes.length} bytes) differs from the Linux output ` +
                      `(${linuxOutput.length} bytes)`);
      },
    }],
  });
}

for (const session of sessions) {
  const name = path.basename(session);
  const how = name.includes('crlf') ? 'dropped' : 'chosen';
  test(`session file ${name} ${how}: screen and download as tarnel < ${name} on Linux`,
       () => playSessionAgainstLinux(session, how));
}

// A session shorter than one screen, played while the interactive run shows
// a listing: the terminal is reset first, so the screen holds the session's
// output alone, from its top row, as a fresh terminal shows it on Linux.
test('a session file shorter than a screen, played after an interactive run, ' +
         'on a screen of its own', async () => {
  const session = path.join(sessionsDir, 'exit.keys');
  fs.writeFileSync(session, 'q');
  await playSessionAgainstLinux(session, 'chosen', async (page) => {
    await waitForText(page, 'X - Wyjdz z programu');
    for (const action of [text('1'), text('1'), text('3'), key('Enter')]) await send(page, action);
    await waitForText(page, '[10] [11] [12]');
  });
});
