#include "standard_console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "fd_byte_source.h"
#include "fd_output_sink.h"
#include "file_size_signal.h"
#include "key_at_a_time_mode.h"
#include "screen_record.h"
#include "stream_console.h"
#include "terminal_codes.h"

namespace {

// TERM=dumb (or no TERM at all) means a terminal without cursor control.
bool terminalUnderstandsEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

int report(const char* programName, const std::string& what) {
  static_cast<void>(std::fprintf(stderr, "%s: %s\n", programName, what.c_str()));
  return 1;
}

// Puts the finished screens on the screen before a fatal error is reported;
// a second failure while doing so changes nothing about that report.
void flushWhatWasComposed(Console& console) {
  try {
    console.flush();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one reported
  }
}

// Runs program with the terminal in key mode; returns its status, or the
// reason it had to stop. The terminal's mode is back when this returns.
int runWithTerminal(const std::function<int(Console&)>& program,
                    std::optional<std::string>& failure) {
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

  try {
    int status = program(console);
    console.flush();
    return status;
  } catch (const OutputError& error) {
    failure = error.what();  // what the output still took is written
  } catch (const InputError& error) {
    failure = error.what();
    flushWhatWasComposed(console);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
    flushWhatWasComposed(console);
  } catch (const std::exception& error) {
    failure = error.what();
    flushWhatWasComposed(console);
  }
  return 1;
}

}  // namespace

int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program) {
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, which
  // is reported as any output error, after everything up to the limit.
  endOnlyOnSentFileSizeSignals();
  std::optional<std::string> failure;
  int status = 1;
  try {
    status = runWithTerminal(program, failure);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  return failure ? report(programName, *failure) : status;
}
