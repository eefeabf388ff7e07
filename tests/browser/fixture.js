'use strict';
// What every browser test shares, whatever the browser: the folders it works
// with, and waits on a page that may still be opening.
// A wait polls from here, not from inside the page. A check that throws (its
// element not there yet, the page between two documents) counts as not yet.
// A page in the background, which draws no frames, is polled all the same.
// Every wait ends: at its limit it fails with what it waited for and what it
// saw last.
// Environment: ORVENDA_SITE (default build-web/site), ORVENDA_LINUX_BIN (the
// folder of the Linux tarnel and lirrow; default build/bin, else
// build-programs/bin), ORVENDA_ARTIFACTS (default build-web/browser-artifacts),
// ORVENDA_WAIT_FACTOR (default 1: every wait's limit times this, for a
// machine slower than the limits allow for).
const {before, after} = require('node:test');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');

// The site's folder. Read before it is built, it fails with what to build.
const siteFolder = path.resolve(root, process.env.ORVENDA_SITE || 'build-web/site');
function siteDir() {
  if (!fs.existsSync(path.join(siteFolder, 'index.html'))) {
    throw new Error(`no site in ${siteFolder}: run cmake --workflow --preset web first`);
  }
  return siteFolder;
}

// The page's source as it is written, for the tests that read it without a
// browser.
function pageSource() {
  return fs.readFileSync(path.join(root, 'web/index.html'), 'utf8');
}

// The Linux build's folder, the programs the page's screens are compared
// with. Read when there is none, it fails with what to build: a benchmark
// that needs only the page can do without it.
const linuxFolder = process.env.ORVENDA_LINUX_BIN
    ? path.resolve(root, process.env.ORVENDA_LINUX_BIN)
    : ['build/bin', 'build-programs/bin']
        .map((folder) => path.join(root, folder))
        .find((folder) =>
            ['tarnel', 'lirrow'].every((name) => fs.existsSync(path.join(folder, name))));
function linuxBin() {
  if (!linuxFolder) throw new Error('no Linux build: run cmake --workflow --preset build first');
  return linuxFolder;
}

const artifacts =
    path.resolve(root, process.env.ORVENDA_ARTIFACTS || 'build-web/browser-artifacts');

const waitFactor = Number(process.env.ORVENDA_WAIT_FACTOR) > 0
    ? Number(process.env.ORVENDA_WAIT_FACTOR)
    : 1;

