'use strict';
// A session's output on the page's terminal, with sizes small enough to see
// each edge: what is drawn as it comes, and the tail drawn once the output
// came too fast, which must start at a line's start and end at the output's
// end, also when the tab could not keep the output for its download.
//   node --test tests/browser/session_output_test.js
const {test, beforeEach, afterEach} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const SessionOutput = require(path.join(__dirname, '../../web/session-output.js'));
const TerminalFlow = require(path.join(__dirname, '../../web/terminal-flow.js'));

// A terminal that parses every write at once and keeps its text.
class DrawingTerminal {
  constructor() {
    this.texts = [];
  }

  write(text, parsed) {
    this.texts.push(text);
    parsed();
  }
}

const decode = (bytes) => Buffer.from(bytes).toString('latin1');
const bytesOf = (text) => Uint8Array.from(Buffer.from(text, 'latin1'));

const shipped = {...SessionOutput};
const NodeBlob = globalThis.Blob;
beforeEach(() => {
  Object.assign(SessionOutput, {
    blobBytes: 32,
    recentBytes: 64,
    tailBytes: 20,
    turnDrawBytes: 16,
    turnMs: Infinity, // one turn: the test never lets the page run between writes
  });
});
afterEach(() => {
  Object.assign(SessionOutput, shipped);
  globalThis.Blob = NodeBlob;
});

// Plays pieces of output, written one after another, and returns every text
// the terminal got, once the tail (if any) is drawn.
async function drawn(pieces) {
  const terminal = new DrawingTerminal();
  const output = new SessionOutput({flow: new TerminalFlow(terminal), decode});
  for (const piece of pieces) assert.equal(output.add(bytesOf(piece)), undefined);
  await new Promise((resolve) => setImmediate(resolve));
  return {texts: terminal.texts, output};
}

const tailCases = [
  {
    why: 'a line starts just where the last 20 bytes do',
    pieces: ['one\ntwo\nthree\nfour\nfive\nsix\n'],
    texts: ['\r\nthree\nfour\nfive\nsix\n'],
  },
  {
    why: 'a line ends where the last 20 bytes start: the line before is taken whole',
    pieces: ['one\ntwo\nthree\nfour\nfive\nsix\nabcd\n'],
    texts: ['\r\nthree\nfour\nfive\nsix\nabcd\n'],
  },
  {
    why: 'the line starts in the middle of an earlier piece',
    pieces: ['menu\n', 'xx\nyyyyyyyyyyyyyyy', 'z'.repeat(30)],
    texts: ['menu\n', `\r\nyyyyyyyyyyyyyyy${'z'.repeat(30)}`],
  },
  {
    why: 'the line starts with an earlier piece',
    pieces: ['menu\n', 'x'.repeat(20), 'z'.repeat(30)],
    texts: ['menu\n', `\r\n${'x'.repeat(20)}${'z'.repeat(30)}`],
  },
  {
    why: 'no line end: all that is remembered',
    pieces: ['y'.repeat(40)],
    texts: [`\r\n${'y'.repeat(40)}`],
  },
  {
    why: 'output drawn as it came, then lines too many for the turn',
    pieces: ['menu\n', 'ok\n', 'line 01\nline 02\nline 03\nline 04\n'],
    texts: ['menu\n', 'ok\n', '\r\nline 02\nline 03\nline 04\n'],
  },
];

for (const {why, pieces, texts} of tailCases) {
  test(`the tail: ${why}`, async () => {
    assert.deepEqual((await drawn(pieces)).texts, texts);
  });
}

// A line far longer than what is remembered for the tail (a listing of one
// huge vector): the tail is the least run of the latest pieces that holds
// recentBytes, not the whole output, which would be drawn at once and kept
// twice. The chunks hold twice what is remembered, as the shipped sizes do.
test('the tail of a line longer than what is remembered is its last pieces only', async () => {
  SessionOutput.blobBytes = 128;
  const letters = [...'abcdefghijklmnopqrst'];
  const {texts} = await drawn(letters.map((letter) => letter.repeat(10)));
  assert.deepEqual(texts,
                   ['a'.repeat(10), `\r\n${letters.slice(13).map((l) => l.repeat(10)).join('')}`]);
});

// Each line is 8 bytes: the 32-byte chunk fills at the end of line 04, where
// the Blob is refused. The tail must show what the output ends with, once.
const line = (number) => `line ${String(number).padStart(2, '0')}\n`;
const refusedCases = [
  {
    why: 'the output goes on well past the chunk',
    pieces: Array.from({length: 10}, (_, index) => line(index + 1)),
    texts: [line(1), line(2), `\r\n${line(8)}${line(9)}${line(10)}`],
  },
  {
    why: 'the output ends with the piece that filled the chunk',
    pieces: [line(1), line(2), line(3), line(4)],
    texts: [line(1), line(2), `\r\n${line(2)}${line(3)}${line(4)}`],
  },
  {
    why: 'the chunk fills within a piece, shortly before the output ends',
    pieces: [line(1), line(2), line(3), line(4) + line(5)],
    texts: [line(1), line(2), `\r\n${line(3)}${line(4)}${line(5)}`],
  },
];

for (const {why, pieces, texts} of refusedCases) {
  test(`a tab that cannot keep the output still ends the terminal on the output's end: ${why}`,
       async () => {
    globalThis.Blob = function RefusedBlob() {
      throw new RangeError('Array buffer allocation failed');
    };
    const {texts: shown, output} = await drawn(pieces);
    assert.deepEqual(shown, texts);
    assert.equal(output.finish(), null);
    assert.equal(output.size, pieces.join('').length);
  });
}
