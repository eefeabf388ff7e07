'use strict';
// The page in headless chromium, each figure beside its floor measured in the
// same run, rounds interleaved (page, floor, page, floor, ...):
// - load: opening index.html to tarnel's menu drawn, beside a page of
//   xterm.js alone that draws the same menu bytes (no program to start);
// - listing: the key w to the listing of a 100,000-element table drawn,
//   beside the same bytes written straight into xterm.js;
// - paste: a 1 MB paste at a number prompt to the vector it asks for drawn,
//   beside the same echo and answer written straight into xterm.js;
// - flood: the random command's listing of 100 vectors of 100,000 elements
//   (79 MB), from the key that starts it to its last element drawn, beside
//   the same bytes written into xterm.js in 64 KiB pieces with the page's
//   flow control (terminal-flow.js) and no program;
// - session: a session file of 56 MB of output played to its download
//   offered, beside node running tarnel.js on the same file into a file;
// - ctrl-c: Ctrl-C during the flood to the page's report of the end (no
//   floor: the aim is half a second).
// Times are taken inside the page (performance.now), from the key's or the
// paste's event, or the navigation's start, to the mutation of the terminal's
// rows that shows the awaited text.
//   node bench/web-page-bench.js [--rounds N] [--only load listing paste flood session ctrl-c]
// Needs build-web/site (cmake --workflow --preset web), web/node_modules
// (npm ci in web/) and the Linux tarnel (build/bin or build-programs/bin) for
// the floors' bytes.
const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const root = path.resolve(__dirname, '..');
const {launchChromium, openPage, siteDir} = require(path.join(root, 'tests/browser/chromium'));

const args = process.argv.slice(2);
const rounds = args.includes('--rounds') ? Number(args[args.indexOf('--rounds') + 1]) : 5;
const only = args.includes('--only') ? args.slice(args.indexOf('--only') + 1) : null;
const linuxTarnel = ['build/bin/tarnel', 'build-programs/bin/tarnel']
                        .map((file) => path.join(root, file))
                        .find((file) => fs.existsSync(file));
if (!linuxTarnel) throw new Error('no Linux tarnel: cmake --workflow --preset build');

const clear = Buffer.from('\x1b[H\x1b[2J', 'latin1');
const scriptOutput = (keys) =>
    execFileSync(linuxTarnel, {input: Buffer.from(keys, 'latin1'), maxBuffer: 1 << 30});

// What the program writes for a command, from its heading to the next menu.
function commandOutput(keys, heading) {
  const output = scriptOutput(keys);
  const start = output.lastIndexOf(heading);
  const end = output.indexOf('Orvenda v.', start);
  return Buffer.concat([clear, output.subarray(start, end)]);
}

const endOfInput = scriptOutput(''); // the menu, then EXIT at the end of input
const menuBytes = Buffer.concat([clear, endOfInput.subarray(0, endOfInput.indexOf('EXIT'))]);
const tableKeys = '11\nxr1\n100000\nx'; // vector 1 lengthened to 100,000 elements
const listingBytes = commandOutput(`${tableKeys}w`, '[w] Wyswietl');
const pasteText = `${'0'.repeat(1024 * 1024 - 2)}3\n`;
// What the terminal shows of it: the prompt, the echo, the vector.
const pasteEcho = Buffer.from(
    `\x1b[H\x1b[2J[1] Dodaj Wektor\n\nPodaj dlugosc wektora : ${pasteText}` +
        '\nwektor 1: [10] [11] [12]\n',
    'latin1');

// The floor: xterm.js with the page's own options and styles, no program.
const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-floor-'));
for (const file of ['xterm.js', 'xterm.css', 'page.css']) {
  fs.copyFileSync(path.join(siteDir, file), path.join(floorDir, file));
}
fs.writeFileSync(path.join(floorDir, 'menu.js'),
                 `var floorMenu = ${JSON.stringify(menuBytes.toString('latin1'))};`);
