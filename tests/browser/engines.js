'use strict';
// The browser engine a test file runs in, by ORVENDA_ENGINE: chromium
// (the default), firefox (Debian's firefox-esr, driven by puppeteer-core
// over WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser, webkit.js). The
// tests that use the page as a person does run in each; what an engine
// cannot do is in `can`, which such a test asks, saying what it leaves out.
// Environment: ORVENDA_ENGINE, CHROMIUM, FIREFOX (default
// /usr/bin/firefox-esr), and webkit.js's.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {pollUntil, root} = require('./fixture');
const {launchChromium} = require('./chromium');
const {launchWebKit} = require('./webkit');

const puppeteer = require(path.join(root, 'web/node_modules/puppeteer-core'));

const engine = process.env.ORVENDA_ENGINE || 'chromium';

// What each engine's driving allows.
//   devtools     chromium's own protocol (downloads allowed, the app's
//                manifest, the accessibility tree, CPU slowed)
//   touch        a touch screen emulated (phones)
//   scriptFirst  a script of the test's run before the page's own
//   requests     the page's requests seen
//   narrowWindow a window narrower than 447 px (a phone upright)
//   saveDownload a download saved to disk (MiniBrowser under WebDriver
//                saves none: the file the link offers is read instead,
//                from the blob webkit.js keeps)
const abilities = {
  chromium: {devtools: true, touch: true, scriptFirst: true, requests: true, narrowWindow: true,
             saveDownload: true},
  firefox: {devtools: false, touch: false, scriptFirst: true, requests: true, narrowWindow: true,
            saveDownload: true},
  webkit: {devtools: false, touch: false, scriptFirst: false, requests: false,
           narrowWindow: false, saveDownload: false},
};
if (!Object.hasOwn(abilities, engine)) {
  throw new Error(`ORVENDA_ENGINE=${engine}: not chromium, firefox or webkit`);
}
const can = abilities[engine];

// languages: the browser's preferred languages, as an Accept-Language
// header lists them (en-US, en unless given).
async function launchFirefox({languages = 'en-US,en'} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-firefox-'));
  const downloads = path.join(profile, 'downloads');
  fs.mkdirSync(downloads);
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      'intl.accept_languages': languages,
      'browser.download.dir': downloads,
      'browser.download.folderList': 2, // the folder above
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  browser.downloads = downloads;
  return browser;
}

// The engine's browser, started; in Firefox and WebKit preferring the
// languages given (chromium's tests set them a page at a time).
function launchBrowser(options = {}) {
  if (engine === 'firefox') return launchFirefox(options);
  if (engine === 'webkit') return launchWebKit(options);
  return launchChromium();
}

// Lets the page save downloads; returns the folder they land in (folder
// itself where the engine lets the test choose).
async function allowDownloads(browser, page, folder) {
  if (!can.devtools) return browser.downloads;
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  return folder;
}

// The bytes of the file the link offers, as saved once it is clicked
// (downloaded() waits for it in folder), or, where the engine saves none,
// as the link holds them, under the name it gives.
async function downloadOf(page, link, folder, name, downloaded) {
  if (can.saveDownload) {
    await page.click(link);
    const bytes = await downloaded(folder, name);
    if (engine !== 'firefox') return bytes;
    // Firefox makes the file empty at once and writes it in name.part.
    await pollUntil(() => !fs.existsSync(path.join(folder, `${name}.part`)),
                    {failing: `${name} was not saved whole`, timeoutMs: 60000});
    return fs.readFileSync(path.join(folder, name));
  }
  const {given, bytes} = await page.evaluate(async (selector) => {
    const anchor = document.querySelector(selector);
    const data = new Uint8Array(await window.orvendaBlobs.get(anchor.href).arrayBuffer());
    return {given: anchor.download, bytes: Array.from(data)};
  }, link);
  if (given !== name) throw new Error(`the link offers ${given}, not ${name}`);
  return Buffer.from(bytes);
}

module.exports = {allowDownloads, can, downloadOf, engine, launchBrowser};
