#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "console_platform.h"
#include "fd_byte_source.h"
#include "fd_output_sink.h"
#include "file_size_signal.h"
#include "key_at_a_time_mode.h"
#include "locale_encoding.h"
#include "program_failure.h"
#include "screen_record.h"
#include "stream_console.h"
#include "terminal_codes.h"
#include "utf8_screen_sink.h"
#include "utf8_terminal_source.h"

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

  // A terminal that reads and sends UTF-8 (the locale says so) gets the
  // screens in UTF-8 and its typed characters become the Windows-1250 bytes
  // the program reads everywhere. Files and pipes keep the screens' bytes.
  const bool utf8 = (outputIsTerminal || keyMode.active()) && localeIsUtf8();
  std::optional<Utf8TerminalSource> utf8Input;
  if (utf8 && keyMode.active()) {
    utf8Input.emplace(input);
  }
  std::optional<Utf8ScreenSink> utf8Echo;
  if (keyMode.active() && !outputIsTerminal) {
    mode.echo = utf8 ? &utf8Echo.emplace(terminalEcho) : static_cast<OutputSink*>(&terminalEcho);
  }

  // At a full-screen terminal the screen is kept, to draw it again after fg;
  // it keeps the bytes as the terminal got them.
  OutputSink* screen = &output;
  std::optional<ScreenRecordingSink> recording;
  if (mode.clearCodes && keyMode.active()) {
    screen = &recording.emplace(output, STDOUT_FILENO, kClearScreenCodes);
    keyMode.onResume(&ScreenRecordingSink::redrawCurrent);
  }
  std::optional<Utf8ScreenSink> utf8Screen;
  if (utf8 && outputIsTerminal) {
    screen = &utf8Screen.emplace(*screen);
  }
  StreamConsole console(utf8Input ? static_cast<ByteSource&>(*utf8Input) : input, *screen, mode);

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
