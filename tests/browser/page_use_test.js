'use strict';
// The page as people use it beyond a desktop keyboard, in a real browser:
// phones and tablets (the 80 columns in reach, the on-screen keys, letters
// from a phone's keyboard), screen readers (the rows in the accessibility
// tree, axe-core's rules), the keyboard alone (Tab), and the examples.
// In each engine (engines.js); what one cannot do is skipped, with why.
//   node --test tests/browser/page_use_test.js
// Environment as fixture.js describes.
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {
  downloaded, expectScreen, expectStatus, linuxBin, root, screenOf, waitForMenu, waitLimit,
  waitUntil,
} = require('./fixture');
const {LinuxTerminal, quote} = require('./linux_terminal');
const {openPage} = require('./chromium');
const {expectOnlyLocalRequests} = require('./against_linux');
const {allowDownloads, can, downloadOf, engine, launchBrowser} = require('./engines');

// Why a part is left out in this engine.
const noTouch = `${engine} emulates no touch screen, and the on-screen keys are shown only there`;
const noNarrowWindow = `${engine} makes no window narrower than about 447 px`;
const noDevtools = `${engine} has no chromium DevTools protocol`;
// A phone's keyboard gives text that fires beforeinput, with no key press.
const noTextInput = `${engine}'s driver gives text with no key press only as an edit command, ` +
    'which fires no beforeinput';

// The smallest font the terminal may shrink to and still be read.
const smallestFontSize = 12;

const phonePortrait =
    {width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const phoneLandscape = {...phonePortrait, width: 740, height: 360, isLandscape: true};
const tablet = {width: 768, height: 1024, isMobile: true, hasTouch: true, deviceScaleFactor: 2};

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
});

// A button found by its accessible name, as a screen reader names it
// (WebKit's WebDriver finds none so: there, by its text).
async function buttonNamed(page, name) {
  if (engine === 'webkit') {
    const selector = `xpath///button[normalize-space()="${name}" or @aria-label="${name}"]`;
    await waitUntil(page, (wanted) => Array.from(document.querySelectorAll('button'))
                        .some((button) => button.textContent.trim() === wanted),
                    {arg: name, what: `a button named ${name}`, timeoutMs: 10000});
    return page.$(selector);
  }
  return page.waitForSelector(`::-p-aria([name="${name}"][role="button"])`,
                              {timeout: waitLimit(10000)});
}

async function tapKey(page, name) {
  await (await buttonNamed(page, name)).tap();
}

// Everything the terminal hands the page from here on, as typed data.
function recordTerminalData(page) {
  return page.evaluate(() => {
    window.recordedData = [];
    window.orvendaTerminal.onData((data) => window.recordedData.push(data));
  });
}

async function takeRecordedData(page) {
  return page.evaluate(() => window.recordedData.splice(0).join(''));
}

function focusedIsTerminal(page) {
  return page.evaluate(() => document.activeElement === window.orvendaTerminal.textarea);
}

// Where the terminal's columns are against its box, the window and the page.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = document.getElementById('terminal');
    const columns = box.querySelector('.xterm-screen').getBoundingClientRect();
    const inside = box.getBoundingClientRect();
    return {
      fontSize: window.orvendaTerminal.options.fontSize,
      cols: window.orvendaTerminal.cols,
      rows: window.orvendaTerminal.rows,
      columnsLeft: columns.left,
      columnsRight: columns.right,
      boxLeft: inside.left + box.clientLeft,
      boxRight: inside.left + box.clientLeft + box.clientWidth,
      boxScrolls: box.scrollWidth > box.clientWidth,
      pageScrolls: document.documentElement.scrollWidth > window.innerWidth,
      windowWidth: window.innerWidth,
    };
  });
}

