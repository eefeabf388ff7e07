'use strict';
// The page's look as the style sheet gives it: its colours (the text and
// ground, the program links, the terminal's black box and the on-screen keys'
// strip on the page's ground, the hint's grey, and the session file's dashed
// frame and the colours it takes while a file is dragged over it), its font,
// the texts meant for a screen reader alone, which take no room and keep to
// one line, and the terminal's box within the page's column.
//   node --test tests/browser/page_style_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {sharedBrowser, waitForMenu, withPage} = require('./fixture');
const {launchChromium, openPage} = require('./chromium');

const browser = sharedBrowser(launchChromium);

// use(page) on the page in a window of that width, once tarnel's menu is on it.
function withMenu(width, use) {
  return withPage(() => openPage(browser(), '', {width, height: 940}), async (page) => {
    await waitForMenu(page);
    return use(page);
  });
}

function colours() {
  const style = (selector) => getComputedStyle(document.querySelector(selector));
  const session = document.getElementById('session');
  const frame = () => {
    const box = getComputedStyle(session);
    return {
      border: `${box.borderTopWidth} ${box.borderTopStyle} ${box.borderTopColor}`,
      background: box.backgroundColor
    };
  };
  const idle = frame();
  session.classList.add('dropping');
  const dropping = frame();
  session.classList.remove('dropping');
  return {
    text: style('body').color,
    ground: style('body').backgroundColor,
    link: style('nav a').color,
    terminal: style('#terminal').backgroundColor,
    touchKeys: style('#touch-keys').backgroundColor,
    hint: style('.hint').color,
    session: idle,
    sessionWhileDropping: dropping,
  };
}

test(
    'the page\'s text, ground, links, terminal box, hint and session frame in their colours',
    async () => {
      await withMenu(1350, async (page) => {
        assert.deepEqual(await page.evaluate(colours), {
          text: 'rgb(34, 34, 34)',
          ground: 'rgb(246, 246, 244)',
          link: 'rgb(34, 34, 85)',
          terminal: 'rgb(0, 0, 0)',
          touchKeys: 'rgb(246, 246, 244)',
          hint: 'rgb(85, 85, 85)',
          session: {border: '2px dashed rgb(187, 187, 187)', background: 'rgba(0, 0, 0, 0)'},
          sessionWhileDropping:
              {border: '2px dashed rgb(51, 102, 204)', background: 'rgb(238, 243, 255)'},
        });
      });
    });

test('the page\'s text in the system\'s font', async () => {
  await withMenu(1350, async (page) => {
    assert.equal(
        await page.evaluate(() => getComputedStyle(document.body).fontFamily),
        'system-ui, sans-serif');
  });
});

// A text a screen reader alone reads sits in a box of 1 px, out of the flow;
// wrapped there, some screen readers would read its words run together.
// The status is empty until the program waits with a screen reader on: the
// test gives it the words it then says, and takes them back.
function hiddenStatus() {
  const status = document.getElementById('key-wait');
  const saved = status.textContent;
  status.textContent = 'tarnel is waiting for a key.';
  const box = status.getBoundingClientRect();
  const text = document.createRange();
  text.selectNodeContents(status);
  const lines = new Set(Array.from(text.getClientRects(), (rect) => Math.round(rect.top)));
  status.textContent = saved;
  return {
    box: [box.width, box.height],
    position: getComputedStyle(status).position,
    overflow: getComputedStyle(status).overflow,
    clipPath: getComputedStyle(status).clipPath,
    lines: lines.size,
  };
}

test('the key-wait status takes no room on the screen and keeps to one line', async () => {
  await withMenu(1350, async (page) => {
    assert.deepEqual(await page.evaluate(hiddenStatus), {
      box: [1, 1],
      position: 'absolute',
      overflow: 'hidden',
      clipPath: 'inset(50%)',
      lines: 1,
    });
  });
});

// In a window narrower than the terminal, its box, padding and all, stays
// within the page's column and scrolls sideways instead.
test('in a narrow window the terminal\'s box stays within the page\'s column', async () => {
  await withMenu(420, async (page) => {
    assert.deepEqual(
        await page.evaluate(() => {
          const box = document.getElementById('terminal');
          const column = box.parentElement.getBoundingClientRect();
          const padding = parseFloat(getComputedStyle(box.parentElement).paddingRight);
          return {
            within: box.getBoundingClientRect().right <= column.right - padding + 0.5,
            scrolls: box.scrollWidth > box.clientWidth,
          };
        }),
        {within: true, scrolls: true});
  });
});
