'use strict';
// The page and the Linux build at a terminal given the same keys, step by
// step, their whole 80x25 screens compared after each; and what the browser
// tests need around that: the page's requests checked, and the keys as
// actions. The Linux build's folder, the artifacts' folder and a download
// awaited are fixture.js's, given here too.
const assert = require('node:assert/strict');
const path = require('node:path');

const {artifacts, downloaded, expectScreen, linuxBin, waitForMenu} = require('./fixture');
const {LinuxTerminal, quote, rows} = require('./linux_terminal');
const {openPage, send, siteUrl} = require('./chromium');

const text = (value) => ({kind: 'text', value});
const key = (value) => ({kind: 'key', value});
const ctrl = (value) => ({kind: 'ctrl', value});
const paste = (value) => ({kind: 'paste', value});
// A session file chosen on the page, or dropped on it; the Linux command
// reads it itself.
const playFile = (value) => ({kind: 'session', value});
const dropFile = (value) => ({kind: 'drop', value});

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
  let page;
  try {
    page = await openPageSetUp(browser, `?program=${program}`, setUp, address);
    // Keys sent before the page's terminal is open go nowhere, and keys sent
    // before the Linux program is in key mode would be echoed by its
    // terminal instead: a first step with keys waits for both first screens.
    if (steps[0]?.keys) await waitForMenu(page);
    if (onOpen) await onOpen(page);
    let before = Array(rows).fill('');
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
    linux.close();
    await page?.close();
  }
}

module.exports = {
  artifacts,
  ctrl,
  downloaded,
  dropFile,
  expectOnlyLocalRequests,
  key,
  linuxBin,
  openPageSetUp,
  paste,
  playAgainstLinux,
  playFile,
  text,
};
