'use strict';
// WebKitGTK driven as the browser tests drive chromium and Firefox: its
// MiniBrowser under WebKitWebDriver (WebDriver classic), on an X display of
// the tests' own (Xvfb), behind the few calls of puppeteer's page that the
// tests use. What WebDriver classic cannot do (scripts run before the page's
// own, the page's requests, touch) the tests leave out for WebKit.
// Environment: WEBKIT_MINIBROWSER (default: Debian's, found under /usr/lib),
// WEBKIT_WEBDRIVER (default WebKitWebDriver).
// The driver's output, and MiniBrowser's, is kept in the artifacts' folder
// (webkit-driver-PID.log): a session the driver calls invalid is one whose
// MiniBrowser, or its web process, has ended, and the log says why.
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const {artifacts, pollUntil, waitLimit, within} = require('./fixture');

function miniBrowserPath() {
  if (process.env.WEBKIT_MINIBROWSER) return process.env.WEBKIT_MINIBROWSER;
  for (const folder of fs.readdirSync('/usr/lib')) {
    const candidate = path.join('/usr/lib', folder, 'webkit2gtk-4.1/MiniBrowser');
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// A port free now, for the driver to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server of its own: Xvfb picks a free display and writes its number.
function startXvfb() {
  const xvfb = spawn('Xvfb',
                     ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (status ${code}) before its display`)));
  });
  return {xvfb, display};
}

// The names of puppeteer's keys as WebDriver's key values.
const keyValues = new Map([
  ['Enter', '\ue007'], ['Backspace', '\ue003'], ['Escape', '\ue00c'], ['Tab', '\ue004'],
  ['ArrowUp', '\ue013'], ['ArrowDown', '\ue015'], ['ArrowLeft', '\ue012'],
  ['ArrowRight', '\ue014'], ['Control', '\ue009'], ['Shift', '\ue008'], ['Alt', '\ue00a'],
  ['Space', ' '],
]);
const keyValue = (key) => keyValues.get(key) ?? key;

class WebDriverError extends Error {
  constructor(message, code) {
    super(message);
    this.code = code; // WebDriver's error code, as "invalid session id"
  }
}

// How long one call to the driver may take: a script's run, and a page's
// load, have limits of their own, set on each session, and this is longer.
const scriptLimit = () => waitLimit(600000);
function callLimit(where) {
  if (where.endsWith('/execute/async')) return scriptLimit() + waitLimit(30000);
  return waitLimit(where === '/session' ? 60000 : 120000);
}

// A function (or its source) and its arguments as a script for WebDriver's
// asynchronous execution: its value (awaited), or its failure, comes back.
// The script is made here: the page's policy lets nothing turn a string
// into code there.
function scriptCalling(fn) {
  const source = String(fn);
  return `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
Promise.resolve().then(() => (${source})(...args)).then(
  (value) => done({value: value === undefined ? null : value}),
  (error) => done({error: [String(error), error && error.stack].join(' at ')}));`;
}

class WebKitPage {
  constructor(driver, sessionId) {
    this.driver = driver;
    this.sessionId = sessionId;
    this.address = 'about:blank';
    this.requests = []; // not observable over WebDriver classic
    this.afterLoad = [];
    this.errors = [];
    this.keyboard = {
      down: (key) => this.keys([{type: 'keyDown', value: keyValue(key)}]),
      up: (key) => this.keys([{type: 'keyUp', value: keyValue(key)}]),
      press: (key) => this.keys([{type: 'keyDown', value: keyValue(key)},
                                 {type: 'keyUp', value: keyValue(key)}]),
      type: (text) => this.keys([...text].flatMap((character) => [
        {type: 'keyDown', value: character}, {type: 'keyUp', value: character}])),
      sendCharacter: (character) => this.keys([{type: 'keyDown', value: character},
                                               {type: 'keyUp', value: character}]),
    };
  }

  call(method, where, body) {
    return this.driver.call(method, `/session/${this.sessionId}${where}`, body);
  }

  keys(actions) {
    return this.call('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
  }

  on() {} // no events over WebDriver classic

  url() {
    return this.address;
  }

  title() {
    return this.evaluate(() => document.title);
  }

  // Scripts for every document the page loads, run once it has loaded:
  // WebDriver classic has no way to run them before the page's own.
  evaluateOnNewDocument(fn) {
    this.afterLoad.push(fn);
  }

  // Once it has loaded, the page's blobs are kept by their address: the
  // tests read a download from there, since MiniBrowser saves none.
  async goto(url) {
    this.address = url;
    await this.call('POST', '/url', {url});
    await this.loaded();
  }

  async reload() {
    await this.call('POST', '/refresh', {});
    await this.loaded();
  }

  async loaded() {
    for (const fn of this.afterLoad) await this.evaluate(fn);
    await this.evaluate(() => {
      window.orvendaBlobs = new Map();
      const create = URL.createObjectURL.bind(URL);
      URL.createObjectURL = (blob) => {
        const address = create(blob);
        window.orvendaBlobs.set(address, blob);
        return address;
      };
    });
  }

  // fn: a function, or a script's source, run as it stands (as puppeteer
  // takes it; its value is not kept).
  async evaluate(fn, ...args) {
    if (typeof fn === 'string') {
      await this.call('POST', '/execute/sync', {script: fn, args: []});
      return undefined;
    }
    return this.evaluateSource(String(fn), args);
  }

  async evaluateSource(source, args) {
    const result =
        await this.call('POST', '/execute/async', {script: scriptCalling(source), args});
    if (result && 'error' in result) throw new Error(`in the page: ${result.error}`);
    return result?.value ?? undefined;
  }

  $eval(selector, fn, ...args) {
    return this.evaluateSource(
        `(selector, ...rest) => (${fn})(document.querySelector(selector), ...rest)`,
        [selector, ...args]);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluateSource(
        `(selector, ...rest) => (${fn})(Array.from(document.querySelectorAll(selector)), ...rest)`,
        [selector, ...args]);
  }

  waitForFunction(fn, {timeout = 30000} = {}, ...args) {
    return pollUntil(() => this.evaluate(fn, ...args),
                     {failing: 'the page: not yet', timeoutMs: timeout});
  }

  // selector: CSS, or an XPath after xpath/ (as puppeteer takes it).
  async $(selector) {
    const xpath = selector.startsWith('xpath/') ? selector.slice('xpath/'.length) : null;
    let found;
    try {
      found = await this.call('POST', '/element', xpath === null
          ? {using: 'css selector', value: selector}
          : {using: 'xpath', value: xpath});
    } catch (error) {
      if (error instanceof WebDriverError) return null;
      throw error;
    }
    const element = Object.values(found)[0];
    return {
      click: () => this.call('POST', `/element/${element}/click`, {}),
      uploadFile: (file) => this.call('POST', `/element/${element}/value`, {text: file}),
    };
  }

  async click(selector) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no ${selector} on the page`);
    await element.click();
  }

  // The window sized so that its page is width by height, as near as the
  // window may come (WebKitGTK's is no narrower than about 447 px).
  async setViewport({width, height}) {
    await this.call('POST', '/window/rect', {width, height});
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    await this.call('POST', '/window/rect',
                    {width: width + width - inner[0], height: height + height - inner[1]});
  }

  bringToFront() {}

  async screenshot({path: file}) {
    const png = await this.call('GET', '/screenshot');
    fs.writeFileSync(file, Buffer.from(png, 'base64'));
  }

  async close() {
    await this.call('DELETE', '');
  }
}

class WebKitBrowser {
  constructor({xvfb, driver, port, profile, miniBrowser, downloads, log}) {
    Object.assign(this, {xvfb, driverProcess: driver, port, profile, miniBrowser, downloads, log});
  }

  async call(method, where, body) {
    let response;
    let value;
    try {
      response = await fetch(`http://127.0.0.1:${this.port}${where}`, {
        method,
        headers: {'content-type': 'application/json'},
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(callLimit(where)),
      });
      ({value} = await response.json());
    } catch (error) {
      if (error.name !== 'TimeoutError') throw error;
      this.keepLog = true;
      throw new WebDriverError(`WebDriver ${method} ${where}: no answer within ` +
                                   `${callLimit(where)} ms (see ${this.log})`, 'timeout');
    }
    if (!response.ok) {
      this.keepLog = true;
      const ended = value?.error === 'invalid session id'
          ? ` (its MiniBrowser or web process ended: see ${this.log})`
          : '';
      throw new WebDriverError(
          `WebDriver ${method} ${where}: ${value?.error}: ${value?.message}${ended}`, value?.error);
    }
    return value;
  }

  // A session, and so a MiniBrowser, of its own, known to answer. One whose
  // MiniBrowser ends as it starts is the driver's doing: a second is tried,
  // once, saying so.
  async newPage() {
    try {
      return await this.openSession();
    } catch (error) {
      if (!(error instanceof WebDriverError) ||
          !['invalid session id', 'session not created', 'timeout'].includes(error.code)) {
        throw error;
      }
      console.log(`WebKit: a new session failed (${error.message}); trying once more`);
      return this.openSession();
    }
  }

  async openSession() {
    const {sessionId} = await this.call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {binary: this.miniBrowser, args: ['--automation']},
        },
      },
    });
    const page = new WebKitPage(this, sessionId);
    try {
      await page.call('POST', '/timeouts', {script: scriptLimit(), pageLoad: waitLimit(60000)});
      await page.call('GET', '/url');
    } catch (error) {
      await page.close().catch(() => {});
      throw error;
    }
    return page;
  }

  // Each child asked to end, and killed if it has not within its limit.
  async close() {
    for (const child of [this.driverProcess, this.xvfb]) {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill();
        try {
          await within(ended, waitLimit(10000), 'a WebKit child ending');
        } catch {
          child.kill('SIGKILL');
          await within(ended, waitLimit(10000), 'a WebKit child killed');
        }
      }
    }
    // The driver's log is kept only where a call failed.
    if (!this.keepLog) fs.rmSync(this.log, {force: true});
    // MiniBrowser's own processes may still be writing their caches.
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  }
}

