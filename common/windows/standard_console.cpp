#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <optional>

#include "console_key_source.h"
#include "console_platform.h"
#include "console_screen_sink.h"
#include "console_session.h"
#include "exception_runtime_warm_up.h"
#include "handle_byte_source.h"
#include "handle_output_sink.h"
#include "out_of_memory_reserve.h"
#include "program_failure.h"
#include "standard_error_line.h"
#include "stream_console.h"

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The console's own screen, opened when standard output goes elsewhere, so
// that typed numbers still echo where they are typed.
class ConsoleScreenHandle {
 public:
  ConsoleScreenHandle()
      : handle_(::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {}
  ConsoleScreenHandle(const ConsoleScreenHandle&) = delete;
  ConsoleScreenHandle& operator=(const ConsoleScreenHandle&) = delete;
  ~ConsoleScreenHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle_);
    }
  }
  [[nodiscard]] HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Runs program with the console in key-event mode; returns its status, or
// the reason it had to stop. The console's mode and code pages are back
// when this returns.
int runWithConsole(const std::function<int(Console&)>& program, Failure& failure) {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ConsoleSession session(in);
  const bool outputIsConsole = isConsole(out);

  HandleOutputSink output(out);
  ConsoleScreenSink screen(output, out);
  std::optional<ConsoleScreenHandle> echoScreen;
  std::optional<HandleOutputSink> echo;
  if (session.keyInput() && !outputIsConsole) {
    echoScreen.emplace();
    echo.emplace(echoScreen->get(), /*bestEffort=*/true);
  }
  std::optional<ConsoleKeySource> keys;
  std::optional<HandleByteSource> bytes;
  ByteSource* input = nullptr;
  if (session.keyInput()) {
    input = &keys.emplace(in);
  } else {
    input = &bytes.emplace(in);
  }
  StreamConsoleMode mode;
  mode.terminalInput = session.keyInput();
  mode.clearCodes = outputIsConsole;
  mode.echo = echo ? &*echo : nullptr;
  StreamConsole console(*input, outputIsConsole ? static_cast<OutputSink&>(screen) : output, mode);

  return runCatchingFailure(console, program, failure);
}

}  // namespace

int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program) {
  // Before anything can run out of memory: the first std::bad_alloc must
  // find the runtime's exception state already made.
  warmUpExceptionRuntime();
  holdOutOfMemoryReserve();
  // Screens and input go through the handles byte for byte; the C runtime's
  // streams are switched to binary too, so that nothing written or read
  // through them gains or loses a carriage return or stops at 0x1A.
  static_cast<void>(::_setmode(::_fileno(stdin), _O_BINARY));
  static_cast<void>(::_setmode(::_fileno(stdout), _O_BINARY));
  static_cast<void>(::_setmode(::_fileno(stderr), _O_BINARY));
  return runReportingFailure(
      programName, [&program](Failure& failure) { return runWithConsole(program, failure); },
      writeToStandardErrorHandle);
}
