'use strict';
// The site served over http, as an app: chromium finds nothing that keeps
// it from being installed; after one visit it opens and runs both programs
// with the server stopped; a new build's worker replaces the cache; and
// opened from disk it has no manifest and no worker. In each engine
// (engines.js); what one cannot do is skipped, with why.
//   node --test tests/browser/served_app_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {expectScreen, screenOf, siteDir, waitForMenu, waitUntil} = require('./fixture');
const {openPage} = require('./chromium');
const {key, playAgainstLinux, text} = require('./against_linux');
const {can, engine, launchBrowser} = require('./engines');
const {serveSite, stampServiceWorker} = require('./site_server');

// Why a part is left out in this engine.
const noDevtools = `${engine} has no chromium DevTools protocol`;
const noConsole = `${engine} under WebDriver classic shows the test no console`;
const noSharedStore = `each ${engine} page is a browser of its own, its store empty at first`;

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// Opens address and waits until its worker has cached the site and is active.
async function visit(address) {
  const page = await browser.newPage();
  try {
    await page.setViewport({width: 1000, height: 800});
    page.consoleErrors = [];
    page.on('console', (message) => {
      if (message.type() === 'error') page.consoleErrors.push(message.text());
    });
    await page.goto(address, {waitUntil: 'load'});
    // Each look at it gives up after a second, so that the wait has its limit.
    await waitUntil(page, () => Promise.race([
      navigator.serviceWorker.ready.then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 1000)),
    ]), {what: `a service worker active for ${address}`});
    return page;
  } catch (error) {
    await page.close();
    throw error;
  }
}

// The width and height a PNG file's header gives.
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR', `${file} is not a PNG`);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

// First, while no page of the site has been served: no worker at all.
test('opened from disk, the page has no manifest, no worker and no error', async (t) => {
  const page = await openPage(browser);
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  try {
    await page.reload({waitUntil: 'load'});
    await waitForMenu(page);
    assert.equal(await page.$('link[rel="manifest"]'), null, 'a manifest on file://');
    if (can.devtools) {
      const workers = browser.targets().filter((target) => target.type() === 'service_worker');
      assert.deepEqual(workers.map((target) => target.url()), [], 'service workers');
    } else {
      t.diagnostic(`the browser's workers are not listed: ${noDevtools}`);
    }
    if (engine === 'webkit') t.diagnostic(`errors on the console are not seen: ${noConsole}`);
    assert.deepEqual(errors, [], 'errors on the console');
  } finally {
    await page.close();
  }
});

// Whether a site can be installed is chromium's own word.
test('served, the page can be installed, its icons the sizes the manifest gives',
     {skip: !can.devtools && noDevtools}, async () => {
  const server = await serveSite(siteDir);
  let page;
  try {
    page = await visit(server.url);
    const client = await page.createCDPSession();
    const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installability errors');
    const manifest = await client.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], "the manifest's errors");
    const {icons} = JSON.parse(manifest.data);
    for (const icon of icons.filter(({type}) => type === 'image/png')) {
      assert.equal(pngSize(path.join(siteDir, icon.src)), icon.sizes, icon.src);
    }
    assert.deepEqual(page.consoleErrors, [], "errors on the served page's console");
  } finally {
    await page?.close();
    await server.stop();
  }
});

test('after one visit, with the server stopped, a reload runs tarnel and lirrow', async (t) => {
  const server = await serveSite(siteDir);
  let page;
  try {
    page = await visit(server.url);
    await waitForMenu(page);
    const menu = await screenOf(page);
    await server.stop();
    await page.reload({waitUntil: 'load'});
    await expectScreen(page, menu, 'the menu after a reload with no server');
    if (engine === 'webkit') {
      // lirrow in the same page, the only one that has seen the site.
      await page.goto(`${server.url}?program=lirrow`, {waitUntil: 'load'});
      await waitForMenu(page);
    }
  } finally {
    await page?.close();
    await server.stop();
  }
  if (engine === 'webkit') {
    t.diagnostic(`no fresh page is opened offline: ${noSharedStore}`);
    return;
  }
  // Fresh pages with no server either, beside the Linux build.
  await playAgainstLinux(browser, {
    address: server.url,
    steps: [
      {what: 'the menu'},
      {what: 'add', keys: [text('1')]},
      {what: 'length 3', keys: [text('3'), key('Enter')]},
      {what: 'back to the menu', keys: [text('x')]},
      {what: 'the table', keys: [text('w')]},
    ],
  });
  await playAgainstLinux(browser, {
    program: 'lirrow',
    address: server.url,
    steps: [{what: 'the start'}, {what: 'the first key', keys: [text('a')]}],
  });
});

function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

test("a new build's worker replaces the cache, and its files are served offline", async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-site-'));
  fs.cpSync(siteDir, copy, {recursive: true});
  const firstVersion = stampServiceWorker(copy);
  const server = await serveSite(copy);
  let page;
  try {
    page = await visit(server.url);
    assert.deepEqual(await cacheNames(page), [`orvenda ${server.url} ${firstVersion}`]);

    // The next build: one style sheet changed, the rest as they were.
    const mark = '/* the next build */\n';
    fs.appendFileSync(path.join(copy, 'page.css'), mark);
    const nextVersion = stampServiceWorker(copy);
    assert.notEqual(nextVersion, firstVersion, 'a changed file leaves the version as it was');
    await page.reload({waitUntil: 'load'});
    await waitUntil(page, async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, {arg: `orvenda ${server.url} ${nextVersion}`, what: "the new build's cache alone"});

    await server.stop();
    await page.reload({waitUntil: 'load'});
    await waitForMenu(page);
    const css = await page.evaluate(() => fetch('page.css').then((response) => response.text()));
    assert.ok(css.endsWith(mark), 'page.css offline is not the new build\'s');
  } finally {
    await page?.close();
    await server.stop();
    fs.rmSync(copy, {recursive: true, force: true});
  }
});
