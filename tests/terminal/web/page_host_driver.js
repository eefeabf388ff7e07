// Runs a program of the web build as a page runs it: through a host of its
// own (options.orvendaHost) in key-at-a-time mode, with keys handed over as
// the page's terminal hands them over, a group of bytes at a time.
//
//   node page_host_driver.js < SESSION.json
//
// SESSION: {"program": PATH, "interruptedAtStart": BOOL, "failingWrite": N,
// "steps": [STEP...]}. interruptedAtStart: Ctrl-C came before the program
// started, as when it is pressed while the page still loads the program.
// failingWrite: the program's Nth write is answered with a promise that
// fails with ENOSPC, as a page's output that can hold no more would fail.
// Each step comes after the one before it: {"pause": MS} waits, {"keys": TEXT} hands over TEXT's bytes
// (each character one byte, 0-255) as one arrival, {"end": true} ends the
// input, {"interrupt": true} is Ctrl-C. Once the steps are done it waits for the program's end (at most
// 10 s). Standard output gets the program's output bytes; standard error one
// line per call of exited ("exited STATUS"), of error ("error TEXT"),
// "wrote after Ctrl-C" for a write that came after it, and, once, "asked for
// a wait of 0 ms": such a wait ends at once, so a program that waits for a
// key that way spins, using the CPU all the while the person reads.
'use strict';
const fs = require('fs');

const session = JSON.parse(fs.readFileSync(0, 'latin1'));
const arrived = [];
let wake = null;
let interrupted = false;
let spinReported = false;
const output = [];
const report = [];
let ended;
const end = new Promise((resolve) => {
  ended = resolve;
});

function wakeProgram() {
  if (wake) {
    const resolve = wake;
    wake = null;
    resolve();
  }
}

const host = {
  interactive: true,
  get interrupted() {
    return interrupted;
  },
  read(max) {
    if (arrived.length === 0) {
      return new Uint8Array(0);
    }
    if (arrived[0] === null) {
      return null;
    }
    const bytes = arrived.shift();
    if (bytes.length > max) {
      arrived.unshift(bytes.subarray(max));
      return bytes.subarray(0, max);
    }
    return bytes;
  },
  wait(ms) {
    if (ms === 0 && !spinReported) {
      spinReported = true;
      report.push('asked for a wait of 0 ms');
    }
    return new Promise((resolve) => {
      wake = resolve;
      if (ms >= 0) {
        setTimeout(wakeProgram, ms);
      }
    });
  },
  write(bytes) {
    if (interrupted) {
      report.push('wrote after Ctrl-C');
    }
    output.push(Buffer.from(bytes));
    if (output.length === session.failingWrite) {
      return Promise.reject(Object.assign(new Error('no space'), {code: 'ENOSPC'}));
    }
    return undefined;
  },
  exited(status) {
    report.push('exited ' + status);
    ended();
  },
  error(text) {
    report.push('error ' + text);
  },
};

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const factory = require(session.program);
  interrupted = Boolean(session.interruptedAtStart);
  await factory({orvendaHost: host});
  for (const step of session.steps) {
    if (step.pause !== undefined) {
      await pause(step.pause);
    } else if (step.keys !== undefined) {
      arrived.push(new Uint8Array(Buffer.from(step.keys, 'latin1')));
      wakeProgram();
    } else if (step.end) {
      arrived.push(null);
      wakeProgram();
    } else if (step.interrupt) {
      interrupted = true;
      wakeProgram();
    }
  }
  await Promise.race([end, pause(10000)]);
  // A second report of the end would come at once, if at all.
  await pause(100);
  fs.writeSync(1, Buffer.concat(output));
  fs.writeSync(2, report.map((line) => line + '\n').join(''));
  process.exit(0);
}

main();
