#include "terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

namespace {

// Shared with the signal handlers, which may only touch plain data.
int terminalFd = -1;
termios originalMode{};
termios keyMode{};
volatile std::sig_atomic_t keyModeWanted = 0;

// Signals whose default action ends the process; a crash (abort, bad memory
// access) must not leave the terminal without echo either.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS,  SIGFPE, SIGILL};

// The dispositions found at start, put back when key mode ends.
struct SavedHandler {
  int signal;
  struct sigaction action;
};
constexpr std::size_t kHandledSignals = std::size(kEndingSignals) + 2;
std::array<SavedHandler, kHandledSignals> savedHandlers{};
std::size_t savedCount = 0;

void restoreOriginal() {
  ::tcsetattr(terminalFd, TCSANOW, &originalMode);
}
void applyKeyMode() {
  ::tcsetattr(terminalFd, TCSANOW, &keyMode);
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

// Installs handler for signal, remembering what was there. A signal that was
// ignored at start (nohup, a shell running us in the background) stays
// ignored: the user asked for that.
void takeOver(int signal, void (*handler)(int)) {
  SavedHandler& saved = savedHandlers[savedCount];
  if (::sigaction(signal, nullptr, &saved.action) != 0 || saved.action.sa_handler == SIG_IGN) {
    return;
  }
  saved.signal = signal;
  ++savedCount;
  setHandler(signal, handler);
}

void onEndingSignal(int signal) {
  restoreOriginal();
  setHandler(signal, SIG_DFL);
  static_cast<void>(::raise(signal));  // delivered when this handler returns: ends the process
}

void onStop(int /*signal*/) {
  int savedErrno = errno;
  restoreOriginal();
  setHandler(SIGTSTP, SIG_DFL);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  static_cast<void>(::raise(SIGTSTP));  // stops here until the shell continues the process
  setHandler(SIGTSTP, onStop);
  if (keyModeWanted != 0) {
    applyKeyMode();
  }
  errno = savedErrno;
}

void onContinue(int /*signal*/) {
  int savedErrno = errno;
  if (keyModeWanted != 0) {
    applyKeyMode();
  }
  errno = savedErrno;
}

}  // namespace

RawTerminalMode::RawTerminalMode(int fd) {
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &originalMode) != 0) {
    return;
  }
  terminalFd = fd;
  keyMode = originalMode;
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  keyMode.c_lflag |= ISIG;
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;

  savedCount = 0;
  for (int signal : kEndingSignals) {
    takeOver(signal, onEndingSignal);
  }
  takeOver(SIGTSTP, onStop);
  takeOver(SIGCONT, onContinue);
  keyModeWanted = 1;
  applyKeyMode();
  active_ = true;
}

RawTerminalMode::~RawTerminalMode() {
  if (!active_) {
    return;
  }
  keyModeWanted = 0;
  restoreOriginal();
  for (std::size_t i = 0; i < savedCount; ++i) {
    ::sigaction(savedHandlers[i].signal, &savedHandlers[i].action, nullptr);
  }
  savedCount = 0;
}