// A wait's limit: its usual time, times ORVENDA_WAIT_FACTOR.
function waitLimit(timeoutMs) {
  return timeoutMs * waitFactor;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The promise's value, or a failure once ms have passed without one. A page
// that hangs in the middle of a navigation never answers an evaluate.
function within(promise, ms, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  promise.catch(() => {}); // answered after the limit: nobody is left to hear it
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function seconds(ms) {
  return `${Number((ms / 1000).toFixed(1))} s`;
}

// Calls check() until it gives a truthy value, which it returns. A check that
// throws counts as not yet. At the limit, fails with failing (a text, or a
// function that gives one then), the check's last error, if it failed, and
// describe()'s account of what there is, when given.
async function pollUntil(check, {failing, timeoutMs = 30000, pollMs = 50, describe = null}) {
  const limit = waitLimit(timeoutMs);
  const deadline = Date.now() + limit;
  let lastError = null;
  for (;;) {
    try {
      // A check may take what is left, and at least a few seconds: one that
      // began just before the limit is not cut short.
      const left = Math.max(deadline - Date.now(), waitLimit(5000));
      const value = await within(Promise.resolve().then(check), left, 'the check');
      if (value) return value;
      lastError = null;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= deadline) {
      const heading = typeof failing === 'function' ? failing() : failing;
      const why = lastError ? ` (the last check failed: ${lastError.message})` : '';
      let seen = '';
      if (describe) {
        try {
          seen = `\n${await within(Promise.resolve().then(describe), 5000, 'describe')}`;
        } catch (error) {
          seen = `\n(what there is could not be read: ${error.message})`;
        }
      }
      throw new Error(`${heading}, after ${seconds(limit)}${why}${seen}`);
    }
    await pause(pollMs);
  }
}

// Evaluates predicate(arg) in the page until it gives a truthy value, which
// it returns (predicate may be async). A predicate that throws, as one that
// reads an element the page has not made yet, counts as not yet.
function waitUntil(page, predicate, {arg, what = 'the page', timeoutMs = 30000, pollMs = 50,
                                     describe = null} = {}) {
  return pollUntil(() => page.evaluate(predicate, arg),
                   {failing: `${what}: not yet`, timeoutMs, pollMs, describe});
}

// The terminal's rows as drawn, trailing blanks trimmed; none while the
// terminal is not open yet.
function screenOf(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('.xterm-rows > div'),
               (row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
}

// The screen, for a failure's message.
async function screenAsText(page) {
  const screen = await screenOf(page);
  return screen.length === 0 ? 'no terminal rows yet' : `the screen:\n${screen.join('\n')}`;
}

// Waits until the terminal's rows hold wanted (no-break spaces read as spaces).
function waitForText(page, wanted, {timeoutMs = 30000, pollMs = 50} = {}) {
  return waitUntil(
      page,
      (expected) => (document.querySelector('.xterm-rows')?.textContent ?? '')
                        .replace(/\u00a0/g, ' ')
                        .includes(expected),
      {arg: wanted, what: `the terminal showing "${wanted}"`, timeoutMs, pollMs,
       describe: () => screenAsText(page)});
}

// The last line of each program's first screen.
const firstScreenEnds = {tarnel: 'X - Wyjdz z programu', lirrow: 'lista jest pusta'};

// The program a page runs: its address's, tarnel for any other.
function programOf(page) {
  const program = new URL(page.url()).searchParams.get('program');
  return Object.hasOwn(firstScreenEnds, program) ? program : 'tarnel';
}

// Waits until the page's program shows its first screen whole (tarnel's menu
// to its last line).
function waitForMenu(page, {timeoutMs = 30000} = {}) {
  return waitForText(page, firstScreenEnds[programOf(page)], {timeoutMs});
}

function sideBySide(page, expected) {
  const lines = [];
  for (let row = 0; row < Math.max(page.length, expected.length); ++row) {
    const mark = page[row] === expected[row] ? ' ' : '!';
    lines.push(`${mark} ${String(row + 1).padStart(2)} page  |${page[row] ?? ''}|`);
    if (mark === '!') lines.push(`       linux |${expected[row] ?? ''}|`);
  }
  return lines.join('\n');
}

// Waits until the page shows the expected screen; fails with both screens
// when it has not after the timeout. `current`, when given, reads the
// expected screen again (the Linux terminal's): on a loaded machine its
// output may have paused for longer than it took to call it settled.
async function expectScreen(page, expected, what, {timeoutMs = 30000, current = null} = {}) {
  const same = (one, other) => one.join('\n') === other.join('\n');
  let screen = [];
  let shown = expected; // the Linux terminal's screen, as last read
  await pollUntil(async () => {
    screen = await screenOf(page);
    if (same(screen, expected)) return true;
    if (!current) return false;
    shown = current();
    return same(screen, shown);
  }, {
    failing: `${what}: the page's screen is not the Linux terminal's`,
    timeoutMs,
    describe: () => sideBySide(screen, shown),
  });
}

// The page's status line; null while it is not there.
function statusOf(page) {
  return page.evaluate(() => document.querySelector('#status')?.textContent ?? null);
}

async function expectStatus(page, expected, what, {timeoutMs = 30000} = {}) {
  let status = null;
  await pollUntil(async () => (status = await statusOf(page)) === expected, {
    failing: () => `${what}: the page says "${status}", not "${expected}"`,
    timeoutMs,
  });
}

// The file once the browser has saved it whole.
async function downloaded(folder, name, {timeoutMs = 60000} = {}) {
  const file = path.join(folder, name);
  await pollUntil(() => fs.existsSync(file), {failing: `${name} was not downloaded`, timeoutMs});
  return fs.readFileSync(file);
}

// The browser a test file's tests share: launch() gives it before the
// first test, and it is closed after the last. Returns a function that
// gives it to the tests.
function sharedBrowser(launch) {
  let browser = null;
  before(async () => {
    browser = await launch();
  });
  after(async () => {
    if (browser) await browser.close();
  });
  return () => browser;
}

// use(page) on the page that open() gives, which is closed after it,
// whatever use does; use's value.
async function withPage(open, use) {
  const page = await open();
  try {
    return await use(page);
  } finally {
    await page.close();
  }
}

module.exports = {
  artifacts,
  downloaded,
  expectScreen,
  expectStatus,
  get linuxBin() {
    return linuxBin();
  },
  pageSource,
  pollUntil,
  root,
  screenOf,
  sharedBrowser,
  get siteDir() {
    return siteDir();
  },
  statusOf,
  waitForMenu,
  waitForText,
  waitLimit,
  waitUntil,
  withPage,
  within,
};
