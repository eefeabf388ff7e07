#include "key_at_a_time_mode.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include "end_by_signal.h"
#include "file_size_signal.h"

namespace {

// Shared with the signal handlers, which may only touch plain data.
int terminalFd = -1;
termios originalMode{};
termios keyMode{};
volatile std::sig_atomic_t keyModeWanted = 0;
std::atomic<KeyAtATimeMode::ResumeAction> resumeAction{nullptr};
static_assert(std::atomic<KeyAtATimeMode::ResumeAction>::is_always_lock_free,
              "read from signal handlers");

// Signals whose default action ends the process, apart from the real-time
// ones (added at run time: their numbers are only known then) and SIGKILL
// (cannot be caught). SIGXFSZ ends it only when another process sent it: the
// file-size limit's own signal is passed over, so that the write fails and is
// reported. A crash (abort, bad memory access) must not leave the terminal
// without echo either.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// The dispositions found at start, put back when key mode ends. Every signal
// number is below NSIG, so NSIG entries hold any set of them.
struct SavedHandler {
  int signal;
  struct sigaction action;
};
std::array<SavedHandler, NSIG> savedHandlers{};
std::size_t savedCount = 0;

// True when the terminal may be touched: this process group is the
// terminal's foreground, or the terminal is not this process's controlling
// terminal at all (no job control applies then).
bool mayTouchTerminal() {
  pid_t foreground = ::tcgetpgrp(terminalFd);
  return foreground < 0 || foreground == ::getpgrp();
}

void restoreOriginal() {
  ::tcsetattr(terminalFd, TCSANOW, &originalMode);
}
void applyKeyMode() {
  ::tcsetattr(terminalFd, TCSANOW, &keyMode);
}

// Key mode again, and the resume action, when the program is back in the
// foreground; in the background the next read stops it (SIGTTIN) and the
// fg that follows comes here once more.
void resumeInForeground() {
  if (keyModeWanted == 0 || !mayTouchTerminal()) {
    return;
  }
  applyKeyMode();
  if (KeyAtATimeMode::ResumeAction action = resumeAction.load()) {
    action();
  }
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

void onEndingSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (signal == SIGXFSZ && isFileSizeLimitSignal(*info)) {
    return;
  }
  if (mayTouchTerminal()) {
    restoreOriginal();
  }
  endByDefaultAction(signal);
}

// Remembers what handles signal, unless it is ignored; true when it was
// saved and may be taken over. A signal that was ignored at start (nohup, a
// shell running us in the background) stays ignored: the user asked for that.
bool saveHandler(int signal) {
  if (savedCount >= savedHandlers.size()) {
    return false;
  }
  SavedHandler& saved = savedHandlers[savedCount];
  if (::sigaction(signal, nullptr, &saved.action) != 0 || saved.action.sa_handler == SIG_IGN) {
    return false;
  }
  saved.signal = signal;
  ++savedCount;
  return true;
}

void takeOver(int signal, void (*handler)(int)) {
  if (saveHandler(signal)) {
    setHandler(signal, handler);
  }
}

// While the handler runs SIGTTOU is held back, so a change of the foreground
// between the test and the mode change cannot stop a program that is on its
// way out.
void takeOverEnding(int signal) {
  if (!saveHandler(signal)) {
    return;
  }
  struct sigaction action {};
  action.sa_sigaction = onEndingSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

void onStop(int /*signal*/) {
  int savedErrno = errno;
  if (mayTouchTerminal()) {
    restoreOriginal();
  }
  setHandler(SIGTSTP, SIG_DFL);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  static_cast<void>(::raise(SIGTSTP));  // stops here until the shell continues the process
  setHandler(SIGTSTP, onStop);
  // The SIGCONT handler has already run; key mode is set again only in case
  // SIGCONT was not ours to handle.
  if (keyModeWanted != 0 && mayTouchTerminal()) {
    applyKeyMode();
  }
  errno = savedErrno;
}

void onContinue(int /*signal*/) {
  int savedErrno = errno;
  resumeInForeground();
  errno = savedErrno;
}

}  // namespace

KeyAtATimeMode::KeyAtATimeMode(int fd) {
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
    takeOverEnding(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    takeOverEnding(signal);
  }
  takeOver(SIGTSTP, onStop);
  takeOver(SIGCONT, onContinue);
  keyModeWanted = 1;
  applyKeyMode();
  active_ = true;
}

KeyAtATimeMode::~KeyAtATimeMode() {
  if (!active_) {
    return;
  }
  keyModeWanted = 0;
  resumeAction.store(nullptr);
  if (mayTouchTerminal()) {
    restoreOriginal();
  }
  for (std::size_t i = 0; i < savedCount; ++i) {
    ::sigaction(savedHandlers[i].signal, &savedHandlers[i].action, nullptr);
  }
  savedCount = 0;
}

void KeyAtATimeMode::onResume(ResumeAction action) {
  if (active_) {
    resumeAction.store(action);
  }
}
