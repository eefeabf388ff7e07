'use strict';
// Debian's chromium, headless, driven by puppeteer-core: the page opened from
// disk, keys typed into its terminal as a person types them, and the screen
// read back from the rows the terminal draws.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const {expectScreen, expectStatus, root, screenOf, siteDir, statusOf, waitLimit, within} =
    require('./fixture');

const puppeteer = require(path.join(root, 'web/node_modules/puppeteer-core'));

const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    timeout: waitLimit(60000), // its start, on a busy machine
    args: [
      '--no-sandbox', // chromium run as root needs it
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--lang=en-US', // the page's own texts in English, whatever the machine's locale
    ],
  });
  // Ended whatever state it is in: one that does not close when asked is killed.
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await within(close(), waitLimit(30000), 'closing chromium');
    } catch {
      browser.process()?.kill('SIGKILL');
    }
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

function siteUrl(query = '') {
  return pathToFileURL(path.join(siteDir, 'index.html')).href + query;
}

// Opens the page, in a window of the given size (a phone's: add isMobile
// and hasTouch); every request it makes is kept in page.requests.
async function openPage(browser, query = '', viewport = {width: 1000, height: 800}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(siteUrl(query), {waitUntil: 'load'});
  return page;
}

// A paste as the browser delivers one to the terminal's input.
// Firefox gives a paste event made by a script an empty clipboard: there
// the text goes to the terminal's paste(), which its paste event calls.
function pasteInto(page, text) {
  return page.evaluate((pasted) => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', pasted);
    const event =
        new ClipboardEvent('paste', {clipboardData: clipboard, bubbles: true, cancelable: true});
    if (event.clipboardData?.getData('text/plain') !== pasted) {
      window.orvendaTerminal.paste(pasted);
      return;
    }
    document.querySelector('.xterm-helper-textarea').dispatchEvent(event);
  }, text);
}

// A file dropped on the page, as the browser delivers a drop from the desktop.
function dropOn(page, file) {
  return page.evaluate((name, latin) => {
    const files = new DataTransfer();
    files.items.add(new File([Uint8Array.from(latin, (c) => c.charCodeAt(0))], name));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      document.querySelector('#terminal').dispatchEvent(
          new DragEvent(type, {dataTransfer: files, bubbles: true, cancelable: true}));
    }
  }, path.basename(file), fs.readFileSync(file).toString('latin1'));
}

async function send(page, action) {
  switch (action.kind) {
    case 'text':
      await page.keyboard.type(action.value);
      break;
    case 'key':
      await page.keyboard.press(action.value);
      break;
    case 'ctrl':
      await page.keyboard.down('Control');
      await page.keyboard.press(action.value);
      await page.keyboard.up('Control');
      break;
    case 'paste':
      await pasteInto(page, action.value);
      break;
    case 'session': {
      const chooser = await page.$('#session-file');
      await chooser.uploadFile(action.value);
      break;
    }
    case 'drop':
      await dropOn(page, action.value);
      break;
    default:
      throw new Error(`unknown action ${action.kind}`);
  }
}

module.exports = {
  launchChromium,
  openPage,
  screenOf,
  statusOf,
  expectScreen,
  expectStatus,
  send,
  siteDir,
  siteUrl,
};
