'use strict';
// The page's script elements, each with its attributes: two run where they
// stand, before the parts they set up are painted; the rest are deferred,
// so that nothing waits for them to be fetched, and run in this order once
// the page is parsed. A script no longer deferred runs before the ones
// above it, which a browser running the page shows no sign of until it
// needs one of them.
//   node --test tests/browser/page_script_elements_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {pageSource} = require('./fixture');

const page = pageSource();

// Why the first two are not deferred: the page's language is chosen before
// its text is painted, and the terminal's box takes its size before anything
// under it is.
const scripts = [
  'src="page-language.js"',
  'src="terminal-fit.js"',
  'src="xterm.js" defer',
  'src="keys.js" defer',
  'src="text-input.js" defer',
  'src="touch-keys.js" defer',
  'src="screen-reader-mode.js" defer',
  'src="output-lines.js" defer',
  'src="examples.js" defer',
  'src="console-host.js" defer',
  'src="terminal-flow.js" defer',
  'src="session-output.js" defer',
  'src="page.js" defer',
  'src="served-app.js" defer',
];

test('every script element, in order, with its attributes and nothing inside', () => {
  const elements = [...page.matchAll(/<script\b([^>]*)>([^]*?)<\/script>/gi)];
  assert.deepEqual(elements.map((match) => match[1].trim().replace(/\s+/g, ' ')), scripts);
  assert.deepEqual(elements.map((match) => match[2]), scripts.map(() => ''), 'inline script');
  assert.equal((page.match(/<script\b/gi) ?? []).length, scripts.length, 'script elements in all');
});