// The first and the last column each come into the window, scrolling the
// terminal's box if it must; the page itself never scrolls sideways.
async function expectEveryColumnInReach(page, what) {
  await page.evaluate(() => {
    document.getElementById('terminal').scrollLeft = 0;
  });
  const start = await layoutOf(page);
  assert.equal(start.pageScrolls, false, `${what}: the page scrolls sideways`);
  assert.deepEqual([start.cols, start.rows], [80, 25], `${what}: the terminal's size`);
  assert.ok(start.fontSize >= smallestFontSize, `${what}: font size ${start.fontSize}`);
  assert.ok(start.columnsLeft >= start.boxLeft - 0.5, `${what}: the first column is cut`);
  await page.evaluate(() => {
    const box = document.getElementById('terminal');
    box.scrollLeft = box.scrollWidth;
  });
  const end = await layoutOf(page);
  assert.ok(end.columnsRight <= end.boxRight + 0.5 && end.columnsRight <= end.windowWidth + 0.5,
            `${what}: the last column ends at ${end.columnsRight}, past the box ` +
                `(${end.boxRight}) or the window (${end.windowWidth})`);
  await page.evaluate(() => {
    document.getElementById('terminal').scrollLeft = 0;
  });
  return start;
}

test('a landscape phone and a tablet show all 80 columns with no scrolling sideways', async (t) => {
  if (!can.touch) t.diagnostic(`the on-screen keys' row is not checked: ${noTouch}`);
  for (const [what, viewport] of [['phone in landscape', phoneLandscape], ['tablet', tablet]]) {
    const page = await openPage(browser, '', viewport);
    try {
      await waitForMenu(page);
      const layout = await expectEveryColumnInReach(page, what);
      assert.equal(layout.boxScrolls, false, `${what}: the terminal scrolls sideways`);
      expectOnlyLocalRequests(page);
    } finally {
      await page.close();
    }
  }
});

test('a portrait phone shrinks the font to its floor, the box scrolls, and turning refits',
     {skip: !can.narrowWindow && noNarrowWindow}, async () => {
       const page = await openPage(browser, '', phonePortrait);
       try {
         await waitForMenu(page);
         const menu = await screenOf(page);
         const portrait = await expectEveryColumnInReach(page, 'portrait');
         assert.equal(portrait.fontSize, smallestFontSize, 'portrait: the font is above its floor');
         assert.equal(portrait.boxScrolls, true, 'portrait: the terminal does not scroll');

         await page.setViewport(phoneLandscape);
         await waitUntil(page, (floor) => window.orvendaTerminal.options.fontSize > floor,
                         {arg: smallestFontSize, what: 'the font grown in landscape',
                          timeoutMs: 10000});
         const landscape = await expectEveryColumnInReach(page, 'turned to landscape');
         assert.equal(landscape.boxScrolls, false, 'turned to landscape: still scrolls sideways');
         await expectScreen(page, menu, 'the menu drawn again in landscape');

         await page.setViewport(phonePortrait);
         await waitUntil(page, (floor) => window.orvendaTerminal.options.fontSize === floor,
                         {arg: smallestFontSize, what: 'the font back at its floor upright',
                          timeoutMs: 10000});
         await expectEveryColumnInReach(page, 'turned back');
         await expectScreen(page, menu, 'the menu drawn again upright');
       } finally {
         await page.close();
       }
     });

// A person on a phone: digits from the phone's keyboard (text input, no key
// presses), every other key a tap on the on-screen row; the screens are the
// Linux build's for the same keys.
test('a phone adds a vector and ends tarnel with taps, screen by screen as on Linux',
     {skip: !can.touch && noTouch}, async () => {
  const linux = new LinuxTerminal(quote(path.join(linuxBin, 'tarnel')));
  let page;
  try {
    page = await openPage(browser, '', phonePortrait);
    const typed = (value) => ({
      linux: {kind: 'text', value},
      page: () => page.keyboard.sendCharacter(value),
    });
    const tapped = (name, linuxKey) => ({
      linux: {kind: 'key', value: linuxKey},
      page: async () => {
        await tapKey(page, name);
        // A phone's keyboard stays up only while the terminal has the focus.
        assert.ok(await focusedIsTerminal(page), `a tap on ${name} took the focus`);
      },
    });
    const steps = [
      {what: 'add', keys: [typed('1')]},
      {what: 'length 3', keys: [typed('3'), tapped('Enter', 'Enter')]},
      {what: 'back to the menu', keys: [typed('x')]},
      {what: 'an arrow, an unassigned key', keys: [tapped('Up', 'ArrowUp')], changes: false},
      {what: 'the table', keys: [typed('w')]},
    ];
    let expected = await linux.settledScreen();
    await expectScreen(page, expected, 'the menu', {current: () => linux.capture()});
    // The page starts with the focus in the terminal; a tap brings it back.
    await page.evaluate(() => document.activeElement.blur());
    await (await page.$('#terminal')).tap();
    assert.ok(await focusedIsTerminal(page), 'a tap on the terminal leaves it without focus');
    for (const step of steps) {
      for (const action of step.keys) {
        linux.send(action.linux);
        await action.page();
      }
      expected = await linux.settledScreen({before: step.changes === false ? null : expected});
      await expectScreen(page, expected, step.what, {current: () => linux.capture()});
    }
    linux.send({kind: 'key', value: 'Escape'});
    await tapKey(page, 'Esc');
    const status = await linux.exitStatus();
    assert.equal(status, 0);
    await expectStatus(page, `tarnel ended with exit status ${status}.`, 'Esc tapped');
    expectOnlyLocalRequests(page);
  } finally {
    linux.close();
    await page?.close();
  }
});

