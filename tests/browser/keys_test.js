'use strict';
// The page's key bytes, against Windows-1250 as the code page's table has it.
//   node --test tests/browser/keys_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const {keyBytes} = require(path.join(__dirname, '../../web/keys.js'));

const cases = [
  // what the terminal sends, the bytes the program gets, why
  ['13', [0x31, 0x33], 'ASCII as it is'],
  ['\x1b[A', [0x1b, 0x5b, 0x41], 'an arrow as the bytes an xterm sends'],
  ['\r', [0x0d], 'Enter'],
  ['\x7f', [0x7f], 'Backspace (DEL)'],
  ['\x1b', [0x1b], 'Esc'],
  ['\u0142', [0xb3], 'l with stroke'],
  ['\u0141', [0xa3], 'capital L with stroke'],
  ['\u00f3', [0xf3], 'o with acute'],
  ['\u0105\u0119\u015b\u017a\u017c', [0xb9, 0xea, 0x9c, 0x9f, 0xbf], 'a e s z z with their marks'],
  ['\u0104\u015a\u0179', [0xa5, 0x8c, 0x8f], 'capitals A S Z with their marks'],
  ['\u20ac\u201e\u00a0\u02d9', [0x80, 0x84, 0xa0, 0xff],
   'euro, low quote, no-break space, dot above'],
  ['\u00e9\u00fc', [0xe9, 0xfc], 'letters Windows-1250 shares with Latin-1'],
  ['\u00f1\u0436', [0x81, 0x81], 'letters the code page lacks: one 0x81 each'],
  ['\u{1f600}', [0x81], 'a surrogate pair: one 0x81'],
  ['1\u{1f600}2', [0x31, 0x81, 0x32], 'a surrogate pair between digits'],
  ['\ud800', [0x81], 'a lone surrogate'],
];

for (const [typed, expected, why] of cases) {
  test(`${why}: ${JSON.stringify(typed)}`, () => {
    assert.deepEqual(Array.from(keyBytes(typed)), expected);
  });
}