// Starts Xvfb and WebKitWebDriver; the browser opens a MiniBrowser a page.
// Its downloads go to browser.downloads; languages are its preferred ones,
// as an Accept-Language header lists them (WebKitGTK reads them from
// LANGUAGE).
async function launchWebKit({languages = 'en-US,en'} = {}) {
  const miniBrowser = miniBrowserPath();
  if (!miniBrowser) throw new Error('no MiniBrowser: install libwebkit2gtk-4.1-0');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-webkit-'));
  const downloads = path.join(profile, 'Downloads');
  fs.mkdirSync(downloads);
  const {xvfb, display} = startXvfb();
  const env = {
    ...process.env,
    DISPLAY: await within(display, waitLimit(30000), "Xvfb's display"),
    HOME: profile,
    XDG_DOWNLOAD_DIR: downloads,
    XDG_CONFIG_HOME: path.join(profile, 'config'),
    XDG_CACHE_HOME: path.join(profile, 'cache'),
    XDG_DATA_HOME: path.join(profile, 'data'),
    // Not C, for which the languages are not read.
    LANG: `${languages.split(',')[0].replace('-', '_')}.UTF-8`,
    LANGUAGE: languages.split(',').map((tag) => tag.replace('-', '_')).join(':'),
    MESA_SHADER_CACHE_DISABLE: 'true', // nothing written into the profile after it ends
  };
  fs.mkdirSync(artifacts, {recursive: true});
  // A port free when looked at may be taken before the driver listens on
  // it (by another run on this machine), and then another's driver would
  // answer: a driver that has ended is started again on a port of its own.
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const log = path.join(artifacts, `webkit-driver-${process.pid}-${attempt}.log`);
    const output = fs.openSync(log, 'w');
    const driver = spawn(process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver',
                         [`--port=${port}`, '--host=127.0.0.1'],
                         {env, stdio: ['ignore', output, output]});
    fs.closeSync(output);
    const browser = new WebKitBrowser({xvfb, driver, port, profile, miniBrowser, downloads, log});
    const running = () => driver.exitCode === null && driver.signalCode === null;
    await pollUntil(async () => !running() || (await browser.call('GET', '/status'))?.ready,
                    {failing: 'WebKitWebDriver did not come up', timeoutMs: 30000});
    if (running()) return browser;
    if (attempt === 3) {
      await browser.close();
      throw new Error(`WebKitWebDriver ended as it started, three times: see ${log}`);
    }
  }
}

module.exports = {launchWebKit};
