'use strict';
// The terminal's box: a black frame half a line high around the terminal
// and as wide as its 80 columns on a wide screen, and on a phone no wider
// than the screen, scrolling sideways when the columns are wider.
//   node --test tests/browser/terminal_box_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {sharedBrowser, waitForMenu, withPage} = require('./fixture');
const {launchChromium, openPage} = require('./chromium');

const browser = sharedBrowser(launchChromium);

// The box's and the terminal's own sizes, and the box's colour and frame.
function measure() {
  const box = document.getElementById('terminal');
  const screen = box.querySelector('.xterm-screen').getBoundingClientRect();
  const style = getComputedStyle(box);
  return {
    boxWidth: box.getBoundingClientRect().width,
    boxClientWidth: box.clientWidth,
    boxScrollWidth: box.scrollWidth,
    screenWidth: screen.width,
    viewportWidth: document.documentElement.clientWidth,
    padding: [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft],
    background: style.backgroundColor,
    rootFont: parseFloat(getComputedStyle(document.documentElement).fontSize),
  };
}

test('on a wide screen the box is as wide as the terminal, in a black frame', async () => {
  await withPage(() => openPage(browser(), '', {width: 1350, height: 940}), async (page) => {
    await waitForMenu(page);
    const sizes = await page.evaluate(measure);
    const frame = sizes.rootFont / 2;
    assert.deepEqual(sizes.padding, Array(4).fill(`${frame}px`));
    assert.equal(sizes.background, 'rgb(0, 0, 0)');
    assert.ok(Math.abs(sizes.boxWidth - (sizes.screenWidth + 2 * frame)) <= 1,
              `box ${sizes.boxWidth} px, terminal ${sizes.screenWidth} px`);
  });
});

test('on a narrow phone the box fits the screen and scrolls sideways', async () => {
  await withPage(() => openPage(browser(), '', {width: 320, height: 640, isMobile: true, hasTouch: true}), async (page) => {
    await waitForMenu(page);
    const sizes = await page.evaluate(measure);
    assert.ok(sizes.boxWidth <= sizes.viewportWidth, `box ${sizes.boxWidth} px, screen ${sizes.viewportWidth} px`);
    assert.ok(sizes.boxScrollWidth > sizes.boxClientWidth,
              `the box shows ${sizes.boxClientWidth} of ${sizes.boxScrollWidth} px without scrolling`);
    const scrolled = await page.evaluate(() => {
      const box = document.getElementById('terminal');
      box.scrollLeft = 40;
      return box.scrollLeft;
    });
    assert.equal(scrolled, 40, 'the box scrolls sideways');
  });
});
