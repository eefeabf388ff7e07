// The real programs in hostile surroundings: signals and hang-ups while they
// wait, Ctrl-Z and fg under a job-control shell, closed and ended input,
// output that cannot be written, and input of arbitrary bytes. Whatever
// happens, they must end promptly (or go on, where that is right), leave the
// terminal as they found it and never end in a crash report.
//
// The menu key, Ctrl-C at the add prompt and at lirrow's first pause, and a
// hang-up at the menu are covered in tarnel_terminal_test.cpp and
// lirrow_demo_test.cpp; the states here are the other ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/pty_session.h"
#include "support/reference_screens.h"
#include "support/run_program.h"

namespace {

using std::chrono::milliseconds;
using testsupport::ProcessResult;
using testsupport::PtySession;
using testsupport::PtySessionOptions;
using testsupport::RunOptions;
using testsupport::runProgram;
using Clock = std::chrono::steady_clock;

// Generous for a sanitizer build on a busy machine, yet far below a hang.
constexpr milliseconds kScreenWait(5000);
constexpr milliseconds kPromptly(5000);
constexpr milliseconds kQuiet(200);
constexpr milliseconds kBigInput(60000);

constexpr char kMenuEnd[] = "X - Wyjdz z programu\r\n";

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

// Keys to send, each followed by the screen text that shows they were taken.
struct Exchange {
  std::string keys;
  std::string shows;
};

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
    {"LirrowFirstPause", LIRROW_BINARY, {{"", "lista jest pusta\r\n"}}},
    {"LirrowLastPause",
     LIRROW_BINARY,
     {{"", "lista jest pusta\r\n"},
      {"a", "qbacki\r\n"},
      {"b", "zbedacki\r\n\r\n" + kLirrowLastLine}}},
};

struct EndingCase {
  WaitingState state;
  Ending ending;
};

void PrintTo(const EndingCase& endingCase, std::ostream* os) {
  *os << endingCase.state.name << " " << nameOf(endingCase.ending);
}

std::vector<EndingCase> endingCases() {
  std::vector<EndingCase> cases;
  for (const WaitingState& state : kWaitingStates) {
    for (Ending ending : {Ending::ctrlC, Ending::terminate, Ending::hangUpSignal, Ending::hangUp}) {
      // Ctrl-C at lirrow's first pause has its own test beside the demo's.
      if (std::string(state.name) != "LirrowFirstPause" || ending != Ending::ctrlC) {
        cases.push_back({state, ending});
      }
    }
  }
  return cases;
}

class EndWhileWaiting : public testing::TestWithParam<EndingCase> {};

TEST_P(EndWhileWaiting, EndsPromptlyAndRestoresTheTerminal) {
  const EndingCase& endingCase = GetParam();
  PtySession session(endingCase.state.program);
  for (const Exchange& exchange : endingCase.state.reach) {
    session.send(exchange.keys);
    const std::string screen = session.readUntil(exchange.shows, kScreenWait);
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
    const std::optional<int> status = session.waitForExit(kPromptly);
    ASSERT_TRUE(status.has_value()) << "still running";
    // The kernel sends SIGHUP; a program that missed it must still see the
    // end of its input. Either way no crash.
    EXPECT_TRUE(!WIFSIGNALED(*status) || WTERMSIG(*status) == SIGHUP) << WTERMSIG(*status);
    return;  // a hung-up terminal has no modes left to look at
  }
  testsupport::expectEndedBySignal(session, expectedSignal, kPromptly);
}

INSTANTIATE_TEST_SUITE_P(States, EndWhileWaiting, testing::ValuesIn(endingCases()),
                         [](const testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.state.name) + "_" +
                                  nameOf(info.param.ending);
                         });

// --- Ctrl-Z and fg ------------------------------------------------------------

