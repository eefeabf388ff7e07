#include "console_session.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "control_event.h"
#include "key_input_mode.h"

namespace {

constexpr UINT kScreenCodePage = 1250;

// What the session changed, for the restore that the session's end, the
// control handler (on a thread of its own) or a crash handler performs.
struct SavedConsole {
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  bool inputModeChanged = false;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
};

// Why one lock and this order. The control handler runs on a thread the
// system starts for the event, at any moment: while the session is still
// saving and changing the console, or while its end is putting it back. So:
// - The handler is registered before anything is changed; until the change
//   is complete it cannot run alongside it, because the session's start
//   holds the lock from before it saves until after it has changed the
//   console, and the handler takes the same lock. A Ctrl-C during the start
//   waits, then restores what was changed; one before it finds nothing to
//   restore and the console as it was.
// - restorePending says "the console may differ from what was saved". It is
//   set, under the lock, before the first change, and cleared, under the
//   lock, only after the restore has run. The session's end restores under
//   the lock too, so a Ctrl-C during the end waits until the console is
//   back and then ends the process with nothing left to do, and never ends
//   the process halfway through a restore.
// - A crash (abort, std::terminate, an unhandled exception) runs on the
//   thread that failed, which could be the one holding the lock; it only
//   tries the lock and restores either way, since two restores write the
//   same saved values and the process ends right after.
// An SRWLOCK needs no set-up (SRWLOCK_INIT) and so is ready even for an
// event that arrives before any constructor of this file has run.
SRWLOCK consoleLock = SRWLOCK_INIT;
SavedConsole saved;
std::atomic<bool> restorePending{false};

void putSavedBack() {
  if (saved.inputModeChanged) {
    static_cast<void>(::SetConsoleMode(saved.input, saved.inputMode));
  }
  if (saved.outputCodePage != 0) {
    static_cast<void>(::SetConsoleOutputCP(saved.outputCodePage));
  }
  if (saved.inputCodePage != 0) {
    static_cast<void>(::SetConsoleCP(saved.inputCodePage));
  }
}

void restoreConsole() {
  ::AcquireSRWLockExclusive(&consoleLock);
  if (restorePending.load()) {
    putSavedBack();
    restorePending = false;
  }
  ::ReleaseSRWLockExclusive(&consoleLock);
}

void restoreAfterCrash() {
  const bool locked = ::TryAcquireSRWLockExclusive(&consoleLock) != 0;
  if (restorePending.load()) {
    putSavedBack();
    if (locked) {
      restorePending = false;
    }
  }
  if (locked) {
    ::ReleaseSRWLockExclusive(&consoleLock);
  }
}

// Ends the process without running any DLL's detach code. The handler runs
// on a thread of its own while the main thread may hold a lock (the heap's,
// the C runtime's); ExitProcess would end that thread and then run the
// detach code, which hangs on such a lock. After the restore nothing is left
// to do: every sink writes straight to its handle, so no buffer waits to be
// flushed.
BOOL WINAPI endOnControlEvent(DWORD event) {
  if (!controlEventEndsProgram(event)) {
    return FALSE;
  }
  restoreConsole();
  static_cast<void>(::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT));
  // TerminateProcess on the process itself does not return; should it fail,
  // the process must still end.
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The crash handlers the session replaced, put back at its end; each crash
// handler passes the crash on to the one before it, so the process ends as
// it would have (abort's status 3, the exception's code, the runtime's
// "terminate called" line).
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
void (*previousAbortHandler)(int) = SIG_DFL;
std::terminate_handler previousTerminate = nullptr;

LONG WINAPI restoreOnUnhandledException(EXCEPTION_POINTERS* exception) {
  restoreAfterCrash();
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void restoreOnAbort(int signal) {
  restoreAfterCrash();
  if (previousAbortHandler != SIG_DFL && previousAbortHandler != SIG_IGN &&
      previousAbortHandler != SIG_ERR) {
    previousAbortHandler(signal);
  }
  // Returning lets abort end the process with its usual status.
}

[[noreturn]] void restoreOnTerminate() {
  restoreAfterCrash();
  if (previousTerminate != nullptr) {
    previousTerminate();
  }
  std::abort();
}

void installCrashHandlers() {
  previousFilter = ::SetUnhandledExceptionFilter(restoreOnUnhandledException);
  previousAbortHandler = std::signal(SIGABRT, restoreOnAbort);
  previousTerminate = std::set_terminate(restoreOnTerminate);
}

void removeCrashHandlers() {
  static_cast<void>(std::set_terminate(previousTerminate));
  static_cast<void>(
      std::signal(SIGABRT, previousAbortHandler == SIG_ERR ? SIG_DFL : previousAbortHandler));
  static_cast<void>(::SetUnhandledExceptionFilter(previousFilter));
}

}  // namespace

ConsoleSession::ConsoleSession(HANDLE input) {
  // Handlers first: from here on, every way out restores what the lines
  // below change.
  static_cast<void>(::SetConsoleCtrlHandler(endOnControlEvent, TRUE));
  installCrashHandlers();

  ::AcquireSRWLockExclusive(&consoleLock);
  saved = SavedConsole{};
  saved.input = input;
  // GetConsoleOutputCP gives 0 where the process has no console.
  saved.outputCodePage = ::GetConsoleOutputCP();
  saved.inputCodePage = ::GetConsoleCP();
  DWORD mode = 0;
  const bool inputIsConsole = ::GetConsoleMode(input, &mode) != 0;
  saved.inputMode = mode;
  restorePending = true;
  if (inputIsConsole) {
    saved.inputModeChanged = ::SetConsoleMode(input, keyInputMode(mode)) != 0;
    keyInput_ = saved.inputModeChanged;
  }
  if (saved.outputCodePage != 0) {
    static_cast<void>(::SetConsoleOutputCP(kScreenCodePage));
  }
  if (saved.inputCodePage != 0) {
    static_cast<void>(::SetConsoleCP(kScreenCodePage));
  }
  ::ReleaseSRWLockExclusive(&consoleLock);
}

ConsoleSession::~ConsoleSession() {
  restoreConsole();
  removeCrashHandlers();
  static_cast<void>(::SetConsoleCtrlHandler(endOnControlEvent, FALSE));
}
