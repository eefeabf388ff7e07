'use strict';
// The page in chromium set to prefer English or Polish: its own texts in the
// reader's language, the programs' text marked Polish in both. (Which
// language the browser's list picks and the texts themselves are
// page_language_texts_test.js's, under node alone.)
//   node --test tests/browser/language_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {expectStatus, sharedBrowser} = require('./fixture');
// In chromium: the page's text as a reader sees it, outside the terminal.
const {siteUrl} = require('./chromium');
const {can, engine, launchBrowser} = require('./engines');

const browser = sharedBrowser(launchBrowser);

const touchKeyNames = ['Esc', 'Enter', 'Backspace', 'Up', 'Down', 'Left', 'Right', 'Ctrl-C'];

const pages = {
  en: {
    browser: 'en-US,en',
    hint: 'Keys typed into the terminal go to the program, except Tab, which moves on to ' +
          "the page's next control, and a few the browser keeps for itself, such as Ctrl-W.",
    session: [
      'Play a session file',
      'Choose a .keys file, or drop one on the page. The program reads it as it reads a file ' +
          'on its standard input, and its output can be saved.',
      'Session file',
      "Or play one of tarnel's examples:",
    ],
    touchKeys: 'Keys for touch screens',
    running: 'tarnel is running.',
    played: 'tarnel played demo.keys and ended with exit status 0.',
    runAgain: 'Run tarnel again',
    download: 'Download the output (tarnel-demo.out, 4573 bytes)',
    interrupted: 'tarnel was ended by Ctrl-C (exit status 130).',
  },
  pl: {
    browser: 'de-DE,de,pl',
    hint: 'Klawisze wpisane w terminalu trafiają do programu, z wyjątkiem Tab, który ' +
          'przechodzi do następnego elementu strony, i kilku, które przeglądarka zatrzymuje ' +
          'dla siebie, takich jak Ctrl-W.',
    session: [
      'Odtwórz plik sesji',
      'Wybierz plik .keys albo upuść go na stronę. Program czyta go tak, jak czyta plik ze ' +
          'standardowego wejścia, a jego wynik można zapisać.',
      'Plik sesji',
      'Albo odtwórz jeden z przykładów programu tarnel:',
    ],
    touchKeys: 'Klawisze dla ekranów dotykowych',
    running: 'Program tarnel działa.',
    played: 'Program tarnel odtworzył plik demo.keys i zakończył się z kodem wyjścia 0.',
    runAgain: 'Uruchom tarnel ponownie',
    download: 'Pobierz wynik (tarnel-demo.out, 4573 bajty)',
    interrupted: 'Program tarnel został przerwany przez Ctrl-C (kod wyjścia 130).',
  },
};

// What the page shows and says of itself, outside the terminal, with the
// languages it marks.
function pageTexts(page) {
  return page.evaluate(() => {
    const shown = (selector) => {
      const element = document.querySelector(selector);
      return element.getClientRects().length > 0 ? element.innerText.trim() : null;
    };
    return {
      lang: document.documentElement.lang,
      terminalLang: document.getElementById('terminal').lang,
      hint: shown('.hint'),
      session: ['#session h2', '#session > p.only-en', '#session > p.only-pl',
                'label[for="session-file"]', '#examples-label']
                   .map(shown)
                   .filter((line) => line !== null),
      touchKeys: document.getElementById('touch-keys').getAttribute('aria-label'),
      touchKeyNames: Array.from(document.querySelectorAll('#touch-keys button'),
                                (button) => `${button.textContent} ${button.lang}`),
      status: shown('#status'),
      runAgain: shown('#run-again'),
      download: shown('#download'),
    };
  });
}

// WebKitGTK takes its languages from the system's locale, and falls back to
// en-US for one the machine has not installed: there only English is seen.
const webkitLanguages = 'WebKitGTK prefers the languages of an installed locale alone';

for (const [language, expected] of Object.entries(pages)) {
  const skip = engine === 'webkit' && language !== 'en' ? webkitLanguages : false;
  test(`a browser that prefers ${expected.browser} shows the page in ${language}`, {skip},
       async () => {
    // Chromium is given the languages a page at a time, the others a browser.
    const own =
        engine === 'chromium' ? browser() : await launchBrowser({languages: expected.browser});
    const page = await own.newPage();
    try {
      // A touch screen where one can be had: the on-screen keys are shown only there.
      await page.setViewport({width: 1000, height: 800, hasTouch: can.touch});
      if (engine === 'chromium') {
        const client = await page.createCDPSession();
        await client.send('Emulation.setUserAgentOverride',
                          {userAgent: await browser().userAgent(), acceptLanguage: expected.browser});
      }
      await page.goto(siteUrl(), {waitUntil: 'load'});
      await expectStatus(page, expected.running, 'the start');
      const common = {
        lang: language,
        terminalLang: 'pl',
        hint: expected.hint,
        session: expected.session,
        touchKeys: expected.touchKeys,
        touchKeyNames: touchKeyNames.map((name) => `${name} en`),
      };
      assert.deepEqual(await pageTexts(page),
                       {...common, status: expected.running, runAgain: null, download: null});

      await (await page.$('#examples button:nth-of-type(2)')).click(); // demo
      await expectStatus(page, expected.played, 'the demo played');
      assert.deepEqual(await pageTexts(page), {
        ...common,
        status: expected.played,
        runAgain: expected.runAgain,
        download: expected.download,
      });

      await page.click('#run-again');
      await expectStatus(page, expected.running, 'run again');
      if (can.touch) {
        await page.click('#touch-keys button:last-child'); // Ctrl-C
      } else {
        // No touch screen to be had in this engine: Ctrl-C from the keyboard.
        await page.evaluate(() => window.orvendaTerminal.focus());
        await page.keyboard.down('Control');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
      }
      await expectStatus(page, expected.interrupted, 'Ctrl-C');
    } finally {
      await page.close();
      if (own !== browser()) await own.close();
    }
  });
}