fs.writeFileSync(path.join(floorDir, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,">
<link rel="stylesheet" href="xterm.css"><link rel="stylesheet" href="page.css"></head>
<body><main><div id="terminal"></div></main>
<script src="xterm.js"></script><script src="menu.js"></script>
<script src="terminal-flow.js"></script>
<script>
  const terminal = new Terminal({cols: 80, rows: 25, convertEol: true});
  terminal.open(document.getElementById('terminal'));
  terminal.focus();
  window.orvendaTerminal = terminal;
  // The menu's bytes through the page's own decoder, as the page shows them.
  const decoder = new TextDecoder('windows-1250');
  if (location.search === '?menu') {
    terminal.write(decoder.decode(Uint8Array.from(floorMenu, (c) => c.charCodeAt(0))));
  }
</script></body></html>`);
fs.copyFileSync(path.join(siteDir, 'terminal-flow.js'), path.join(floorDir, 'terminal-flow.js'));
const floorUrl = (query) => pathToFileURL(path.join(floorDir, 'index.html')).href + query;

// Resolves with performance.now() at the first mutation of the rows after
// which the whole screen's text includes `text`.
function drawn(page, text) {
  return page.waitForFunction(
      (wanted) => document.querySelector('.xterm-rows')?.textContent.replace(/\u00a0/g, ' ')
                      .includes(wanted) && performance.now(),
      {polling: 'mutation', timeout: 120000}, text);
}

async function pageLoad(browser) {
  const page = await openPage(browser);
  const done = await (await drawn(page, 'X - Wyjdz z programu')).jsonValue();
  await page.close();
  return done;
}

async function floorLoad(browser) {
  const page = await browser.newPage();
  await page.goto(floorUrl('?menu'), {waitUntil: 'load'});
  const done = await (await drawn(page, 'X - Wyjdz z programu')).jsonValue();
  await page.close();
  return done;
}

// The time from the next key event to the text drawn.
async function afterKey(page, press, text) {
  await page.evaluate(() => {
    window.benchStart = null;
    document.addEventListener('keydown', () => (window.benchStart ??= performance.now()),
                              {capture: true});
  });
  const waiting = drawn(page, text);
  await press();
  const done = await (await waiting).jsonValue();
  return done - (await page.evaluate(() => window.benchStart));
}

async function typeAndSettle(page, keys, text) {
  const waiting = drawn(page, text);
  await page.keyboard.type(keys);
  await waiting;
}

let listingPieces = null; // from the last round of the page

async function pageListing(browser) {
  const page = await openPage(browser);
  await drawn(page, 'X - Wyjdz z programu');
  await typeAndSettle(page, '11\r', '[10]');
  await typeAndSettle(page, 'xr', 'Rozmiar ktorego');
  await typeAndSettle(page, '1\r', 'Podaj nowy rozmiar');
  await typeAndSettle(page, '100000\r', '[100009]');
  await typeAndSettle(page, 'x', 'X - Wyjdz z programu');
  // The sizes of the pieces the terminal is given, for the floor to give it
  // the same (one character a byte: the code page has one byte a character).
  await page.evaluate(() => {
    const terminal = window.orvendaTerminal;
    const write = terminal.write.bind(terminal);
    window.benchPieces = [];
    terminal.write = (data, callback) => {
      window.benchPieces.push(data.length);
      return write(data, callback);
    };
  });
  const elapsed = await afterKey(page, () => page.keyboard.press('w'), '[100009]');
  listingPieces = await page.evaluate(() => window.benchPieces);
  await page.close();
  return elapsed;
}

// Writes bytes into the floor page's terminal, in pieces of the given sizes
// or in one; the time to `text` drawn. With warm, the same bytes are drawn
// once before, then the menu over them, as the page has drawn the table once
// (after r) before it is timed.
async function floorWrite(browser, bytes, text, {warm = false, pieces = null} = {}) {
  const page = await browser.newPage();
  await page.goto(floorUrl(''), {waitUntil: 'load'});
  await page.evaluate((latin, menu) => {
    // The bytes as the program's would be, in an array; decoded when written.
    const toBytes = (latinText) => Uint8Array.from(latinText, (c) => c.charCodeAt(0));
    window.floorBytes = toBytes(latin);
    window.floorMenu = toBytes(menu);
    const decoder = new TextDecoder('windows-1250');
    window.floorDecode = (array) => decoder.decode(array);
  }, bytes.toString('latin1'), menuBytes.toString('latin1'));
  if (warm) {
    let waiting = drawn(page, text);
    await page.evaluate(() => window.orvendaTerminal.write(window.floorDecode(window.floorBytes)));
    await waiting;
    waiting = drawn(page, 'X - Wyjdz z programu');
    await page.evaluate(() => window.orvendaTerminal.write(window.floorDecode(window.floorMenu)));
    await waiting;
    // A pause, as the page has between the keys that build the table: the
    // engine finishes compiling xterm.js's hot code meanwhile.
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  const waiting = drawn(page, text);
  const start = await page.evaluate((sizes) => {
    const start = performance.now();
    let offset = 0;
    for (const size of sizes ?? [window.floorBytes.length]) {
      const piece = window.floorBytes.subarray(offset, offset + size);
      window.orvendaTerminal.write(window.floorDecode(piece));
      offset += size;
    }
    if (offset < window.floorBytes.length) {
      window.orvendaTerminal.write(window.floorDecode(window.floorBytes.subarray(offset)));
    }
    return start;
  }, pieces);
  const done = await (await waiting).jsonValue();
  await page.close();
  return done - start;
}

async function pagePaste(browser) {
  const page = await openPage(browser);
  await drawn(page, 'X - Wyjdz z programu');
  await typeAndSettle(page, '1', 'Podaj dlugosc');
  await page.evaluate((text) => (window.benchPaste = text), pasteText);
  const waiting = drawn(page, 'wektor 1: [10] [11] [12]');
  const start = await page.evaluate(() => {
    const start = performance.now();
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', window.benchPaste);
    document.querySelector('.xterm-helper-textarea').dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: clipboard, bubbles: true, cancelable: true}));
    return start;
  });
  const done = await (await waiting).jsonValue();
  await page.close();
  return done - start;
}

// The flood: the random command making 100 vectors of 100,000 elements,
// whose listing (from the last answer's echo on) is what the page draws.
const floodKeys = 'l100\n100000\n100000\n';
const floodBytes = (() => {
  const output = scriptOutput(floodKeys);
  const start = output.lastIndexOf('Maksymalny rozmiar : ') + 'Maksymalny rozmiar : '.length;
  return Buffer.concat([Buffer.from('100000\n', 'latin1'),
                        output.subarray(start, output.indexOf('Orvenda v.', start))]);
})();
const floodEnd = '[100999]';
// The floor reads the bytes as a script of its own (a file:// page may not
// fetch): they are plain ASCII.
fs.writeFileSync(path.join(floorDir, 'flood.js'),
                 `var floodText = ${JSON.stringify(floodBytes.toString('latin1'))};`);

async function typeTheRandomCommand(page) {
  await drawn(page, 'X - Wyjdz z programu');
  await typeAndSettle(page, 'l', 'Ile wektorow');
  await typeAndSettle(page, '100\r', 'Minimalny');
  await typeAndSettle(page, '100000\r', 'Maksymalny');
  await page.type('.xterm-helper-textarea', '100000');
}

async function pageFlood(browser) {
  const page = await openPage(browser);
  await typeTheRandomCommand(page);
  const elapsed = await afterKey(page, () => page.keyboard.press('Enter'), floodEnd);
  await page.close();
  return elapsed;
}

async function floorFlood(browser) {
  const page = await browser.newPage();
  await page.goto(floorUrl(''), {waitUntil: 'load'});
  await page.addScriptTag({path: path.join(floorDir, 'flood.js')});
  await page.evaluate(() => {
    window.floodBytes = Uint8Array.from(window.floodText, (c) => c.charCodeAt(0));
    window.floodText = null;
  });
  const waiting = drawn(page, floodEnd);
  const start = await page.evaluate(() => {
    const start = performance.now();
    const decoder = new TextDecoder('windows-1250');
    const flow = new TerminalFlow(window.orvendaTerminal);
    const piece = 64 * 1024;
    (async () => {
      for (let offset = 0; offset < window.floodBytes.length; offset += piece) {
        const caughtUp = flow.write(decoder.decode(window.floodBytes.subarray(offset, offset + piece)));
        if (caughtUp) await caughtUp;
      }
    })();
    return start;
  });
  const done = await (await waiting).jsonValue();
  await page.close();
  return done - start;
}

// The session: make_session.py's listing-heavy mix, 8,000 commands.
const sessionFile = path.join(floorDir, 'listing-8000.keys');
fs.writeFileSync(sessionFile, execFileSync('python3', [path.join(root, 'bench/make_session.py'),
                                              '--listing', '--commands', '8000']));
const sessionOutputBytes = scriptOutput(fs.readFileSync(sessionFile, 'latin1')).length;

async function pageSession(browser) {
  const page = await openPage(browser);
  await drawn(page, 'X - Wyjdz z programu');
  await page.evaluate(() => {
    window.benchStart = null;
    window.benchOffered = null;
    document.getElementById('session-file').addEventListener(
        'change', () => (window.benchStart ??= performance.now()), {capture: true});
    const link = document.getElementById('download');
    new MutationObserver(() => {
      if (!link.hidden) window.benchOffered ??= performance.now();
    }).observe(link, {attributes: true});
  });
  await (await page.$('#session-file')).uploadFile(sessionFile);
  await page.waitForFunction(() => window.benchOffered !== null, {timeout: 300000});
  const size = await page.$eval('#download', (link) => link.textContent);
  if (!size.includes(`${sessionOutputBytes} bytes`)) throw new Error(`download: ${size}`);
  const elapsed = await page.evaluate(() => window.benchOffered - window.benchStart);
  await page.close();
  return elapsed;
}

function nodeSession() {
  const input = fs.openSync(sessionFile, 'r');
  const outputFile = path.join(floorDir, 'node.out');
  const output = fs.openSync(outputFile, 'w');
  const start = process.hrtime.bigint();
  const result = spawnSync(process.execPath, [path.join(root, 'build-web/bin/tarnel.js')],
                           {stdio: [input, output, 'inherit']});
  const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
  fs.closeSync(input);
  fs.closeSync(output);
  if (result.status !== 0 || fs.statSync(outputFile).size !== sessionOutputBytes) {
    throw new Error('node did not write the session\'s output');
  }
  return elapsed;
}

async function pageCtrlC(browser) {
  const page = await openPage(browser);
  await typeTheRandomCommand(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => {
    const shown = document.querySelector('.xterm-rows').textContent;
    return shown.includes('] [') && !shown.includes('[100999]');
  }, {polling: 'raf', timeout: 120000});
  await page.evaluate(() => {
    const status = document.getElementById('status');
    window.benchEnded = null;
    new MutationObserver(() => {
      if (status.textContent.includes('Ctrl-C')) window.benchEnded ??= performance.now();
    }).observe(status, {childList: true, characterData: true, subtree: true});
    window.benchStart = null;
    document.addEventListener('keydown', (event) => {
      if (event.ctrlKey) window.benchStart ??= performance.now();
    }, {capture: true});
  });
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.benchEnded !== null, {timeout: 60000});
  const elapsed = await page.evaluate(() => window.benchEnded - window.benchStart);
  await page.close();
  return elapsed;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const measures = [
  {name: 'load', what: 'page load to the menu', goal: 1000,
   page: pageLoad, floor: floorLoad, floorWhat: 'xterm.js alone drawing the menu'},
  {name: 'listing', what: 'listing of 100,000 elements', goal: 2000,
   page: pageListing,
   floor: (browser) =>
       floorWrite(browser, listingBytes, '[100009]', {warm: true, pieces: listingPieces}),
   floorWhat: `the same ${listingBytes.length} bytes written into xterm.js in the page's pieces`},
  {name: 'paste', what: '1 MB paste at a number prompt', goal: 3000,
   page: pagePaste, floor: (browser) => floorWrite(browser, pasteEcho, 'wektor 1: [10] [11] [12]'),
   floorWhat: `its echo and answer (${pasteEcho.length} bytes) written into xterm.js`},
  {name: 'flood', what: 'listing of 100 x 100,000 (79 MB)', goalRatio: 1.3,
   page: pageFlood, floor: floorFlood,
   floorWhat: `the same ${floodBytes.length} bytes into xterm.js with flow control`},
  {name: 'session', what: 'session of 56 MB to its download', goalRatio: 3,
   page: pageSession, floor: async () => nodeSession(),
   floorWhat: `node tarnel.js < listing-8000.keys > file (${sessionOutputBytes} bytes)`},
  {name: 'ctrl-c', what: 'Ctrl-C during the flood', goal: 500, page: pageCtrlC, floor: null},
];

(async () => {
  const browser = await launchChromium();
  try {
    console.log(`${rounds} rounds each, page and floor interleaved; milliseconds\n`);
    console.log('measure                          page min  median   floor min  median   ' +
                'median ratio  goal');
    for (const measure of measures) {
      if (only && !only.includes(measure.name)) continue;
      const pageTimes = [];
      const floorTimes = [];
      const floor = measure.floor ?? (async () => NaN);
      await measure.page(browser); // warm-up: the browser's caches and the disk's
      for (let round = 0; round < rounds; ++round) {
        // Alternate which side goes first.
        if (round % 2 === 0) {
          pageTimes.push(await measure.page(browser));
          floorTimes.push(await floor(browser));
        } else {
          floorTimes.push(await floor(browser));
          pageTimes.push(await measure.page(browser));
        }
      }
      const ratios = pageTimes.map((time, index) => time / floorTimes[index]);
      const cell = (value) => (Number.isNaN(value) ? '-' : value.toFixed(0)).padStart(8);
      const ratio = measure.floor ? median(ratios).toFixed(2) : '-';
      const minRatio = measure.floor ? Math.min(...ratios).toFixed(2) : '-';
      const goal = measure.goalRatio ? `ratio < ${measure.goalRatio}` : `< ${measure.goal}`;
      console.log(`${measure.what.padEnd(32)} ${cell(Math.min(...pageTimes))}` +
                  `${cell(median(pageTimes))}    ${cell(Math.min(...floorTimes))}` +
                  `${cell(median(floorTimes))}   ${ratio.padStart(8)} (min ${minRatio})  ${goal}`);
      console.log(`  page: ${pageTimes.map((t) => t.toFixed(0)).join(' ')}` +
                  (measure.floor ? `; floor (${measure.floorWhat}): ` +
                                       floorTimes.map((t) => t.toFixed(0)).join(' ')
                                 : ''));
    }
  } finally {
    await browser.close();
    fs.rmSync(floorDir, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
