#include "standard_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "console_key_source.h"
#include "console_screen_sink.h"
#include "console_session.h"
#include "handle_byte_source.h"
#include "handle_output_sink.h"
#include "stream_console.h"

namespace {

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
int runWithConsole(const std::function<int(Console&)>& program,
                   std::optional<std::string>& failure) {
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
  // Screens and input go through the handles byte for byte; the C runtime's
  // streams are switched to binary too, so that nothing written or read
  // through them gains or loses a carriage return or stops at 0x1A.
  static_cast<void>(::_setmode(::_fileno(stdin), _O_BINARY));
  static_cast<void>(::_setmode(::_fileno(stdout), _O_BINARY));
  static_cast<void>(::_setmode(::_fileno(stderr), _O_BINARY));
  std::optional<std::string> failure;
  int status = 1;
  try {
    status = runWithConsole(program, failure);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  return failure ? report(programName, *failure) : status;
}
