// The real programs on a terminal when a signal or a hang-up comes while they
// wait, and tarnel after Ctrl-Z and fg under a job-control shell. Whatever
// happens, they must end promptly (or go on, where that is right), leave the
// terminal as they found it and never end in a crash report.
//
// The menu key, Ctrl-C at the add prompt and at lirrow's first pause, and a
// hang-up at the menu are covered in tarnel_terminal_test.cpp and
// lirrow_terminal_test.cpp; the states here are the other ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/every_pair.h"
#include "support/posix/pty_session.h"
#include "terminal/posix/interactive_shell.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using std::chrono::milliseconds;
using testsupport::Exchange;
using testsupport::interactiveShellOptions;
using testsupport::kLirrowFirstScreen;
using testsupport::kMenuEnd;
using testsupport::kQuiet;
using testsupport::kShellPath;
using testsupport::kShellPrompt;
using testsupport::kWait;
using testsupport::PtySession;
using Clock = std::chrono::steady_clock;

// --- Signals and hang-ups while a program waits -----------------------------

enum class Ending { ctrlC, terminate, hangUpSignal, hangUp };

const char* nameOf(Ending ending) {
  switch (ending) {
    case Ending::ctrlC:
      return "CtrlC";
    case Ending::terminate:
      return "SIGTERM";
    case Ending::hangUpSignal:
      return "SIGHUP";
    case Ending::hangUp:
      return "TerminalHangsUp";
  }
  return "";
}

struct WaitingState {
  const char* name;
  const char* program;
  std::vector<Exchange> reach;
};

const std::string kLirrowLastLine =
    " -> aaaaabacki -> aaadacki -> aabacki -> babacki -> cabacki -> padacka -> qbacki -> wbacki"
    " -> zbedacki\r\n";

const std::vector<WaitingState> kWaitingStates = {
    {"TarnelPauseKey", TARNEL_BINARY, {{"", kMenuEnd}, {"w", "Brak zdefiniowanych wektorow!\r\n"}}},
    {"TarnelYesNoKey",
     TARNEL_BINARY,
     {{"", kMenuEnd},
      {"12\r", "[11] \r\n"},
      {"x", kMenuEnd},
      {"a1\r", "]+?? : "},
      {"1\r", "[T/N]: "}}},
    {"TarnelSecondNumberPartlyTyped",
     TARNEL_BINARY,
     {{"", kMenuEnd},
      {"12\r", "[11] \r\n"},
      {"x", kMenuEnd},
      {"r1\r", "Podaj nowy rozmiar 1 wektora : "},
      {"5", "5"}}},
    {"LirrowFirstPause", LIRROW_BINARY, {{"", kLirrowFirstScreen}}},
    {"LirrowLastPause",
     LIRROW_BINARY,
     {{"", kLirrowFirstScreen}, {"a", "qbacki\r\n"}, {"b", "zbedacki\r\n\r\n" + kLirrowLastLine}}},
};

struct EndingCase {
  WaitingState state;
  Ending ending;
};

void PrintTo(const EndingCase& endingCase, std::ostream* os) {
  *os << endingCase.state.name << " " << nameOf(endingCase.ending);
}

std::vector<EndingCase> endingCases() {
  const std::vector<Ending> endings = {Ending::ctrlC, Ending::terminate, Ending::hangUpSignal,
                                       Ending::hangUp};
  std::vector<EndingCase> cases = everyPair<EndingCase>(kWaitingStates, endings);
  // Ctrl-C at lirrow's first pause has its own test beside the demo's.
  std::erase_if(cases, [](const EndingCase& c) {
    return std::string(c.state.name) == "LirrowFirstPause" && c.ending == Ending::ctrlC;
  });
  return cases;
}

class EndWhileWaiting : public testing::TestWithParam<EndingCase> {};

