// Runs a program with its standard input fed from a string and its standard
// output collected through a pipe, as a script or a shell pipeline would.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  std::string output;       // everything written to standard output
  std::string errorOutput;  // everything written to standard error
  int exitStatus = -1;      // exit code, or -1 when the program did not exit normally
  int signal = 0;           // the signal that ended it, if one did
  bool timedOut = false;    // killed after the time limit
};

// Runs program with no arguments (plus extraEnv entries such as "TERM=dumb")
// and input as its whole standard input, which is then closed. The program
// is killed after timeoutMillis. A positive addressSpaceBytes limits the
// program's address space (RLIMIT_AS), as `ulimit -v` does.
ProcessResult runWithInput(const std::string& program, const std::string& input,
                           int timeoutMillis = 20000, const std::vector<std::string>& extraEnv = {},
                           long long addressSpaceBytes = 0);
