'use strict';
// The screen reader mode set aside during a flood of output, on a terminal
// that logs what is done to it and a clock the test moves: the mode stays
// aside for as long as floods keep coming, and is back, its own live region
// silenced and its rows named, 300 ms after the last.
//   node --test tests/browser/screen_reader_mode_test.js
const {test, afterEach} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const {keep} = require(path.join(__dirname, '../../web/screen-reader-mode.js'));

// setTimeout and clearTimeout on a clock that moves only in advance().
class FakeClock {
  constructor() {
    this.now = 0;
    this.timers = new Map(); // id: {at, run}
    this.nextId = 1;
  }

  install() {
    this.saved = {setTimeout: globalThis.setTimeout, clearTimeout: globalThis.clearTimeout};
    globalThis.setTimeout = (run, ms) => {
      this.timers.set(this.nextId, {at: this.now + ms, run});
      return this.nextId++;
    };
    globalThis.clearTimeout = (id) => this.timers.delete(id);
  }

  uninstall() {
    if (this.saved) Object.assign(globalThis, this.saved);
  }

  // Moves to time `to`, running each timer due on the way at its time.
  advance(to) {
    for (;;) {
      const due = [...this.timers].filter(([, timer]) => timer.at <= to)
                      .sort(([, a], [, b]) => a.at - b.at)[0];
      if (!due) break;
      this.timers.delete(due[0]);
      this.now = due[1].at;
      due[1].run();
    }
    this.now = to;
  }
}

// xterm.js's terminal as far as the mode goes: its option and the live
// region, each change logged with the clock's time.
function loggingTerminal(clock) {
  const log = [];
  let mode = false;
  const element = (name) => ({
    setAttribute: (attribute, value) => log.push([clock.now, name, attribute, value]),
  });
  const parts = new Map([['.live-region', element('live region')],
                         ['.xterm-accessibility-tree', element('rows')]]);
  return {
    log,
    options: {
      get screenReaderMode() {
        return mode;
      },
      set screenReaderMode(value) {
        mode = value;
        log.push([clock.now, 'screenReaderMode', value]);
      },
    },
    element: {querySelector: (selector) => parts.get(selector) ?? null},
  };
}

const clock = new FakeClock();
afterEach(() => clock.uninstall());

test('the mode stays aside while floods come, and is back 300 ms after the last', () => {
  clock.install();
  const terminal = loggingTerminal(clock);
  const mode = keep(terminal, 'Screen');
  // A flood every 100 ms for a second, then a pause; later another flood.
  for (let at = 0; at <= 1000; at += 100) {
    clock.advance(at);
    mode.flooded();
  }
  clock.advance(2000);
  mode.flooded();
  clock.advance(5000);
  assert.deepEqual(terminal.log, [
    [0, 'screenReaderMode', true],
    [0, 'live region', 'aria-live', 'off'],
    [0, 'live region', 'aria-hidden', 'true'],
    [0, 'rows', 'aria-label', 'Screen'],
    [0, 'screenReaderMode', false],
    [1300, 'screenReaderMode', true],
    [1300, 'live region', 'aria-live', 'off'],
    [1300, 'live region', 'aria-hidden', 'true'],
    [1300, 'rows', 'aria-label', 'Screen'],
    [2000, 'screenReaderMode', false],
    [2300, 'screenReaderMode', true],
    [2300, 'live region', 'aria-live', 'off'],
    [2300, 'live region', 'aria-hidden', 'true'],
    [2300, 'rows', 'aria-label', 'Screen'],
  ]);
});
