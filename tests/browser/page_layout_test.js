'use strict';
// The page's parts around the terminal as the style sheet lays them out:
// the program links on the heading's line, the hint in smaller type than
// the text, and the session file's box apart from what is above it, its
// contents inside its dashed frame.
//   node --test tests/browser/page_layout_test.js
// Environment as fixture.js describes.
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {sharedBrowser, waitForMenu, withPage} = require('./fixture');
const {launchChromium, openPage} = require('./chromium');

const browser = sharedBrowser(launchChromium);

// Lengths in rem, rounded to a hundredth, so that they hold at any root
// font size.
function measure() {
  const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
  const inRem = (length) => Math.round((parseFloat(length) / rem) * 100) / 100;
  const heading = document.querySelector('header h1').getBoundingClientRect();
  const links = document.querySelector('header nav').getBoundingClientRect();
  const hint = getComputedStyle(document.querySelector('.hint'));
  const session = getComputedStyle(document.getElementById('session'));
  return {
    linksBesideHeading: links.left >= heading.right && links.top < heading.bottom,
    hintFont: inRem(hint.fontSize),
    bodyFont: inRem(getComputedStyle(document.body).fontSize),
    sessionMargin: [session.marginTop, session.marginRight, session.marginBottom, session.marginLeft]
        .map(inRem),
    sessionPadding:
        [session.paddingTop, session.paddingRight, session.paddingBottom, session.paddingLeft]
            .map(inRem),
  };
}

test('the links beside the heading, the hint in smaller type, the session box apart', async () => {
  await withPage(() => openPage(browser(), '', {width: 1350, height: 940}), async (page) => {
    await waitForMenu(page);
    assert.deepEqual(await page.evaluate(measure), {
      linksBesideHeading: true,
      hintFont: 0.9,
      bodyFont: 1,
      sessionMargin: [1.5, 0, 0, 0],
      sessionPadding: [0, 1, 0.5, 1],
    });
  });
});
