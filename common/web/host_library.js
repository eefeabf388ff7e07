// The program's console in JavaScript: the calls of host_calls.h over the
// host the page passes as Module.orvendaHost, or, under node with no such
// host, over node's standard input, output and error (script mode, binary).
// What a host supplies is described in the page's interface: read(max),
// wait(ms), write(bytes) (which may answer with a promise: the program then
// waits until it settles), interrupted, exited(status), error(text).
//
// Linked with --js-library; orvenda_host_wait suspends the program through
// Asyncify, and so does the write while the host's terminal is behind; the
// read, the look at input and the write also suspend it once the page has
// interrupted the program: those never resume it.

mergeInto(LibraryManager.library, {
  $OrvendaHost__deps: ['$ERRNO_CODES'],
  $OrvendaHost__postset: 'OrvendaHost.watchAborts();',
  $OrvendaHost: {
    current: null,
    // Bytes a look at the input has taken from the host before the program
    // reads them.
    pending: null,
    ended: false,
    exitReported: false,
    // The status a program ended by a crash (abort, std::terminate, a trap)
    // reports, as a shell reports SIGABRT.
    crashStatus: 134,
    // The status after Ctrl-C, as a shell reports SIGINT.
    interruptStatus: 130,

    host: function() {
      if (!OrvendaHost.current) {
        OrvendaHost.current = Module['orvendaHost'] ||
            (ENVIRONMENT_IS_NODE ? OrvendaHost.nodeHost() : null);
        if (!OrvendaHost.current) {
          throw new Error('no orvendaHost given to the program');
        }
      }
      return OrvendaHost.current;
    },

    // The C library's number of an error that node names by its code (EPIPE),
    // as a negative result; EIO for one it does not know.
    errno: function(error) {
      var code = error && ERRNO_CODES[error.code];
      return -(code || ERRNO_CODES['EIO']);
    },

    // Standard input, output and error of node, as the program's console in
    // script mode. Reads block (fs.readSync), so a look at the input without
    // waiting answers that nothing has arrived; a descriptor left
    // non-blocking by another program is waited on and read again.
    nodeHost: function() {
      var fs = require('fs');
      var buffer = Buffer.alloc(4096);
      var sleeper = new Int32Array(new SharedArrayBuffer(4));
      return {
        node: true,
        interactive: false,
        interrupted: false,
        read: function(max) {
          if (buffer.length < max) {
            buffer = Buffer.alloc(max);
          }
          var count;
          try {
            count = fs.readSync(0, buffer, 0, max, null);
          } catch (e) {
            if (e.code === 'EAGAIN' || e.code === 'EWOULDBLOCK') {
              return new Uint8Array(0);
            }
            if (e.code === 'EOF') {
              return null;
            }
            throw e;
          }
          return count === 0 ? null : buffer.subarray(0, count);
        },
        wait: function(ms) {
          var pause = ms < 0 || ms > 10 ? 10 : ms;
          return new Promise(function(resolve) {
            setTimeout(resolve, pause);
          });
        },
        write: function(bytes) {
          var done = 0;
          while (done < bytes.length) {
            try {
              done += fs.writeSync(1, bytes, done, bytes.length - done);
            } catch (e) {
              if (e.code !== 'EAGAIN' && e.code !== 'EWOULDBLOCK') {
                throw e;
              }
              Atomics.wait(sleeper, 0, 0, 1);
            }
          }
        },
        error: function(text) {
          try {
            fs.writeSync(2, text + '\n');
          } catch (e) {
            // Nowhere left to say it: the status still tells.
          }
        },
        exited: function(status) {
          process.exitCode = status;
        },
      };
    },

    reportExit: function(status) {
      if (OrvendaHost.exitReported) {
        return;
      }
      OrvendaHost.exitReported = true;
      var host = OrvendaHost.current || Module['orvendaHost'];
      if (host) {
        host.exited(status);
      } else if (ENVIRONMENT_IS_NODE) {
        process.exitCode = status;
      }
    },

    // An abort (std::terminate among them) ends the program with the crash
    // status; the page's own onAbort, if any, still runs.
    watchAborts: function() {
      var pageOnAbort = Module['onAbort'];
      Module['onAbort'] = function(what) {
        OrvendaHost.reportExit(OrvendaHost.crashStatus);
        if (pageOnAbort) {
          pageOnAbort(what);
        }
      };
    },

    // After Ctrl-C in the page: the end is reported and the program is
    // suspended for good, so that it writes nothing more.
    stopIfInterrupted: function() {
      var host = OrvendaHost.host();
      if (!host.interrupted) {
        return false;
      }
      OrvendaHost.reportExit(OrvendaHost.interruptStatus);
      return true;
    },

    // True once a read would answer at once with bytes or the end; takes
    // what the page has into pending to tell.
    ready: function() {
      if (OrvendaHost.ended || (OrvendaHost.pending && OrvendaHost.pending.length > 0)) {
        return true;
      }
      var host = OrvendaHost.host();
      if (host.node) {
        return false;
      }
      var bytes = host.read(4096);
      if (bytes === null) {
        OrvendaHost.ended = true;
        return true;
      }
      if (bytes.length > 0) {
        OrvendaHost.pending = bytes.slice();
        return true;
      }
      return false;
    },

    // Resumes the program with value; a crash in what it runs then is
    // reported here, as nothing else would see it.
    resume: function(wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (!(e instanceof ExitStatus)) {
          err('program crashed: ' + e);
          OrvendaHost.reportExit(OrvendaHost.crashStatus);
        }
      }
    },

    // Suspends the program for good.
    suspendForGood: function() {
      return Asyncify.handleSleep(function() {});
    },
  },

  orvenda_host_interactive__deps: ['$OrvendaHost'],
  orvenda_host_interactive: function() {
    return OrvendaHost.host().interactive ? 1 : 0;
  },

  orvenda_host_read__deps: ['$OrvendaHost'],
  orvenda_host_read: function(bytes, size) {
    if (OrvendaHost.stopIfInterrupted()) {
      return OrvendaHost.suspendForGood();
    }
    var chunk = OrvendaHost.pending;
    OrvendaHost.pending = null;
    if (!chunk || chunk.length === 0) {
      if (OrvendaHost.ended) {
        return -1;
      }
      try {
        chunk = OrvendaHost.host().read(size);
      } catch (e) {
        OrvendaHost.ended = true;
        return OrvendaHost.errno(e);
      }
      if (chunk === null) {
        OrvendaHost.ended = true;
        return -1;
      }
    }
    var count = Math.min(size, chunk.length);
    HEAPU8.set(chunk.subarray(0, count), bytes >>> 0);
    if (count < chunk.length) {
      OrvendaHost.pending = chunk.slice(count);
    }
    return count;
  },

  orvenda_host_input_ready__deps: ['$OrvendaHost'],
  orvenda_host_input_ready: function() {
    if (OrvendaHost.stopIfInterrupted()) {
      return OrvendaHost.suspendForGood();
    }
    return OrvendaHost.ready() ? 1 : 0;
  },

  orvenda_host_wait__deps: ['$OrvendaHost'],
  orvenda_host_wait: function(milliseconds) {
    // When the program resumes, this is called again to hand over the value:
    // only handleSleep may answer then.
    if (Asyncify.state === Asyncify.State.Normal) {
      if (OrvendaHost.stopIfInterrupted()) {
        return OrvendaHost.suspendForGood();
      }
      if (OrvendaHost.ready()) {
        return 1;
      }
    }
    return Asyncify.handleSleep(function(wakeUp) {
      OrvendaHost.host().wait(milliseconds).then(function() {
        if (!OrvendaHost.stopIfInterrupted()) {
          OrvendaHost.resume(wakeUp, OrvendaHost.ready() ? 1 : 0);
        }
      }, function(error) {
        err('the host\'s wait failed: ' + error);
        OrvendaHost.resume(wakeUp, 0);
      });
    });
  },

  orvenda_host_write__deps: ['$OrvendaHost'],
  orvenda_host_write: function(bytes, size) {
    // A host whose terminal is behind answers with a promise that settles
    // once it has caught up: the program waits there, as a write to a slow
    // terminal blocks. When the program resumes, this is called again to
    // hand over the result: only handleSleep may answer then.
    if (Asyncify.state !== Asyncify.State.Normal) {
      return Asyncify.handleSleep(function() {});
    }
    if (OrvendaHost.stopIfInterrupted()) {
      return OrvendaHost.suspendForGood();
    }
    var caughtUp;
    try {
      caughtUp = OrvendaHost.host().write(HEAPU8.subarray(bytes >>> 0, (bytes + size) >>> 0));
    } catch (e) {
      return OrvendaHost.errno(e);
    }
    if (!caughtUp || typeof caughtUp.then !== 'function') {
      return 0;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      caughtUp.then(function() {
        if (!OrvendaHost.stopIfInterrupted()) {
          OrvendaHost.resume(wakeUp, 0);
        }
      }, function(error) {
        if (!OrvendaHost.stopIfInterrupted()) {
          OrvendaHost.resume(wakeUp, OrvendaHost.errno(error));
        }
      });
    });
  },

  orvenda_host_error_line__deps: ['$OrvendaHost'],
  orvenda_host_error_line: function(programName, reason) {
    var host = OrvendaHost.host();
    if (host.error) {
      host.error(UTF8ToString(programName) + ': ' + UTF8ToString(reason));
    }
  },

  orvenda_host_exited__deps: ['$OrvendaHost'],
  orvenda_host_exited: function(status) {
    OrvendaHost.reportExit(status);
  },
});
