#include "console_session.h"

#include <atomic>

namespace {

constexpr UINT kScreenCodePage = 1250;

// What the session changed, for the restore that either the session's end
// or the control handler (on a thread of its own) performs, exactly once.
struct SavedConsole {
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  bool inputModeChanged = false;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
};
SavedConsole saved;
std::atomic<bool> restorePending{false};

void restoreConsole() {
  if (!restorePending.exchange(false)) {
    return;
  }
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

BOOL WINAPI endOnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      restoreConsole();
      ::ExitProcess(STATUS_CONTROL_C_EXIT);
    default:
      return FALSE;
  }
}

}  // namespace

ConsoleSession::ConsoleSession(HANDLE input) {
  saved = SavedConsole{};
  saved.input = input;
  // GetConsoleOutputCP gives 0 where the process has no console.
  saved.outputCodePage = ::GetConsoleOutputCP();
  saved.inputCodePage = ::GetConsoleCP();
  DWORD mode = 0;
  if (::GetConsoleMode(input, &mode) != 0) {
    saved.inputMode = mode;
    // Key events one at a time: no line input and no echo. Processed input
    // stays, so Ctrl-C reaches the handler; mouse and window events and
    // escape-sequence input are not wanted.
    const DWORD keyMode =
        (mode | ENABLE_PROCESSED_INPUT) &
        ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                            ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    saved.inputModeChanged = ::SetConsoleMode(input, keyMode) != 0;
    keyInput_ = saved.inputModeChanged;
  }
  restorePending = true;
  static_cast<void>(::SetConsoleCtrlHandler(endOnControlEvent, TRUE));
  if (saved.outputCodePage != 0) {
    static_cast<void>(::SetConsoleOutputCP(kScreenCodePage));
  }
  if (saved.inputCodePage != 0) {
    static_cast<void>(::SetConsoleCP(kScreenCodePage));
  }
}

ConsoleSession::~ConsoleSession() {
  restoreConsole();
  static_cast<void>(::SetConsoleCtrlHandler(endOnControlEvent, FALSE));
}
