// Starts a program of the web build under node (the node that runs the test
// program itself) with child_process.spawnSync, and collects what it writes
// and how it ended.
#include "support/run_program.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

#include "support/web/web_run_options.h"

namespace {

// The run's result is kept on the JavaScript side until it is copied out.
// JavaScript, which the formatter would take for C++:
// clang-format off
EM_JS(void, orvenda_test_run_node,
      (const char* program, const char* input, std::size_t inputSize, int inputKind, int outputKind,
       int timeoutMs),
      {
        const childProcess = require("child_process");
        const fs = require("fs");
        const os = require("os");
        const path = require("path");
        const inputBytes = Buffer.from(HEAPU8.subarray(input >>> 0, (input + inputSize) >>> 0));
        const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "orvenda-run-"));
        const opened = [];
        const open = function(file, flags) {
          // Each descriptor is noted as soon as it is open, so the finally block closes it even
          // when a later step throws.
          const fd = fs.openSync(file, flags);
          opened.push(fd);
          return fd;
        };
        try {
          // Each stream ends up as either a word that spawnSync understands or the number of an
          // open descriptor for the program to inherit.
          let stdin = "pipe";
          if (inputKind === 1) {
            fs.writeFileSync(path.join(scratch, "input"), inputBytes);
            stdin = open(path.join(scratch, "input"), "r");
          } else if (inputKind === 2) {
            stdin = open(scratch, "r");
          } else if (inputKind === 3) {
            stdin = "ignore";
          } else if (inputKind === 4) {
            stdin = open(path.join(scratch, "input"), "w");
          }
          let stdout = "pipe";
          if (outputKind === 1) {
            // A FIFO opened by a reader that leaves at once: its writing
            // end is a pipe without reader.
            const fifo = path.join(scratch, "fifo");
            childProcess.execFileSync("mkfifo", [fifo]);
            // Opening a FIFO for writing waits until it has a reader, and a plain open for reading
            // waits for a writer, so either one alone would hang here. The reader therefore opens
            // first, without blocking, and closes only once the writing end is open.
            const reader = fs.openSync(fifo, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
            stdout = open(fifo, fs.constants.O_WRONLY);
            fs.closeSync(reader);
          } else if (outputKind === 2) {
            stdout = open("/dev/full", "w");
          } else if (outputKind === 3) {
            stdout = "ignore";
          }
          // Blocks until the program has ended, so its result is complete when this function
          // returns. The input bytes are handed over only for a pipe; the other kinds read from
          // their descriptor. Without the unlimited maxBuffer, a long output would get the program
          // killed.
          const run = childProcess.spawnSync(process.execPath, [UTF8ToString(program)], {
            input: stdin === "pipe" ? inputBytes : undefined,
            stdio: [stdin, stdout, "pipe"],
            timeout: timeoutMs,
            maxBuffer: Infinity,
          });
          // spawnSync gives null for a stream that was not piped and for the status of a program
          // ended by a signal; these become an empty buffer and -1. A timeout kills with SIGTERM
          // by default, so a program that dies of it yields status -1, signal 15 and timedOut
          // true.
          Module.orvendaTestRun = {
            output: run.stdout || Buffer.alloc(0),
            errorOutput: run.stderr || Buffer.alloc(0),
            status: run.status === null ? -1 : run.status,
            signal: run.signal ? os.constants.signals[run.signal] : 0,
            timedOut: Boolean(run.error && run.error.code === "ETIMEDOUT"),
          };
        } finally {
          opened.forEach(function(fd) { fs.closeSync(fd); });
          fs.rmSync(scratch, {recursive: true, force: true});
        }
      });

// 0: standard output, 1: standard error.
EM_JS(std::size_t, orvenda_test_run_bytes, (int stream), {
  const run = Module.orvendaTestRun;
  return (stream === 0 ? run.output : run.errorOutput).length;
});

// Writes the whole stream with no terminating zero, so the caller must provide as many bytes as
// orvenda_test_run_bytes returns for it. The shift by 0 makes the address unsigned: one at or
// above 2 GB would otherwise arrive negative.
EM_JS(void, orvenda_test_run_copy, (int stream, char* to), {
  const run = Module.orvendaTestRun;
  HEAPU8.set(stream === 0 ? run.output : run.errorOutput, to >>> 0);
});

// 0: the exit status (-1 when killed), 1: the signal, 2: whether it timed out.
EM_JS(int, orvenda_test_run_figure, (int which), {
  const run = Module.orvendaTestRun;
  return which === 0 ? run.status : which === 1 ? run.signal : (run.timedOut ? 1 : 0);
});

// clang-format on

std::string collected(int stream) {
  // The string gets its full length first because the copy writes straight into its storage.
  std::string bytes(orvenda_test_run_bytes(stream), '\0');
  orvenda_test_run_copy(stream, bytes.data());
  return bytes;
}

}  // namespace

namespace testsupport {

ProcessResult runProgram(const std::string& program, const std::string& input,
                         const WebRunOptions& options) {
  // Must come before the calls below: they all read the one stored result, which each run
  // replaces. The input travels with its size, so it may contain zero bytes.
  orvenda_test_run_node(program.c_str(), input.data(), input.size(),
                        static_cast<int>(options.input), static_cast<int>(options.output),
                        static_cast<int>(options.timeout.count()));
  ProcessResult result;
  result.output = collected(0);
  result.errorOutput = collected(1);
  result.exitStatus = orvenda_test_run_figure(0);
  result.signal = orvenda_test_run_figure(1);
  result.timedOut = orvenda_test_run_figure(2) != 0;
  return result;
}

ProcessResult runProgram(const std::string& program, const std::string& input,
                         const RunOptions& options) {
  WebRunOptions web;
  switch (options.input) {
    case ProgramInput::pipe:
      web.input = WebInput::pipe;
      break;
    case ProgramInput::file:
      web.input = WebInput::file;
      break;
    case ProgramInput::closed:
      web.input = WebInput::nothing;
      break;
  }
  web.output = options.output == ProgramOutput::closed ? WebOutput::nothing : WebOutput::pipe;
  web.timeout = options.timeout;
  // The type of web selects the overload above, so this does not call itself.
  return runProgram(program, input, web);
}

}  // namespace testsupport