test('Ctrl-C tapped on a tablet ends tarnel with status 130', {skip: !can.touch && noTouch},
     async () => {
  const page = await openPage(browser, '', tablet);
  try {
    await waitForMenu(page);
    await tapKey(page, 'Ctrl-C');
    await expectStatus(page, 'tarnel was ended by Ctrl-C (exit status 130).', 'Ctrl-C tapped');
  } finally {
    await page.close();
  }
});

// Each on-screen key, named as the key, against the keyboard's key: both hand
// the page the same data, in both modes of the cursor keys.
const onScreenKeys = [
  // name, the keyboard's key, data in normal cursor mode, in application mode
  ['Esc', ['Escape'], '\x1b', '\x1b'],
  ['Enter', ['Enter'], '\r', '\r'],
  ['Backspace', ['Backspace'], '\x7f', '\x7f'],
  ['Up', ['ArrowUp'], '\x1b[A', '\x1bOA'],
  ['Down', ['ArrowDown'], '\x1b[B', '\x1bOB'],
  ['Left', ['ArrowLeft'], '\x1b[D', '\x1bOD'],
  ['Right', ['ArrowRight'], '\x1b[C', '\x1bOC'],
  ['Ctrl-C', ['Control', 'c'], '\x03', '\x03'],
];

async function pressKeyboardKey(page, keys) {
  await page.evaluate(() => window.orvendaTerminal.focus());
  for (const key of keys) await page.keyboard.down(key);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

test('each on-screen key sends what the keyboard sends', {skip: !can.touch && noTouch},
     async () => {
  // A desktop with a touch screen, where the keys are shown beside a keyboard.
  const page = await openPage(browser, '', {width: 1000, height: 800, hasTouch: true});
  try {
    await waitForMenu(page);
    const names = await page.$$eval('#touch-keys button', (buttons) =>
      buttons.map((button) => button.textContent));
    assert.deepEqual(names, onScreenKeys.map(([name]) => name), 'the on-screen keys');
    await recordTerminalData(page);
    for (const [mode, index] of [['normal', 2], ['application', 3]]) {
      if (mode === 'application') {
        await page.evaluate(
            () => new Promise((resolve) => window.orvendaTerminal.write('\x1b[?1h', resolve)));
      }
      for (const key of onScreenKeys) {
        const [name, keyboardKeys] = key;
        await pressKeyboardKey(page, keyboardKeys);
        const fromKeyboard = await takeRecordedData(page);
        await (await buttonNamed(page, name)).click();
        const fromButton = await takeRecordedData(page);
        assert.deepEqual([fromKeyboard, fromButton], [key[index], key[index]],
                         `${name} in ${mode} cursor mode: keyboard and button`);
      }
    }
  } finally {
    await page.close();
  }
});

test('letters from a phone keyboard, typed or composed, and pressed keys each arrive once',
     {skip: !can.devtools && noTextInput}, async () => {
       const page = await openPage(browser, '', phonePortrait);
       try {
         await waitForMenu(page);
         await (await page.$('#terminal')).tap();
         await recordTerminalData(page);
         const client = await page.createCDPSession();
         // Typed: text input with no key press, and a key pressed between.
         await page.keyboard.sendCharacter('1');
         await page.keyboard.press('5');
         await page.keyboard.sendCharacter('\u0142');
         // Composed, as a phone's keyboard builds a word and then commits it.
         for (const text of ['2', '2\u00f3']) {
           await client.send('Input.imeSetComposition',
                             {text, selectionStart: text.length, selectionEnd: text.length});
         }
         await client.send('Input.insertText', {text: '2\u00f3'});
         await waitUntil(page, () => window.recordedData.join('').endsWith('2\u00f3'),
                         {what: 'the composed letters handed over', timeoutMs: 10000});
         // Then a last letter, so that anything sent twice has come before it.
         await page.keyboard.sendCharacter('9');
         await waitUntil(page, () => window.recordedData.join('').endsWith('9'),
                         {what: 'the last letter handed over', timeoutMs: 10000});
         assert.equal(await takeRecordedData(page), '15\u01422\u00f39');
       } finally {
         await page.close();
       }
     });

// The rows as the accessibility tree holds them: the text of every node.
async function accessibleTexts(page) {
  const client = await page.createCDPSession();
  const {nodes} = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  return new Set(nodes.filter((node) => !node.ignored)
                     .map((node) => node.name?.value?.replace(/\u00a0/g, ' ').trimEnd())
                     .filter(Boolean));
}

// The live region's lines are the page's own script's, alike in every
// engine: without the tree, nothing here could differ.
test("the accessibility tree holds the menu's lines, and new output is announced politely",
     {skip: !can.devtools && noDevtools}, async () => {
       const page = await openPage(browser);
       try {
         await waitForMenu(page);
         const menu = (await screenOf(page)).filter((line) => line.trim() !== '');
         assert.ok(menu.length > 5, 'the menu has too few lines to tell');
         // The tree is brought up to date at most once a second.
         let missing;
         for (const deadline = Date.now() + waitLimit(10000); Date.now() < deadline;) {
           const texts = await accessibleTexts(page);
           missing = menu.filter((line) => !texts.has(line));
           if (missing.length === 0) break;
           await new Promise((resolve) => setTimeout(resolve, 100));
         }
         assert.deepEqual(missing, [], 'menu lines missing from the accessibility tree');

         // The terminal's own live region is silenced: the page's reads lines.
         const liveRegions = await page.$$eval('[aria-live]', (regions) =>
           regions.map((region) =>
             `${region.id || region.className} ${region.getAttribute('aria-live')}`));
         assert.deepEqual(liveRegions, ['live-region off', 'output-lines polite'],
                          "the page's live regions");
         // The dialog that 1 opens: what it writes is in the live region.
         await page.evaluate(() => window.orvendaTerminal.focus());
         await page.keyboard.press('1');
         await waitUntil(page, () => {
           const region = document.querySelector('#output-lines').textContent;
           const rows = Array.from(document.querySelectorAll('.xterm-rows > div'),
                                   (row) => row.textContent.replace(/\u00a0/g, ' ').trim());
           return rows.some((row) => row !== '' && region.includes(row));
         }, {what: "the dialog's text in the live region", timeoutMs: 10000});
       } finally {
         await page.close();
       }
     });

// axe-core from the pinned package, run in the page by the browser's tools
// (no request; the page's own policy allows no inline script); every
// violation with the elements it names.
const axeSource = fs.readFileSync(path.join(root, 'web/node_modules/axe-core/axe.min.js'), 'utf8');

async function expectNoAxeViolations(page, what) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((violation) =>
      `${violation.id} (${violation.impact}): ${violation.help}: ` +
          violation.nodes.map((node) => node.target.join(' ')).join(', '));
  });
  assert.deepEqual(violations, [], `${what}: axe-core's violations`);
}