TEST_P(EndWhileWaiting, EndsPromptlyAndRestoresTheTerminal) {
  const EndingCase& endingCase = GetParam();
  PtySession session(endingCase.state.program);
  for (const Exchange& exchange : endingCase.state.reach) {
    session.send(exchange.keys);
    const std::string screen = session.readUntil(exchange.shows, kWait);
    ASSERT_NE(screen.find(exchange.shows), std::string::npos) << "got: " << screen;
  }
  ASSERT_EQ(session.readFor(kQuiet), "") << "not waiting";

  int expectedSignal = SIGHUP;
  switch (endingCase.ending) {
    case Ending::ctrlC:
      session.send("\x03");
      expectedSignal = SIGINT;
      break;
    case Ending::terminate:
      ::kill(session.pid(), SIGTERM);
      expectedSignal = SIGTERM;
      break;
    case Ending::hangUpSignal:
      ::kill(session.pid(), SIGHUP);
      break;
    case Ending::hangUp:
      session.hangUp();
      break;
  }
  if (endingCase.ending == Ending::hangUp) {
    const std::optional<int> status = session.waitForExit(kWait);
    ASSERT_TRUE(status.has_value()) << "still running";
    // The kernel sends SIGHUP; a program that missed it must still see the
    // end of its input. Either way no crash.
    EXPECT_TRUE(!WIFSIGNALED(*status) || WTERMSIG(*status) == SIGHUP) << WTERMSIG(*status);
    return;  // a hung-up terminal has no modes left to look at
  }
  testsupport::expectEndedBySignal(session, expectedSignal, kWait);
}

INSTANTIATE_TEST_SUITE_P(States, EndWhileWaiting, testing::ValuesIn(endingCases()),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.state.name) + "_" +
                                  nameOf(info.param.ending);
                         });

// --- Ctrl-Z and fg ------------------------------------------------------------

// tarnel as a job of an interactive shell, as a person starts it.
TEST(TarnelJobControl, KeyReadWorksWithoutEchoAfterCtrlZAndFg) {
  PtySession shell(kShellPath, interactiveShellOptions());
  ASSERT_NE(shell.readUntil(kShellPrompt, kWait).find(kShellPrompt), std::string::npos);

  shell.send(std::string(TARNEL_BINARY) + "\r");
  ASSERT_NE(shell.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  shell.send("\x1a");
  std::string screen = shell.readUntil(kShellPrompt, kWait);
  ASSERT_NE(screen.find("Stopped"), std::string::npos) << "got: " << screen;

  shell.send("fg\r");
  // The shell names the job, then lets it continue, and tarnel draws its
  // menu again.
  const std::string jobName = std::string(TARNEL_BINARY) + "\r\n";
  screen = shell.readUntil(jobName, kWait);
  ASSERT_NE(screen.find(jobName), std::string::npos) << "got: " << screen;
  if (!screen.ends_with(kMenuEnd)) {
    screen += shell.readUntil(kMenuEnd, kWait);
  }
  ASSERT_TRUE(screen.ends_with(kMenuEnd)) << "got: " << screen;
  // The shell runs its jobs with echo and line mode on; tarnel must switch
  // them off again before a key typed now could be echoed.
  const auto deadline = Clock::now() + kWait;
  while ((shell.currentModes().c_lflag & (ICANON | ECHO)) != 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_EQ(shell.currentModes().c_lflag & (ICANON | ECHO), 0U) << "key mode not back after fg";
  ASSERT_EQ(shell.readFor(kQuiet), "");

  shell.send("w");
  const std::string listing = "Brak zdefiniowanych wektorow!\r\n";
  EXPECT_EQ(shell.readUntil(listing, kWait),
            "\x1b[H\x1b[2J[w] Wyswietl biezace wektory\r\n\r\n" + listing)
      << "the key must run its command, unechoed";

  shell.send("xq");
  screen = shell.readUntil(kShellPrompt, kWait);
  EXPECT_NE(screen.find("EXIT"), std::string::npos) << "got: " << screen;
  shell.send("exit\r");
  const std::optional<int> status = shell.waitForExit(kWait);
  ASSERT_TRUE(status.has_value()) << "the shell did not end";
}

}  // namespace
