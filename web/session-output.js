'use strict';
// The output of a session file played in the page. Every byte is kept for
// the download, whatever the size; the terminal is shown as much as it can
// draw without holding the program back. It draws all of the output while
// that comes slowly (up to turnDrawBytes in each of the program's turns,
// and never while it is behind); past that, the output is passed over, and
// once the terminal has caught up it draws the latest output from a line's
// start, at least a tail's worth (so its last screens are the output's last
// screens, as `tarnel < FILE` shows them at a terminal). The program lets
// the page run every turnMs, so that the page stays responsive, the
// terminal draws, and Ctrl-C reaches it. Should the tab be unable to hold
// the output, no download is made of what part of it was kept.
// Loaded as a plain script (file:// allows no modules) and by node's tests.
class SessionOutput {
  constructor({flow, decode}) {
    this.flow = flow;
    this.decode = decode;
    this.size = 0;        // every byte written
    this.parts = [];      // Blobs of the chunks kept so far
    this.chunk = null;    // the chunk being filled, not yet in a Blob
    this.chunkUsed = 0;
    this.lastChunk = null; // the chunk filled last, which the tail may still view
    this.spare = null;     // a chunk free to be filled again
    this.lost = null;     // why the output could not be kept, once it could not
    this.recent = [];     // the latest pieces, for the tail to draw
    this.recentBytes = 0;
    this.skipping = false; // output not drawn since the terminal fell behind
    this.tailScheduled = false;
    this.drawnThisTurn = 0;
    this.refused = null;   // a write of the tail the terminal refused
    this.lastTurn = performance.now();
  }

  // Takes a piece of the program's output (a view of its memory, copied
  // here); answers with a promise when the program is to let the page run.
  add(bytes) {
    if (this.refused !== null) throw this.refused;
    this.size += bytes.length;
    this.keep(bytes);
    this.draw(bytes);
    return this.turn();
  }

  // Copies bytes into the chunk being filled, a Blob made of each one full:
  // one allocation and one Blob per chunk, whatever the size of the writes.
  // The tail to draw is remembered as views of the chunks; once the output
  // cannot be kept, as a copy of what no chunk holds.
  keep(bytes) {
    let offset = 0; // bytes copied into a chunk and remembered
    try {
      while (this.lost === null && offset < bytes.length) {
        if (this.chunk === null) {
          // Two chunks in turn: a Blob copies its bytes, and the tail is never
          // longer than one chunk, so the one before the last is free again.
          this.chunk = this.spare ?? new Uint8Array(SessionOutput.blobBytes);
          this.spare = this.lastChunk;
          this.lastChunk = this.chunk;
          this.chunkUsed = 0;
        }
        const count = Math.min(bytes.length - offset, this.chunk.length - this.chunkUsed);
        this.chunk.set(bytes.subarray(offset, offset + count), this.chunkUsed);
        this.remember(this.chunk.subarray(this.chunkUsed, this.chunkUsed + count));
        this.chunkUsed += count;
        offset += count;
        if (this.chunkUsed === this.chunk.length) this.gather();
      }
    } catch (error) {
      this.lose(error);
    }
    if (offset < bytes.length) this.remember(bytes.slice(offset));
  }

  // The chunk's bytes so far into a Blob, which the browser may keep outside
  // the page's own memory.
  gather() {
    if (this.chunk === null || this.chunkUsed === 0) return;
    this.parts.push(new Blob([this.chunk.subarray(0, this.chunkUsed)]));
    this.chunk = null;
    this.chunkUsed = 0;
  }

  lose(error) {
    this.lost = error;
    this.parts = [];
    this.chunk = null;
    this.chunkUsed = 0;
    this.spare = null;
  }

  remember(piece) {
    this.recent.push(piece);
    this.recentBytes += piece.length;
    while (this.recentBytes - this.recent[0].length >= SessionOutput.recentBytes) {
      this.recentBytes -= this.recent.shift().length;
    }
  }

  draw(bytes) {
    const room = SessionOutput.turnDrawBytes - this.drawnThisTurn;
    if (!this.skipping && !this.flow.behind && bytes.length <= room) {
      this.drawnThisTurn += bytes.length;
      this.flow.write(this.decode(bytes));
      return;
    }
    this.skipping = true;
    if (this.tailScheduled) return;
    this.tailScheduled = true;
    this.flow.caughtUp().then(() => {
      this.tailScheduled = false;
      this.skipping = false;
      // On a line of its own: the text drawn before may end within a line.
      try {
        this.flow.write(`\r\n${this.decode(this.tail())}`);
      } catch (error) {
        this.refused = error; // the program's next write fails with it
      }
    });
  }

  // The latest output from the start of a line at least tailBytes before its
  // end (a listing's line may be long), or all that is remembered. Only the
  // pieces from that line's start on are looked at and copied.
  tail() {
    let first = this.recent.length; // the pieces taken, from the end
    let taken = 0;
    while (first > 0 && taken < SessionOutput.tailBytes) {
      taken += this.recent[--first].length;
    }
    // Where the tail would start in the first piece taken; then the line end
    // before it, in that piece or in one before it.
    let start = taken - SessionOutput.tailBytes;
    if (start < 0) start = 0;
    for (;;) {
      const lineEnd = start > 0 ? this.recent[first].lastIndexOf(0x0a, start - 1) : -1;
      if (lineEnd >= 0) {
        start = lineEnd + 1;
        break;
      }
      if (first === 0) {
        start = 0;
        break;
      }
      start = this.recent[--first].length;
    }
    const pieces = this.recent.slice(first);
    const all = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0) - start);
    let offset = 0;
    pieces.forEach((piece, index) => {
      const from = index === 0 ? piece.subarray(start) : piece;
      all.set(from, offset);
      offset += from.length;
    });
    return all;
  }

  turn() {
    const now = performance.now();
    if (now - this.lastTurn < SessionOutput.turnMs) return undefined;
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        this.drawnThisTurn = 0;
        this.lastTurn = performance.now();
        resolve();
      };
      channel.port2.postMessage(null);
    });
  }

  // The whole output as one Blob, or null when the tab could not hold it.
  finish() {
    if (this.lost === null) {
      try {
        this.gather();
        const whole = new Blob(this.parts, {type: 'application/octet-stream'});
        if (whole.size === this.size) return whole;
        this.lose(new Error(`${whole.size} of ${this.size} bytes kept`));
      } catch (error) {
        this.lose(error);
      }
    }
    return null;
  }
}

SessionOutput.blobBytes = 8 * 1024 * 1024;
// A line of tarnel's listing is at most 100,000 elements of up to 14 bytes;
// less than a chunk (keep reuses the chunk before the last).
SessionOutput.recentBytes = 4 * 1024 * 1024;
// At least 25 rows of 80 columns however the lines wrap (a row holds at most
// 80 bytes and a line end): over a hundred.
SessionOutput.tailBytes = 8 * 1024;
SessionOutput.turnMs = 40;
SessionOutput.turnDrawBytes = 32 * 1024;

if (typeof module === 'object' && module.exports) {
  module.exports = SessionOutput;
}