// The links to the programs a screen reader announces as the current page.
function currentPageLinks(page) {
  return page.$$eval('a[aria-current="page"]', (links) => links.map((link) => link.textContent));
}

test('axe-core finds no violation on either page, while a program runs and after it ends',
     async () => {
       const tarnel = await openPage(browser, '?program=tarnel');
       try {
         await waitForMenu(tarnel);
         assert.deepEqual(await currentPageLinks(tarnel), ['tarnel'], "tarnel's page is current");
         await expectNoAxeViolations(tarnel, 'tarnel running');
         await (await buttonNamed(tarnel, 'demo')).click();
         await expectStatus(tarnel, 'tarnel played demo.keys and ended with exit status 0.',
                            'the demo played');
         await expectNoAxeViolations(tarnel, 'tarnel ended, its output offered');
         expectOnlyLocalRequests(tarnel);
       } finally {
         await tarnel.close();
       }
       const lirrow = await openPage(browser, '?program=lirrow');
       try {
         await waitForMenu(lirrow);
         assert.deepEqual(await currentPageLinks(lirrow), ['lirrow'], "lirrow's page is current");
         await expectNoAxeViolations(lirrow, 'lirrow running');
         // lirrow ends after its three keys.
         await lirrow.evaluate(() => window.orvendaTerminal.focus());
         for (const key of ['a', 'Enter', ' ']) await lirrow.keyboard.press(key);
         await expectStatus(lirrow, 'lirrow ended with exit status 0.', 'lirrow ended');
         await expectNoAxeViolations(lirrow, 'lirrow ended');
         expectOnlyLocalRequests(lirrow);
       } finally {
         await lirrow.close();
       }
     });