// A program started straight on a pseudo-terminal leads an orphaned process
// group, for which the kernel drops the stop of Ctrl-Z. So tarnel runs as a
// job of an interactive shell, as a person starts it.
TEST(TarnelJobControl, KeyReadWorksWithoutEchoAfterCtrlZAndFg) {
  PtySessionOptions options;
  options.arguments = {"--norc", "--noprofile", "-i"};
  options.environment = {{"TERM", "xterm"},         {"PS1", "ready$ "},
                         {"HISTFILE", "/dev/null"}, {"INPUTRC", "/dev/null"},
                         {"PROMPT_COMMAND", ""},    {"ENV", ""}};
  PtySession shell("/bin/bash", options);
  ASSERT_NE(shell.readUntil("ready$ ", kScreenWait).find("ready$ "), std::string::npos);

  shell.send(std::string(TARNEL_BINARY) + "\r");
  ASSERT_NE(shell.readUntil(kMenuEnd, kScreenWait).find(kMenuEnd), std::string::npos);
  shell.send("\x1a");
  std::string screen = shell.readUntil("ready$ ", kScreenWait);
  ASSERT_NE(screen.find("Stopped"), std::string::npos) << "got: " << screen;

  shell.send("fg\r");
  // The shell names the job, then lets it continue, and tarnel draws its
  // menu again.
  const std::string jobName = std::string(TARNEL_BINARY) + "\r\n";
  screen = shell.readUntil(jobName, kScreenWait);
  ASSERT_NE(screen.find(jobName), std::string::npos) << "got: " << screen;
  if (!screen.ends_with(kMenuEnd)) {
    screen += shell.readUntil(kMenuEnd, kScreenWait);
  }
  ASSERT_TRUE(screen.ends_with(kMenuEnd)) << "got: " << screen;
  // The shell runs its jobs with echo and line mode on; tarnel must switch
  // them off again before a key typed now could be echoed.
  const auto deadline = Clock::now() + kScreenWait;
  while ((shell.currentModes().c_lflag & (ICANON | ECHO)) != 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_EQ(shell.currentModes().c_lflag & (ICANON | ECHO), 0U) << "key mode not back after fg";
  ASSERT_EQ(shell.readFor(kQuiet), "");

  shell.send("w");
  const std::string listing = "Brak zdefiniowanych wektorow!\r\n";
  EXPECT_EQ(shell.readUntil(listing, kScreenWait),
            "\x1b[H\x1b[2J[w] Wyswietl biezace wektory\r\n\r\n" + listing)
      << "the key must run its command, unechoed";

  shell.send("xq");
  screen = shell.readUntil("ready$ ", kScreenWait);
  EXPECT_NE(screen.find("EXIT"), std::string::npos) << "got: " << screen;
  shell.send("exit\r");
  const std::optional<int> status = shell.waitForExit(kScreenWait);
  ASSERT_TRUE(status.has_value()) << "the shell did not end";
}

// --- Closed and ended input -----------------------------------------------------

enum class Input { closed, bytes };
enum class Output {
  file,               // collected
  closed,             // >&-
  deviceFull,         // >/dev/full
  pipeWithoutReader,  // the reader is gone before the program starts
  pipeReaderLeaves,   // the reader takes a little and goes
};

// Runs program with its standard streams set up as a shell redirection would
// set them, and SIGPIPE at its default or ignored (as some launchers leave it).
ProcessResult runRedirected(const char* program, Input input, const std::string& bytes,
                            Output output, bool ignoreSigpipe = false) {
  RunOptions options;
  options.timeout = kPromptly;
  options.ignoreSigpipe = ignoreSigpipe;
  options.inputFd = input == Input::closed ? testsupport::kClosed : testsupport::kFile;
  switch (output) {
    case Output::file:
      options.outputFd = testsupport::kFile;
      break;
    case Output::closed:
      options.outputFd = testsupport::kClosed;
      break;
    case Output::deviceFull:
      break;  // below
    case Output::pipeWithoutReader:
      options.outputReadLimit = 0;
      break;
    case Output::pipeReaderLeaves:
      options.outputReadLimit = 1000;  // the first screenful, as `| head` takes it
      break;
  }
  if (output != Output::deviceFull) {
    return runProgram(program, bytes, options);
  }
  const int deviceFull = ::open("/dev/full", O_WRONLY);
  if (deviceFull < 0) {
    ADD_FAILURE() << "no /dev/full";
    return {};
  }
  options.outputFd = deviceFull;
  ProcessResult result = runProgram(program, bytes, options);
  ::close(deviceFull);
  return result;
}

TEST(ClosedInput, TarnelEndsCleanlyAtTheMenu) {
  const ProcessResult outcome = runRedirected(TARNEL_BINARY, Input::closed, "", Output::file);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, tarnelScreen(""));
  EXPECT_EQ(outcome.errorOutput, "");
}

TEST(ClosedInput, LirrowRunsItsWholeScript) {
  const ProcessResult outcome = runRedirected(LIRROW_BINARY, Input::closed, "", Output::file);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output, lirrowScreen());
  EXPECT_EQ(outcome.errorOutput, "");
}

