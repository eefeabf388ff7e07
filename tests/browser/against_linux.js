'use strict';
// The page and the Linux build at a terminal given the same keys, step by
// step, their whole 80x25 screens compared after each; and what the browser
// tests need around that: the Linux build's folder, the artifacts' folder,
// a download awaited, the page's requests checked.
// Environment: ORVENDA_LINUX_BIN, ORVENDA_ARTIFACTS (see page_test.js).
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const {LinuxTerminal, quote, rows} = require('./linux_terminal');
const {openPage, expectScreen, send, siteUrl} = require('./chromium');

const root = path.resolve(__dirname, '../..');
const linuxBin = process.env.ORVENDA_LINUX_BIN
    ? path.resolve(root, process.env.ORVENDA_LINUX_BIN)
    : ['build/bin', 'build-programs/bin']
        .map((folder) => path.join(root, folder))
        .find((folder) =>
            ['tarnel', 'lirrow'].every((name) => fs.existsSync(path.join(folder, name))));
if (!linuxBin) throw new Error('no Linux build: run cmake --workflow --preset build first');
const artifacts =
    path.resolve(root, process.env.ORVENDA_ARTIFACTS || 'build-web/browser-artifacts');

const text = (value) => ({kind: 'text', value});
const key = (value) => ({kind: 'key', value});
const ctrl = (value) => ({kind: 'ctrl', value});
const paste = (value) => ({kind: 'paste', value});
const playFile = (value) => ({kind: 'session', value});

// Opens the page as openPage does, with setUp run in it before its own
// scripts (page.evaluateOnNewDocument), when given, and from address (a
// server's, ending in a slash) instead of the disk, when given.
async function openPageSetUp(browser, query, setUp, address = null) {
  if (!setUp && !address) return openPage(browser, query);
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 800});
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (setUp) await page.evaluateOnNewDocument(setUp);
  await page.goto(address ? address + query : siteUrl(query), {waitUntil: 'load'});
  return page;
}

// Only the site's own files, read from disk (no server, no network), or
// from address, the server's, when given.
function expectOnlyLocalRequests(page, address = null) {
  const remote = page.requests.filter(
      (url) => !/^(file|data|blob):/.test(url) && !(address && url.startsWith(address)));
  assert.deepEqual(remote, [], 'the page asked the network for something');
  assert.deepEqual(page.errors, [], 'the page raised errors');
}

// Gives the page and the Linux terminal the same keys, step by step, and
// compares their screens after each. A step may act on both after its keys,
// before the screens settle (whileRunning), look at the page after the
// comparison (onScreen), say whether the screen changes (changes; by default
// keys other than a session file, chosen or dropped, do), and give the time its screens take to
// settle (timeoutMs, quietMs: a flood of output takes long, and on a loaded
// machine may pause). setUp prepares the page before it loads
// (page.evaluateOnNewDocument), onOpen once it has loaded; address is the
// site's on a server (by default it opens from disk).
async function playAgainstLinux(
    browser, {program = 'tarnel', steps, linuxCommand, setUp, onOpen, address = null}) {
  const linux = new LinuxTerminal(linuxCommand ?? quote(path.join(linuxBin, program)));
  const page = await openPageSetUp(browser, `?program=${program}`, setUp, address);
  try {
    if (onOpen) await onOpen(page);
    let before = Array(rows).fill('');
    // Keys sent before the Linux program is in key mode would be echoed by
    // its terminal instead: a first step with keys waits for its first screen.
    if (steps[0]?.keys) before = await linux.settledScreen({before});
    for (const [index, step] of steps.entries()) {
      for (const action of step.keys ?? []) {
        linux.send(action);
        await send(page, action);
      }
      if (step.whileRunning) await step.whileRunning(page, linux);
      const keysChange =
          (step.keys ?? []).some((action) => !['session', 'drop'].includes(action.kind));
      const changes =
          index === 0 || step.changes === true || (keysChange && step.changes !== false);
      const timeoutMs = step.timeoutMs ?? 30000;
      const expected = await linux.settledScreen(
          {before: changes ? before : null, timeoutMs, quietMs: step.quietMs ?? 800});
      before = expected;
      await expectScreen(page, expected, `step ${index + 1} (${step.what})`,
                         {timeoutMs, current: () => linux.capture()});
      if (step.onScreen) await step.onScreen(page, linux);
    }
    expectOnlyLocalRequests(page, address);
  } finally {
    await page.close();
    linux.close();
  }
}

// The file once the browser has saved it whole.
async function downloaded(folder, name, {timeoutMs = 60000} = {}) {
  const file = path.join(folder, name);
  const deadline = Date.now() + timeoutMs;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`${name} was not downloaded`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(file);
}

module.exports = {
  artifacts,
  ctrl,
  downloaded,
  expectOnlyLocalRequests,
  key,
  linuxBin,
  openPageSetUp,
  paste,
  playAgainstLinux,
  playFile,
  text,
};