function describeFocused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (element === window.orvendaTerminal.textarea) return 'the terminal';
    return `${element.tagName.toLowerCase()} ${element.id || element.textContent.trim()}`;
  });
}

test('Tab leaves the terminal unsent, Shift-Tab comes back, and Tab reaches every control',
     async () => {
       const page = await openPage(browser);
       try {
         await waitForMenu(page);
         await page.evaluate(() => window.orvendaTerminal.focus());
         await recordTerminalData(page);
         await page.keyboard.press('Tab');
         // The on-screen keys are for touch screens alone, which this window has not.
         assert.equal(await describeFocused(page), 'input session-file',
                      'after Tab in the terminal');
         await page.keyboard.down('Shift');
         await page.keyboard.press('Tab');
         assert.equal(await describeFocused(page), 'the terminal', 'after Shift-Tab');
         await page.keyboard.press('Tab');
         await page.keyboard.up('Shift');
         assert.equal(await describeFocused(page), 'a lirrow', 'after Shift-Tab in the terminal');
         assert.equal(await takeRecordedData(page), '', 'Tab was sent to the program');

         // Once a session has played, the page's every control is shown: from the
         // top of the page round to it again, Tab reaches each.
         await (await buttonNamed(page, 'demo')).click();
         await expectStatus(page, 'tarnel played demo.keys and ended with exit status 0.',
                            'the demo played');
         await page.evaluate(() => {
           window.focusedByTab = new Set();
           document.addEventListener('focusin', (event) => window.focusedByTab.add(event.target));
           document.activeElement.blur();
         });
         // Tab goes on from the last place clicked, or in Firefox from the
         // control that had the focus: the heading is the top of the page.
         await page.click('header h1');
         const controls =
             await page.$$eval('a[href], button, input, textarea', (all) => all.length);
         for (let presses = 0; presses < 2 * controls; ++presses) await page.keyboard.press('Tab');
         const unreached = await page.evaluate(() =>
           Array.from(document.querySelectorAll('a[href], button, input, textarea'))
               .filter((control) => control.getClientRects().length > 0 &&
                                    !window.focusedByTab.has(control))
               .map((control) => control.id || control.textContent.trim()));
         assert.deepEqual(unreached, [], 'controls Tab never reached');
       } finally {
         await page.close();
       }
     });

// Each example played by its name; its download must be examples/NAME.out.
test('each example session plays by its name, its download equal to examples/NAME.out',
     async () => {
       const examples = fs.readdirSync(path.join(root, 'examples'))
                            .filter((name) => name.endsWith('.keys'))
                            .map((name) => name.replace(/\.keys$/, ''))
                            .sort();
       assert.ok(examples.length > 0, 'no examples');
       const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-examples-'));
       const page = await openPage(browser);
       try {
         // A click while the page opens its run may be lost to it.
         await waitForMenu(page);
         const folder = await allowDownloads(browser, page, downloads);
         for (const name of examples) {
           await (await buttonNamed(page, name)).click();
           await expectStatus(page, `tarnel played ${name}.keys and ended with exit status 0.`,
                              `example ${name}`);
           const bytes = await downloadOf(
               page, '#download', folder, `tarnel-${name}.out`,
               (where, file) => downloaded(where, file, {timeoutMs: 30000}));
           const expected = fs.readFileSync(path.join(root, 'examples', `${name}.out`));
           assert.ok(bytes.equals(expected),
                     `tarnel-${name}.out differs from examples/${name}.out`);
         }
         expectOnlyLocalRequests(page);
       } finally {
         await page.close();
         fs.rmSync(downloads, {recursive: true, force: true});
       }
     });
