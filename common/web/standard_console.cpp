#include <string>

#include "console_platform.h"
#include "host_byte_source.h"
#include "host_calls.h"
#include "host_output_sink.h"
#include "out_of_memory_reserve.h"
#include "program_failure.h"
#include "stream_console.h"

namespace {

// Runs program on the host's console: key-at-a-time with the clear codes at
// the page's terminal (which draws them itself), script mode otherwise.
int runOnHost(const std::function<int(Console&)>& program, Failure& failure) {
  HostByteSource input;
  HostOutputSink output;
  StreamConsoleMode mode;
  mode.terminalInput = orvenda_host_interactive() != 0;
  mode.clearCodes = mode.terminalInput;
  StreamConsole console(input, output, mode);
  return runCatchingFailure(console, program, failure);
}

// The error line goes to the host, which shows it or writes it to standard
// error.
void reportToHost(const char* programName, const std::string& reason) {
  orvenda_host_error_line(programName, reason.c_str());
}

}  // namespace

int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program) {
  // Before anything can run out of memory: a std::bad_alloc with the heap
  // full and the memory at its maximum is thrown from this block.
  holdOutOfMemoryReserve();
  const int status = runReportingFailure(
      programName, [&program](Failure& failure) { return runOnHost(program, failure); },
      reportToHost);
  orvenda_host_exited(status);
  return status;
}
