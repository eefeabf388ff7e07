'use strict';
// One run's console as the program sees it, under node alone: input read in
// blocks across the page's pieces, the program's waits settling as soon as
// input is there, ends or Ctrl-C comes, its writes held by the page's
// promise, and its exit told once.
//   node --test tests/browser/console_host_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const OrvendaConsoleHost = require(path.join(__dirname, '../../web/console-host.js'));

// Whether promise has settled once the pending callbacks have run.
async function settled(promise) {
  let done = false;
  promise.then(() => (done = true), () => (done = true));
  await new Promise((resolve) => setImmediate(resolve));
  return done;
}

function consoleHost({onOutput = () => undefined} = {}) {
  const exits = [];
  const waitsTold = [];
  const console = new OrvendaConsoleHost({
    interactive: true,
    onOutput,
    onExit: (status, interrupted) => exits.push([status, interrupted]),
    onWaitForInput: () => waitsTold.push('waiting'),
  });
  return {console, host: console.host, exits, waitsTold};
}

const bytes = (text) => new TextEncoder().encode(text);
const text = (read) => new TextDecoder().decode(read);

test('input is read in blocks of at most the size asked, across the pieces pushed', () => {
  const {console, host} = consoleHost();
  console.push(bytes('ab'));
  console.push(bytes('cde'));
  console.push(bytes(''));
  console.push(bytes('f'));
  assert.deepEqual([3, 1, 5, 5].map((max) => text(host.read(max))), ['abc', 'd', 'ef', '']);
});

test('reading gives an empty block while input may come, and null once it has ended', () => {
  const {console, host} = consoleHost();
  assert.equal(host.read(10).length, 0);
  console.push(bytes('x'));
  console.endInput();
  console.push(bytes('ignored'));
  assert.equal(text(host.read(10)), 'x');
  assert.equal(host.read(10), null);
});

const waitCases = [
  // what happened before the wait, whether the wait has settled at once
  ['nothing', () => {}, false],
  ['input queued', (console) => console.push(bytes('1')), true],
  ['input ended', (console) => console.endInput(), true],
  ['Ctrl-C', (console) => console.interrupt(), true],
];

for (const [name, before, atOnce] of waitCases) {
  test(`a wait with no time limit after ${name} ${atOnce ? 'settles at once' : 'waits'}` +
       `${atOnce ? '' : ', and the page is told'}`,
       async () => {
         const {console, host, waitsTold} = consoleHost();
         before(console);
         assert.equal(await settled(host.wait(-1)), atOnce);
         assert.deepEqual(waitsTold, atOnce ? [] : ['waiting']);
       });
}

const wakeCases = [
  ['input arrives', (console) => console.push(bytes('1'))],
  ['input ends', (console) => console.endInput()],
  ['Ctrl-C comes', (console) => console.interrupt()],
];

for (const [name, event] of wakeCases) {
  test(`a waiting program wakes when ${name}`, async () => {
    const {console, host} = consoleHost();
    const waiting = host.wait(-1);
    assert.equal(await settled(waiting), false);
    event(console);
    assert.equal(await settled(waiting), true);
  });
}

test('a wait with a time limit ends when it is up, and the page is not told of it',
     async () => {
       const {host, waitsTold} = consoleHost();
       await host.wait(5);
       assert.deepEqual(waitsTold, []);
     });

test('a write waits for the page to catch up, or for Ctrl-C', async () => {
  let catchUp;
  const {console, host} = consoleHost({
    onOutput: () => new Promise((resolve) => (catchUp = resolve)),
  });
  const first = host.write(bytes('a'));
  console.push(bytes('input does not end it'));
  assert.equal(await settled(first), false);
  catchUp();
  assert.equal(await settled(first), true);

  const second = host.write(bytes('b'));
  assert.equal(await settled(second), false);
  console.interrupt();
  assert.equal(await settled(second), true);
  assert.equal(host.interrupted, true);
});

test('a write the page takes at once does not wait', () => {
  const written = [];
  const {host} = consoleHost({
    onOutput: (output) => {
      written.push(text(output));
    },
  });
  assert.equal(host.write(bytes('menu')), undefined);
  assert.deepEqual(written, ['menu']);
});

test('the exit is told once, to the page and to everyone waiting for it', async () => {
  const {console, host, exits} = consoleHost();
  assert.equal(console.ended, false);
  const before = console.whenExited();
  assert.equal(await settled(before), false);
  console.interrupt();
  host.exited(130);
  host.exited(0);
  assert.equal(console.ended, true);
  assert.deepEqual(exits, [[130, true]]);
  assert.equal(await before, 130);
  assert.equal(await console.whenExited(), 130);
});
