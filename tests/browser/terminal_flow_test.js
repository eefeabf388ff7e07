'use strict';
// The page's flow control into the terminal, on a terminal that parses only
// when told to: a write waits only once more than the high watermark is
// unparsed, and that wait ends once no more than the low one is.
//   node --test tests/browser/terminal_flow_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const TerminalFlow = require(path.join(__dirname, '../../web/terminal-flow.js'));

// Takes text as xterm.js does, and parses the oldest write on parseNext().
class HeldTerminal {
  constructor() {
    this.unparsed = [];
  }

  write(text, parsed) {
    this.unparsed.push(parsed);
  }

  parseNext() {
    this.unparsed.shift()();
  }
}

const watermarks = {high: 100, low: 40};

// Whether promise has settled once the pending callbacks have run.
async function settled(promise) {
  let done = false;
  promise.then(() => (done = true));
  await new Promise((resolve) => setImmediate(resolve));
  return done;
}

const writeCases = [
  // unparsed before, the write's length, whether the writer waits
  [0, 100, false, 'up to the high watermark'],
  [0, 101, true, 'past the high watermark in one write'],
  [99, 1, false, 'reaching the high watermark'],
  [100, 1, true, 'one past the high watermark'],
  [40, 1, false, 'just past the low watermark'],
  [41, 59, false, 'between the watermarks'],
  [150, 0, true, 'nothing written while behind'],
];

for (const [before, length, waits, why] of writeCases) {
  test(`a write ${waits ? 'waits' : 'goes on'}: ${why} (${before} + ${length})`, () => {
    const flow = new TerminalFlow(new HeldTerminal(), watermarks);
    if (before > 0) flow.write('a'.repeat(before));
    const wait = flow.write('b'.repeat(length));
    assert.equal(wait instanceof Promise, waits, `the write answered ${wait}`);
    assert.equal(flow.behind, waits);
  });
}

test('the wait ends once the terminal holds no more than the low watermark', async () => {
  const terminal = new HeldTerminal();
  const flow = new TerminalFlow(terminal, watermarks);
  for (const length of [60, 1]) assert.equal(flow.write('a'.repeat(length)), undefined);
  const wait = flow.write('b'.repeat(40));
  assert.ok(wait instanceof Promise);
  // What stays unparsed after each parse, and whether the writer goes on then.
  const seen = [];
  for (let parse = 0; parse < 2; parse++) {
    terminal.parseNext();
    seen.push([flow.pending, await settled(wait)]);
  }
  assert.deepEqual(seen, [[41, false], [40, true]]);
});

test('a writer that asks while the terminal is at the low watermark goes on at once', async () => {
  const terminal = new HeldTerminal();
  const flow = new TerminalFlow(terminal, watermarks);
  flow.write('a'.repeat(40));
  assert.equal(await settled(flow.caughtUp()), true);
  flow.write('b');
  assert.equal(await settled(flow.caughtUp()), false);
});
