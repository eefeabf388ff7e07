'use strict';
// The site on a host among other pages, at the host's root and in a folder
// of it, served with cache headers as static hosts send them: chromium reads
// the manifest's start and scope as the site's own; after a visit the other
// pages of the host, inside the worker's scope or not, still come from the
// host; and a new build's worker caches the new build's files, not the
// copies the HTTP cache holds of the last one.
//   node --test tests/browser/served_host_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {pollUntil, siteDir, waitForMenu, waitUntil} = require('./fixture');
const {launchChromium} = require('./chromium');
const {serveSite, stampServiceWorker} = require('./site_server');

// Serves folder as a static host that lets browsers keep every file for an
// hour.
const serveWithCaching =
    (folder) => serveSite(folder, {headers: {'Cache-Control': 'public, max-age=3600'}});

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  if (browser) await browser.close();
});

// A host with the site at folder ('' for its root) and a page of its own
// beside it and above it; the site's files as the build made them.
function makeHost(folder) {
  const host = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-host-'));
  const site = path.join(host, folder);
  fs.cpSync(siteDir, site, {recursive: true});
  const files = fs.readdirSync(site).filter((name) => name !== 'service-worker.js').sort();
  fs.writeFileSync(path.join(site, 'other.html'), '<!DOCTYPE html><title>other</title>beside');
  fs.mkdirSync(path.join(host, 'elsewhere'), {recursive: true});
  fs.writeFileSync(path.join(host, 'elsewhere/index.html'), '<!DOCTYPE html>above');
  return {host, site, files, version: stampServiceWorker(site, files)};
}

// Opens address and waits until its worker is active and controls the page.
async function visit(address) {
  const page = await browser.newPage();
  try {
    await page.setViewport({width: 1000, height: 800});
    await page.goto(address, {waitUntil: 'load'});
    await waitUntil(page, async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration?.active?.state === 'activated';
    }, {what: `a service worker active for ${address}`});
    return page;
  } catch (error) {
    await page.close();
    throw error;
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

for (const folder of ['', 'orvenda/']) {
  const where = folder ? `in the folder /${folder}` : "at the host's root";

  test(`${where}: the app starts on the site's page, in the site's scope`, async () => {
    const {host} = makeHost(folder);
    const server = await serveWithCaching(host);
    let page;
    try {
      const site = server.url + folder;
      page = await visit(site);
      const client = await page.createCDPSession();
      const {manifest, errors} = await pollUntil(async () => {
        const answer = await client.send('Page.getAppManifest');
        return answer.url && answer.manifest?.startUrl ? answer : null;
      }, {failing: 'no manifest'});
      assert.deepEqual(errors, [], "the manifest's errors");
      assert.deepEqual(
          {start: manifest.startUrl, scope: manifest.scope,
           shortcuts: manifest.shortcuts.map(({url}) => url)},
          {start: `${site}index.html`, scope: site,
           shortcuts: [`${site}index.html?program=tarnel`, `${site}index.html?program=lirrow`]});
      const scope = await page.evaluate(
          async () => (await navigator.serviceWorker.getRegistration()).scope);
      assert.equal(scope, site, "the worker's scope");
      const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'installability errors');
    } finally {
      await page?.close();
      await server.stop();
      fs.rmSync(host, {recursive: true, force: true});
    }
  });

  test(`${where}: after a visit the host's other pages still come from the host`, async () => {
    const {host} = makeHost(folder);
    const server = await serveWithCaching(host);
    let page;
    try {
      const site = server.url + folder;
      page = await visit(site);
      await waitUntil(page, () => navigator.serviceWorker.controller !== null,
                      {what: 'the worker controlling the page'});
      for (const [address, text] of [[`${site}other.html`, 'beside'],
                                     [`${server.url}elsewhere/`, 'above'],
                                     [`${site}missing.html`, null]]) {
        const answer = await page.evaluate(async (url) => {
          const response = await fetch(url);
          return {status: response.status, text: await response.text()};
        }, address);
        if (text === null) {
          assert.equal(answer.status, 404, `${address} fetched`);
        } else {
          assert.deepEqual(answer, {status: 200, text: `<!DOCTYPE html>${
              address.endsWith('other.html') ? '<title>other</title>' : ''}${text}`},
                           `${address} fetched`);
        }
        // Opened as a page, in the tab the worker controls.
        const response = await page.goto(address, {waitUntil: 'load'});
        assert.equal(response.status(), text === null ? 404 : 200, `${address} opened`);
        if (text !== null) {
          assert.ok((await page.evaluate(() => document.body.textContent)).includes(text),
                    `${address} opened`);
        }
        await page.goto(site, {waitUntil: 'load'});
      }
    } finally {
      await page?.close();
      await server.stop();
      fs.rmSync(host, {recursive: true, force: true});
    }
  });

  test(`${where}: a new build's worker caches the new files, past the HTTP cache`, async () => {
    const {host, site: siteFolder, files, version} = makeHost(folder);
    const server = await serveWithCaching(host);
    let page;
    try {
      const site = server.url + folder;
      page = await visit(site);
      await waitForMenu(page);
      // Every file of the build in the HTTP cache, fresh for an hour.
      for (const file of files) {
        await page.evaluate((url) => fetch(url).then((response) => response.arrayBuffer()),
                            site + file);
      }
      assert.deepEqual(await cacheNames(page), [`orvenda ${site} ${version}`]);

      // The next build: one style sheet changed, the rest as they were.
      const mark = '/* the next build */\n';
      fs.appendFileSync(path.join(siteFolder, 'page.css'), mark);
      const nextVersion = stampServiceWorker(siteFolder, files);
      assert.notEqual(nextVersion, version);
      await page.reload({waitUntil: 'load'});
      await waitUntil(page, async (name) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === name;
      }, {arg: `orvenda ${site} ${nextVersion}`, what: "the next build's cache alone"});
      const css = await page.evaluate(async (name, url) => {
        const response = await (await caches.open(name)).match(url);
        return response.text();
      }, `orvenda ${site} ${nextVersion}`, `${site}page.css`);
      assert.ok(css.endsWith(mark), "the next build's cache holds the last build's page.css");
    } finally {
      await page?.close();
      await server.stop();
      fs.rmSync(host, {recursive: true, force: true});
    }
  });
}
