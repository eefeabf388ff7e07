#include "standard_console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "fd_byte_source.h"
#include "fd_output_sink.h"
#include "screen_record.h"
#include "stream_console.h"
#include "terminal_codes.h"
#include "terminal_mode.h"

namespace {

// TERM=dumb (or no TERM at all) means a terminal without cursor control.
bool terminalUnderstandsEscapes() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

int report(const char* programName, const char* what) {
  static_cast<void>(std::fprintf(stderr, "%s: %s\n", programName, what));
  return 1;
}

}  // namespace

int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program) {
  try {
    FdByteSource input(STDIN_FILENO);
    FdOutputSink output(STDOUT_FILENO);
    // Typed numbers echo on the terminal they are typed on, which is not
    // standard output when that is redirected to a file or a pipe.
    FdOutputSink terminalEcho(STDIN_FILENO, /*bestEffort=*/true);
    bool outputIsTerminal = ::isatty(STDOUT_FILENO) != 0;

    RawTerminalMode keyMode(STDIN_FILENO);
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

    int status = program(console);
    console.flush();
    return status;
  } catch (const OutputError& error) {
    return report(programName, error.what());
  } catch (const std::bad_alloc&) {
    return report(programName, "out of memory");
  } catch (const std::exception& error) {
    return report(programName, error.what());
  }
}
