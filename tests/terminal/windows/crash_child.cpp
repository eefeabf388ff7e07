// A test-only program that changes the console as the programs do (a
// ConsoleSession over standard input) and then ends the way its argument
// names: "abort", "terminate" (std::terminate) or "fault" (an access
// violation that nothing handles). The console's owner checks afterwards
// that the session put the console back even so. With "message" it ends
// its session and then writes an error line with a system message in
// Polish on standard error, as a program does after a failure, for the
// owner to read from the console in the console's own code page. With
// "locked" it loads detach_probe.dll, leaves the DLL's lock held, as a
// thread in the middle of an allocation holds the heap's, says so on
// standard output and waits for the owner's Ctrl-C: the control handler
// must end the process without running the DLL's detach code, which would
// wait for that lock for ever.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>

#include "console_session.h"
#include "standard_error_line.h"

namespace {

// Kept out of the optimiser's sight, so that the write below really faults.
int* volatile nowhere = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  if (std::strcmp(argv[1], "message") == 0) {
    { const ConsoleSession session(::GetStdHandle(STD_INPUT_HANDLE)); }
    writeToStandardErrorHandle("crash_child",
                               "cannot write to standard output: Na dysku nie ma ju\xc5\xbc "
                               "miejsca \xd0\x94");
    return 1;
  }
  const ConsoleSession session(::GetStdHandle(STD_INPUT_HANDLE));
  if (!session.keyInput()) {
    return 4;  // no console to change: the test would prove nothing
  }
  if (std::strcmp(argv[1], "abort") == 0) {
    std::abort();
  }
  if (std::strcmp(argv[1], "terminate") == 0) {
    std::terminate();
  }
  if (std::strcmp(argv[1], "fault") == 0) {
    *nowhere = 1;
  }
  if (std::strcmp(argv[1], "locked") == 0) {
    HMODULE probe = ::LoadLibraryW(L"detach_probe.dll");
    if (probe == nullptr) {
      return 6;
    }
    using HoldLock = void (*)();
    const auto holdLock =
        reinterpret_cast<HoldLock>(   // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
            reinterpret_cast<void*>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
                ::GetProcAddress(probe, "holdDetachProbeLock")));
    if (holdLock == nullptr) {
      return 6;
    }
    holdLock();
    constexpr char kWaiting[] = "lock held, waiting for Ctrl-C\r\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), kWaiting, sizeof kWaiting - 1, &written,
                nullptr);
    for (;;) {
      ::Sleep(1000);
    }
  }
  return 5;
}
