'use strict';
// One run's console as the program sees it (the factory's options.orvendaHost):
// a queue of input bytes the page fills and the program drains in blocks, the
// program's waits, which settle as soon as input arrives, ends or Ctrl-C comes,
// and its output and exit, passed on to the page. The page may answer output
// with a promise (its terminal is behind): the program's write then waits
// for it, or for Ctrl-C.
class OrvendaConsoleHost {
  // onWaitForInput, when given, is told each time the program waits for
  // input with no time limit and none has come.
  constructor({interactive, onOutput, onExit, onError, onWaitForInput}) {
    this.chunks = [];       // Uint8Array pieces not yet read, oldest first
    this.offset = 0;        // bytes of chunks[0] already read
    this.queued = 0;        // bytes waiting in chunks
    this.inputEnded = false;
    this.wakers = new Set();
    this.writeWakers = new Set();
    this.exitStatus = null;
    this.exitWatchers = [];
    this.onWaitForInput = onWaitForInput;

    const self = this;
    this.host = {
      interactive,
      interrupted: false,
      read(max) { return self.read(max); },
      wait(ms) { return self.wait(ms); },
      write(bytes) { return self.write(onOutput(bytes)); },
      exited(status) {
        if (self.exitStatus !== null) return;
        self.exitStatus = status;
        onExit(status, self.host.interrupted);
        for (const watcher of self.exitWatchers) watcher(status);
        self.exitWatchers = [];
      },
      error(text) { if (onError) onError(text); },
    };
  }

  get ended() { return this.exitStatus !== null; }

  // Resolves with the exit status once the program has ended.
  whenExited() {
    if (this.ended) return Promise.resolve(this.exitStatus);
    return new Promise((resolve) => this.exitWatchers.push(resolve));
  }

  push(bytes) {
    if (bytes.length === 0 || this.inputEnded) return;
    this.chunks.push(bytes);
    this.queued += bytes.length;
    this.wake();
  }

  endInput() {
    this.inputEnded = true;
    this.wake();
  }

  interrupt() {
    this.host.interrupted = true;
    this.wake();
    for (const waker of [...this.writeWakers]) waker();
  }

  // What the program's write waits on: the page's promise, if any, cut short
  // by Ctrl-C. Input arriving does not end it.
  write(caughtUp) {
    if (!caughtUp) return undefined;
    return new Promise((resolve, reject) => {
      const waker = () => {
        this.writeWakers.delete(waker);
        resolve();
      };
      this.writeWakers.add(waker);
      caughtUp.then(waker, (error) => {
        this.writeWakers.delete(waker);
        reject(error);
      });
    });
  }

  read(max) {
    if (this.queued === 0) return this.inputEnded ? null : new Uint8Array(0);
    const length = Math.min(max, this.queued);
    const bytes = new Uint8Array(length);
    let filled = 0;
    while (filled < length) {
      const chunk = this.chunks[0];
      const taken = Math.min(length - filled, chunk.length - this.offset);
      bytes.set(chunk.subarray(this.offset, this.offset + taken), filled);
      filled += taken;
      this.offset += taken;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    this.queued -= length;
    return bytes;
  }

  // ms < 0 waits with no time limit.
  wait(ms) {
    if (this.queued > 0 || this.inputEnded || this.host.interrupted) return Promise.resolve();
    if (ms < 0 && this.onWaitForInput) this.onWaitForInput();
    return new Promise((resolve) => {
      let timer = null;
      const waker = () => {
        if (timer !== null) clearTimeout(timer);
        this.wakers.delete(waker);
        resolve();
      };
      if (ms >= 0) timer = setTimeout(waker, ms);
      this.wakers.add(waker);
    });
  }

  wake() {
    for (const waker of [...this.wakers]) waker();
  }
}

if (typeof module === 'object' && module.exports) {
  module.exports = OrvendaConsoleHost;
}
