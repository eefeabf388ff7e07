#include "terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

  for (int signal : kEndingSignals) {
    setHandler(signal, onEndingSignal);
  }
  setHandler(SIGTSTP, onStop);
  setHandler(SIGCONT, onContinue);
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
  for (int signal : kEndingSignals) {
    setHandler(signal, SIG_DFL);
  }
  setHandler(SIGTSTP, SIG_DFL);
  setHandler(SIGCONT, SIG_DFL);
}
