#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "console_platform.h"
#include "fd_byte_source.h"
#include "fd_output_sink.h"
#include "file_size_signal.h"
#include "key_at_a_time_mode.h"
#include "program_failure.h"
#include "screen_record.h"
#include "stream_console.h"
#include "terminal_codes.h"

namespace {

// TERM=dumb (or no TERM at all) means a terminal without cursor control.
bool terminalUnderstandsEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Runs program with the terminal in key mode; returns its status, or the
// reason it had to stop. The terminal's mode is back when this returns.
int runWithTerminal(const std::function<int(Console&)>& program, Failure& failure) {
  FdByteSource input(STDIN_FILENO);
  FdOutputSink output(STDOUT_FILENO);
  // Typed numbers echo on the terminal they are typed on, which is not
  // standard output when that is redirected to a file or a pipe.
  FdOutputSink terminalEcho(STDIN_FILENO, /*bestEffort=*/true);
  bool outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;

  KeyAtATimeMode keyMode(STDIN_FILENO);
  StreamConsoleMode mode;
  mode.terminalInput = keyMode.active();
  mode.clearCodes = outputIsTerminal && terminalUnderstandsEscapes();
  mode.echo = (keyMode.active() && !outputIsTerminal) ? &terminalEcho : nullptr;
  // At a full-screen terminal the screen is kept, to draw it again after fg.
  std::optional<ScreenRecordingSink> screen;
  if (mode.clearCodes && keyMode.active()) {
    screen.emplace(output, STDOUT_FILENO, kClearScreenCodes);
    keyMode.onResume(&ScreenRecordingSink::redrawCurrent);
  }
  StreamConsole console(input, screen ? static_cast<OutputSink&>(*screen) : output, mode);

  return runCatchingFailure(console, program, failure);
}

}  // namespace

int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program) {
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, which
  // is reported as any output error, after everything up to the limit.
  endOnlyOnSentFileSizeSignals();
  return runReportingFailure(
      programName, [&program](Failure& failure) { return runWithTerminal(program, failure); });
}