// Sessions that end at each kind of place where tarnel waits for input.
struct EndOfInputCase {
  const char* name;
  std::string keys;
};

void PrintTo(const EndOfInputCase& endCase, std::ostream* os) {
  *os << endCase.name;
}

class EndOfInput : public testing::TestWithParam<EndOfInputCase> {};

TEST_P(EndOfInput, TarnelEndsCleanlyThroughAPipe) {
  const std::string& keys = GetParam().keys;
  RunOptions options;
  options.timeout = kBigInput;
  const ProcessResult result = runProgram(TARNEL_BINARY, keys, options);
  ASSERT_FALSE(result.timedOut) << "still running";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, tarnelScreen(keys));
  EXPECT_TRUE(std::string_view(result.output).ends_with("EXIT"));
}

// "13\nx" makes vector 1 = 10, 11, 12 and ends its pause.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EndOfInput,
    testing::Values(
        EndOfInputCase{"Menu", ""}, EndOfInputCase{"PauseKey", "w"},
        EndOfInputCase{"PauseAfterTextWithoutLineEnd", "13\nxi1\n2\n"},
        EndOfInputCase{"AddLength", "1"}, EndOfInputCase{"AddLengthAfterRefusal", "115\n"},
        EndOfInputCase{"AddLengthWithoutLineEnd", "13"}, EndOfInputCase{"ClearNumber", "13\nxc"},
        EndOfInputCase{"RemoveNumber", "13\nxu"}, EndOfInputCase{"ElementValue", "13\nxe1\n2\n"},
        EndOfInputCase{"AllSecondValue", "13\nxz1\n5\n"},
        EndOfInputCase{"ResizeLength", "13\nxr1\n"}, EndOfInputCase{"LengthQuery", "13\nxs"},
        EndOfInputCase{"ElementQueryIndex", "13\nxd1\n"},
        EndOfInputCase{"ScaleFactor", "13\nxp1\n"}, EndOfInputCase{"SumSecond", "13\nxa1\n"},
        EndOfInputCase{"SumYesNoKey", "13\nxa1\n1\n"},
        EndOfInputCase{"SumYesNoAfterOtherKeys", "13\nxo1\n1\nqx\x1b"},
        EndOfInputCase{"DotSecond", "13\nxi1\n"}, EndOfInputCase{"RandomMaximum", "l2\n1\n"}),
    [](const testing::TestParamInfo<EndOfInputCase>& info) { return info.param.name; });

// --- Output that cannot be written ------------------------------------------------

struct OutputFailureCase {
  const char* name;
  const char* program;
  Output output;
  bool ignoreSigpipe;
};

void PrintTo(const OutputFailureCase& failureCase, std::ostream* os) {
  *os << failureCase.name;
}

class OutputFailure : public testing::TestWithParam<OutputFailureCase> {};

// A session that writes a few MB: 200 vectors listed again and again, each
// listing far more than a pipe holds.
std::string longSession() {
  std::string keys = "l200\n1\n300\nx";
  for (int i = 0; i < 20; ++i) {
    keys += "wx";
  }
  return keys;
}

