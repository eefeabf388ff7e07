'use strict';
// The page's Content-Security-Policy, opened from disk: the page's own
// scripts, styles and WebAssembly run as before, refused nothing, while a
// script put into the page (an inline one, an inline event handler) does not.
//   node --test tests/browser/content_policy_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {sharedBrowser, waitForMenu} = require('./fixture');
const {siteUrl} = require('./chromium');
const {engine, launchBrowser} = require('./engines');
const {expectOnlyLocalRequests} = require('./against_linux');

const browser = sharedBrowser(launchBrowser);

test('from disk the page runs under its policy, and an injected script does not run',
     async () => {
       const page = await browser().newPage();
       page.requests = [];
       page.errors = [];
       const consoleErrors = [];
       page.on('request', (request) => page.requests.push(request.url()));
       page.on('pageerror', (error) => page.errors.push(error.message));
       page.on('console', (message) => {
         if (message.type() === 'error') consoleErrors.push(message.text());
       });
       // What the policy refuses, from before the page's first script (in
       // WebKit, from its load: WebDriver classic runs no script before the
       // page's own, so what it refuses of the page's own is not seen there).
       await page.evaluateOnNewDocument(() => {
         window.refused = [];
         document.addEventListener('securitypolicyviolation',
                                   (event) => window.refused.push(event.effectiveDirective));
       });
       try {
         await page.goto(siteUrl(), {waitUntil: 'load'});
         // The program started: its WebAssembly was compiled.
         await waitForMenu(page);
         assert.deepEqual(await page.evaluate(() => window.refused), [],
                          "the policy refused some of the page's own");
         assert.deepEqual(consoleErrors, [], 'errors on the console');

         await page.evaluate(() => {
           const script = document.createElement('script');
           script.textContent = 'window.injected = "an inline script";';
           document.body.append(script);
           const handler = document.createElement('div');
           handler.setAttribute('onclick', 'window.injected = "an inline event handler";');
           document.body.append(handler);
           handler.click();
         });
         assert.equal(await page.evaluate(() => window.injected), undefined);
         assert.deepEqual(await page.evaluate(() => window.refused),
                          ['script-src-elem', 'script-src-attr']);
         // Firefox reports each refusal as a page error too.
         if (engine === 'firefox') {
           const injected = /^Content-Security-Policy: .*\((script-src-elem|script-src-attr)\)/;
           page.errors = page.errors.filter((error) => !injected.test(error));
         }
         expectOnlyLocalRequests(page);
       } finally {
         await page.close();
       }
     });
