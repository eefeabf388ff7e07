'use strict';
// Flow control into xterm.js. Its write only queues the text, which it
// parses a slice at a time between the page's other work, and it drops a
// write once about 50 MB wait (a limit of its own). So the text given and
// not yet parsed is counted through the write callbacks: past the high
// watermark the writer is told to wait, and its wait ends once the count is
// back at the low one, so that the terminal always has some text in hand.
// Loaded as a plain script (file:// allows no modules) and by node's tests.
class TerminalFlow {
  constructor(terminal, {high = 512 * 1024, low = 128 * 1024} = {}) {
    this.terminal = terminal;
    this.high = high;
    this.low = low;
    this.pending = 0; // characters given to the terminal and not yet parsed
    this.waiters = [];
  }

  // True while the terminal holds more than the high watermark.
  get behind() {
    return this.pending > this.high;
  }

  // Queues text; answers with a promise to wait on when the terminal is now
  // behind, nothing otherwise. A write the terminal refuses throws.
  write(text) {
    const length = text.length;
    this.terminal.write(text, () => this.parsed(length));
    this.pending += length;
    return this.behind ? this.caughtUp() : undefined;
  }

  // Settles once the terminal holds no more than the low watermark.
  caughtUp() {
    if (this.pending <= this.low) return Promise.resolve();
    return new Promise((resolve) => this.waiters.push(resolve));
  }

  parsed(length) {
    this.pending -= length;
    if (this.pending > this.low || this.waiters.length === 0) return;
    const waiters = this.waiters;
    this.waiters = [];
    for (const resolve of waiters) resolve();
  }
}

if (typeof module === 'object' && module.exports) {
  module.exports = TerminalFlow;
}
