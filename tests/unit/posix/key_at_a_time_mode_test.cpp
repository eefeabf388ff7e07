// Key mode in process, over a pseudo-terminal that is not the process's
// controlling terminal: what it changes while it holds, and that its end
// gives back the terminal's mode and every signal's disposition as it found
// them, so that a program going on after it handles its signals as before.
#include "key_at_a_time_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

// Both ends of a new pseudo-terminal, closed at the end.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ >= 0 && ::grantpt(controller_) == 0 && ::unlockpt(controller_) == 0) {
      if (const char* name = ::ptsname(controller_)) {
        terminal_ = ::open(name, O_RDWR | O_NOCTTY);
      }
    }
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal() {
    if (terminal_ >= 0) {
      ::close(terminal_);
    }
    if (controller_ >= 0) {
      ::close(controller_);
    }
  }
  [[nodiscard]] int terminal() const { return terminal_; }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

void marker(int /*signal*/) {}

// What handles each signal that can be caught.
std::vector<struct sigaction> dispositions() {
  std::vector<struct sigaction> all(NSIG);
  for (int signal = 1; signal < NSIG; ++signal) {
    static_cast<void>(::sigaction(signal, nullptr, &all[static_cast<std::size_t>(signal)]));
  }
  return all;
}

// Handlers of the program's own on the first signal the mode takes over and
// on others, one signal ignored; put back to the defaults at the end.
class OwnHandlers {
 public:
  OwnHandlers() {
    for (const int signal : kHandled) {
      set(signal, marker);
    }
    set(SIGUSR2, SIG_IGN);
  }
  OwnHandlers(const OwnHandlers&) = delete;
  OwnHandlers& operator=(const OwnHandlers&) = delete;
  ~OwnHandlers() {
    for (const int signal : kHandled) {
      set(signal, SIG_DFL);
    }
    set(SIGUSR2, SIG_DFL);
  }

  static constexpr int kHandled[] = {SIGHUP, SIGUSR1, SIGTERM};

 private:
  static void set(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    static_cast<void>(::sigaction(signal, &action, nullptr));
  }
};

TEST(KeyAtATimeMode, ItsEndGivesBackTheTerminalsModeAndEverySignalsHandler) {
  const PseudoTerminal pty;
  ASSERT_GE(pty.terminal(), 0) << "no pseudo-terminal";
  const OwnHandlers own;
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
  const std::vector<struct sigaction> handlersBefore = dispositions();
  {
    const KeyAtATimeMode mode(pty.terminal());
    ASSERT_TRUE(mode.active());
    termios during{};
    ASSERT_EQ(::tcgetattr(pty.terminal(), &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0U);
    EXPECT_NE(during.c_lflag & ISIG, 0U);
    for (const int signal : OwnHandlers::kHandled) {
      struct sigaction now {};
      ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
      EXPECT_NE(now.sa_handler, &marker) << "signal " << signal << " not taken over";
    }
    struct sigaction ignored {};
    ASSERT_EQ(::sigaction(SIGUSR2, nullptr, &ignored), 0);
    EXPECT_EQ(ignored.sa_handler, SIG_IGN) << "a signal ignored at start stays ignored";
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
  const std::vector<struct sigaction> handlersAfter = dispositions();
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto index = static_cast<std::size_t>(signal);
    EXPECT_EQ(handlersAfter[index].sa_handler, handlersBefore[index].sa_handler)
        << "signal " << signal;
  }
}

// The key mode is the terminal's own, less line editing and echo: each key
// comes as soon as it is typed (one byte is enough, with no timer), and
// every other setting is left as the user had it.
TEST(KeyAtATimeMode, IsTheTerminalsModeLessLineEditingAndEcho) {
  const PseudoTerminal pty;
  ASSERT_GE(pty.terminal(), 0) << "no pseudo-terminal";
  const OwnHandlers own;
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &before), 0);
  before.c_lflag &= ~static_cast<tcflag_t>(ISIG);  // turned on by the mode: Ctrl-C still ends it
  before.c_cc[VMIN] = 4;
  before.c_cc[VTIME] = 7;
  ASSERT_EQ(::tcsetattr(pty.terminal(), TCSANOW, &before), 0);
  const KeyAtATimeMode mode(pty.terminal());
  ASSERT_TRUE(mode.active());
  termios during{};
  ASSERT_EQ(::tcgetattr(pty.terminal(), &during), 0);
  EXPECT_EQ(during.c_lflag,
            (before.c_lflag & ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL)) | ISIG);
  EXPECT_EQ(during.c_iflag, before.c_iflag);
  EXPECT_EQ(during.c_oflag, before.c_oflag);
  EXPECT_EQ(during.c_cflag, before.c_cflag);
  EXPECT_EQ(during.c_cc[VMIN], 1);
  EXPECT_EQ(during.c_cc[VTIME], 0);
  for (const int index : {VINTR, VQUIT, VERASE, VKILL, VEOF, VSUSP}) {
    EXPECT_EQ(during.c_cc[index], before.c_cc[index]) << "control character " << index;
  }
}

}  // namespace
