// What the web build's tests can give a program run under node beyond
// support/run_program.h: a directory or a file open only for writing as
// standard input, and standard output
// that fails (a pipe without reader, a full device). A standard stream that
// is closed does not reach the program: node opens /dev/null in its place
// before the program starts.
#pragma once

#include <chrono>
#include <string>

#include "support/run_program.h"

namespace testsupport {

// Numbered as run_program.cpp's JavaScript reads them.
enum class WebInput {
  pipe = 0,       // a pipe fed the input string and then closed
  file = 1,       // a temporary file holding the input string
  directory = 2,  // a directory opened for reading: every read fails
  nothing = 3,    // /dev/null, what node gives a program started without it
  writeOnly = 4,  // a file opened for writing only: every read fails with EBADF
};

enum class WebOutput {
  pipe = 0,        // a pipe collected into ProcessResult::output
  brokenPipe = 1,  // a pipe whose reader has gone before the program starts
  fullDevice = 2,  // /dev/full: every write fails for want of room
  nothing = 3,     // /dev/null
};

struct WebRunOptions {
  WebInput input = WebInput::pipe;
  WebOutput output = WebOutput::pipe;
  // The program is killed after this.
  std::chrono::milliseconds timeout{20000};
};

// Runs program (a .js file) under node with no arguments.
ProcessResult runProgram(const std::string& program, const std::string& input,
                         const WebRunOptions& options);

}  // namespace testsupport
