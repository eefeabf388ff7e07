// Starts a built program with its standard streams set up as a shell would
// set them, and collects what it writes and how it ended. What every system
// can give a program is here; what only POSIX can (descriptors of the
// test's own, limits, signals, the environment) is in
// support/posix/posix_run_options.h, which a Windows test cannot reach: its
// build has no definition of it.
#pragma once

#include <chrono>
#include <string>

namespace testsupport {

enum class ProgramInput {
  pipe,    // a pipe fed the input string and then closed
  file,    // a temporary file holding the input string
  closed,  // nothing: the program starts with standard input closed
};

enum class ProgramOutput {
  pipe,    // a pipe collected into ProcessResult::output
  closed,  // nothing: the program starts with standard output closed
};

struct RunOptions {
  ProgramInput input = ProgramInput::pipe;
  ProgramOutput output = ProgramOutput::pipe;
  // The program is killed after this.
  std::chrono::milliseconds timeout{20000};
};

struct ProcessResult {
  std::string output;       // standard output, when collected
  std::string errorOutput;  // standard error
  int exitStatus = -1;      // exit code, or -1 when the program did not exit normally
  int signal = 0;           // the signal that ended it, if one did (POSIX)
  bool timedOut = false;    // killed after the time limit
};

// Runs program with no arguments.
ProcessResult runProgram(const std::string& program, const std::string& input = {},
                         const RunOptions& options = {});

}  // namespace testsupport