TEST_P(OutputFailure, EndsPromptlyWithAFailureStatusAndNoCrashReport) {
  const OutputFailureCase& failureCase = GetParam();
  const ProcessResult outcome = runRedirected(failureCase.program, Input::bytes, longSession(),
                                              failureCase.output, failureCase.ignoreSigpipe);
  ASSERT_FALSE(outcome.timedOut) << "still running";
  if (outcome.signal != 0) {
    // What a shell pipeline does to a writer whose reader is gone: quiet.
    EXPECT_FALSE(failureCase.ignoreSigpipe);
    EXPECT_EQ(outcome.signal, SIGPIPE);
    EXPECT_EQ(outcome.errorOutput, "");
    return;
  }
  EXPECT_GT(outcome.exitStatus, 0);
  // One line naming the program, nothing from a sanitizer or an abort.
  const std::string prefix = std::string(std::strrchr(failureCase.program, '/') + 1) + ": ";
  EXPECT_TRUE(outcome.errorOutput.starts_with(prefix)) << outcome.errorOutput;
  EXPECT_EQ(outcome.errorOutput.find('\n'), outcome.errorOutput.size() - 1) << outcome.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputFailure,
    testing::Values(OutputFailureCase{"TarnelClosed", TARNEL_BINARY, Output::closed, false},
                    OutputFailureCase{"TarnelDeviceFull", TARNEL_BINARY, Output::deviceFull, false},
                    OutputFailureCase{"TarnelPipeWithoutReader", TARNEL_BINARY,
                                      Output::pipeWithoutReader, false},
                    OutputFailureCase{"TarnelPipeWithoutReaderSigpipeIgnored", TARNEL_BINARY,
                                      Output::pipeWithoutReader, true},
                    OutputFailureCase{"TarnelPipeReaderLeaves", TARNEL_BINARY,
                                      Output::pipeReaderLeaves, false},
                    OutputFailureCase{"TarnelPipeReaderLeavesSigpipeIgnored", TARNEL_BINARY,
                                      Output::pipeReaderLeaves, true},
                    OutputFailureCase{"LirrowClosed", LIRROW_BINARY, Output::closed, false},
                    OutputFailureCase{"LirrowDeviceFull", LIRROW_BINARY, Output::deviceFull, false},
                    OutputFailureCase{"LirrowPipeWithoutReader", LIRROW_BINARY,
                                      Output::pipeWithoutReader, false},
                    OutputFailureCase{"LirrowPipeWithoutReaderSigpipeIgnored", LIRROW_BINARY,
                                      Output::pipeWithoutReader, true}),
    [](const testing::TestParamInfo<OutputFailureCase>& info) { return info.param.name; });

// --- Arbitrary bytes ------------------------------------------------------------------

constexpr std::size_t kTenMegabytes = 10U << 20U;

// The keys are head, then fillCount copies of fill, then tail: built only
// when the test runs, so the ten-megabyte cases cost nothing to register.
struct ArbitraryInputCase {
  const char* name;
  std::string head;
  char fill;
  std::size_t fillCount;
  std::string tail;
  std::string mustShow;  // a piece of the screen that proves how it was read

  [[nodiscard]] std::string keys() const { return head + std::string(fillCount, fill) + tail; }
};

void PrintTo(const ArbitraryInputCase& inputCase, std::ostream* os) {
  *os << inputCase.name;
}

class ArbitraryInput : public testing::TestWithParam<ArbitraryInputCase> {};

TEST_P(ArbitraryInput, IsReadByTheNumberRulesWithoutHanging) {
  const ArbitraryInputCase& inputCase = GetParam();
  RunOptions options;
  options.timeout = kBigInput;
  const ProcessResult result = runProgram(TARNEL_BINARY, inputCase.keys(), options);
  ASSERT_FALSE(result.timedOut) << "still running";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_NE(result.output.find(inputCase.mustShow), std::string::npos);
  EXPECT_TRUE(std::string_view(result.output).ends_with("EXIT"));
}

const std::string kNotANumber = "Blad danych! (to nie jest liczba)";
const std::string kFirstVectorOfThree = "wektor 1: [10] [11] [12] \n";

INSTANTIATE_TEST_SUITE_P(
    Bytes, ArbitraryInput,
    testing::Values(
        ArbitraryInputCase{"NulAndHighBytesAsKeys", std::string("\0x\x80x\xffx\xb3x\xf3x", 10), 'w',
                           1, "", "[w] Wyswietl biezace wektory"},
        ArbitraryInputCase{"NulInANumber", "1", '\0', 1, "3\nx", kNotANumber},
        ArbitraryInputCase{"HighBytesInANumber", "1", '\xb3', 1, "3\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabyteLineOfDigits", "1", '9', kTenMegabytes, "\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabyteLineOfLetters", "1", 'a', kTenMegabytes, "\nx", kNotANumber},
        ArbitraryInputCase{"TenMegabytesOfBlanksBeforeANumber", "1", ' ', kTenMegabytes, "3\nx+",
                           kFirstVectorOfThree},
        ArbitraryInputCase{"TenMegabytesWithoutLineEnd", "1", '7', kTenMegabytes, "", kNotANumber},
        ArbitraryInputCase{"HundredsOfLeadingZeros", "1", '0', 300, "3\nx+", kFirstVectorOfThree},
        ArbitraryInputCase{"HundredsOfDigits", "1", '9', 300, "\nx", kNotANumber},
        ArbitraryInputCase{"HundredsOfDigitsNegative", "1-", '4', 300, "\nx", kNotANumber}),
    [](const testing::TestParamInfo<ArbitraryInputCase>& info) { return info.param.name; });

}  // namespace
