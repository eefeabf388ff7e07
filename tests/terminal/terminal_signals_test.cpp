// Both programs at a real pseudo-terminal when something other than a key
// arrives: every signal that ends them gives the terminal its modes back,
// a stopped job can be killed, fg draws the screen again, and the decoder
// tells Alt+key and a slow arrow key from a lone Esc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/every_pair.h"
#include "support/pty_session.h"
#include "terminal/interactive_shell.h"
#include "terminal/terminal_screens.h"

namespace {

using std::chrono::milliseconds;
using testsupport::Exchange;
using testsupport::expectEndedBySignal;
using testsupport::expectModesAsAtStart;
using testsupport::interactiveShellOptions;
using testsupport::kClear;
using testsupport::kLirrowFirstScreen;
using testsupport::kMenuEnd;
using testsupport::kQuiet;
using testsupport::kShellPath;
using testsupport::kShellPrompt;
using testsupport::kUnassigned;
using testsupport::kWait;
using testsupport::PtySession;
using testsupport::PtySessionOptions;
using Clock = std::chrono::steady_clock;

struct Program {
  const char* name;
  const char* path;
  const char* firstScreenEnd;  // the last text before the first wait for a key
  const char* key;             // a key whose screen follows at once
};

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

const Program kTarnel{"Tarnel", TARNEL_BINARY, kMenuEnd, "w"};
const Program kLirrow{"Lirrow", LIRROW_BINARY, kLirrowFirstScreen, "a"};

// --- The reader of the output goes away: `program | head -c 10` -------------

class ReaderOfOutputLeaves : public testing::TestWithParam<Program> {};

TEST_P(ReaderOfOutputLeaves, SigpipeEndsTheProgramWithTheTerminalRestored) {
  PtySessionOptions options;
  options.outputToPipe = true;
  PtySession session(GetParam().path, options);
  ASSERT_EQ(session.readOutputPipe(10, kWait).size(), 10U) << "no first screen";
  session.closeOutputPipe();
  ASSERT_FALSE(session.waitForExit(kQuiet).has_value()) << "must wait for a key first";
  session.send(GetParam().key);  // its screen goes to a pipe nobody reads
  expectEndedBySignal(session, SIGPIPE, kWait);
}

INSTANTIATE_TEST_SUITE_P(Programs, ReaderOfOutputLeaves, testing::Values(kTarnel, kLirrow),
                         [](const testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name);
                         });

// --- Every other signal that ends a process -----------------------------------

struct FatalSignal {
  std::string name;
  int number;
};

// The real-time signals' numbers are only known at run time.
std::vector<FatalSignal> otherFatalSignals() {
  return {{"ALRM", SIGALRM},     {"USR1", SIGUSR1},        {"USR2", SIGUSR2},     {"XCPU", SIGXCPU},
          {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},        {"SYS", SIGSYS},       {"TRAP", SIGTRAP},
          {"IO", SIGIO},         {"PWR", SIGPWR},          {"STKFLT", SIGSTKFLT}, {"QUIT", SIGQUIT},
          {"RTMIN", SIGRTMIN},   {"RTMIN1", SIGRTMIN + 1}, {"RTMAX", SIGRTMAX}};
}

struct SignalCase {
  Program program;
  FatalSignal signal;
};

void PrintTo(const SignalCase& signalCase, std::ostream* os) {
  *os << signalCase.program.name << " SIG" << signalCase.signal.name;
}

std::vector<SignalCase> signalCases() {
  return everyPair<SignalCase>(std::vector<Program>{kTarnel, kLirrow}, otherFatalSignals());
}

class FatalSignalWhileWaiting : public testing::TestWithParam<SignalCase> {};

TEST_P(FatalSignalWhileWaiting, RestoresTheTerminalAndEndsByThatSignal) {
  const SignalCase& signalCase = GetParam();
  PtySessionOptions options;
  options.coreDumps = false;
  PtySession session(signalCase.program.path, options);
  const std::string screen = session.readUntil(signalCase.program.firstScreenEnd, kWait);
  ASSERT_NE(screen.find(signalCase.program.firstScreenEnd), std::string::npos) << screen;
  ::kill(session.pid(), signalCase.signal.number);
  expectEndedBySignal(session, signalCase.signal.number, kWait);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalWhileWaiting, testing::ValuesIn(signalCases()),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.program.name) + "_" +
                                  info.param.signal.name;
                         });

TEST(SignalsIgnoredAtStart, StayIgnored) {
  // As a launcher that ignores them leaves it: none of them may end tarnel.
  const std::vector<int> ignored = {SIGUSR1, SIGALRM, SIGPROF, SIGRTMIN};
  std::string trap = "trap ''";
  for (int signal : ignored) {
    trap += " " + std::to_string(signal);
  }
  PtySessionOptions options;
  options.arguments = {"-c", trap + "; exec " + TARNEL_BINARY};
  PtySession session("/bin/sh", options);
  ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  for (int signal : ignored) {
    ::kill(session.pid(), signal);
  }
  EXPECT_FALSE(session.waitForExit(kQuiet).has_value()) << "ended by an ignored signal";
  session.send("q");
  const std::optional<int> status = session.waitForExit(kWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
  expectModesAsAtStart(session);
}

// --- Under an interactive shell: Ctrl-Z, kill and fg ----------------------------

// The state letter of a process (R, S, T for stopped, Z, ...), or '\0' once
// it is gone.
char processState(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t nameEnd = text.rfind(") ");
  return nameEnd == std::string::npos || nameEnd + 2 >= text.size() ? '\0' : text[nameEnd + 2];
}

// tarnel as a job of an interactive bash, as a person starts it.
class TarnelJob : public testing::Test {
 protected:
  TarnelJob() : shell_(kShellPath, interactiveShellOptions()) {}

  void SetUp() override {
    ASSERT_NE(shell_.readUntil(kShellPrompt, kWait).find(kShellPrompt), std::string::npos);
    // Plain output around commands, and job changes reported at once.
    shellValue("bind 'set enable-bracketed-paste off'; ", "");  // plain output
    terminalSettings_ = shellValue("", "$(stty -g)");
    ASSERT_FALSE(terminalSettings_.empty());
    shell_.send(std::string(TARNEL_BINARY) + "\r");
    screen_ = shell_.readUntil(kMenuEnd, kWait);
    ASSERT_NE(screen_.find(kMenuEnd), std::string::npos) << "got: " << screen_;
  }

  // Runs commands at the prompt, then prints value and returns it. The
  // shell may report a job's change among the output, on a line of its own,
  // so the value is fenced with markers.
  std::string shellValue(const std::string& commands, const std::string& value) {
    const std::string line = commands + "echo \"@@" + value + "@@\"\r";
    shell_.send(line);
    const std::string text = shell_.readUntil(kShellPrompt, kWait);
    const std::size_t echoed = text.find(line);
    const std::size_t start =
        text.find("@@", echoed == std::string::npos ? 0 : echoed + line.size());
    const std::size_t end = start == std::string::npos ? start : text.find("@@", start + 2);
    if (echoed == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << "got: " << text;
      return "";
    }
    return text.substr(start + 2, end - start - 2);
  }

  // Sends keys to tarnel; what it writes until marker is kept as the screen.
  void type(const std::string& keys, const std::string& marker) {
    shell_.send(keys);
    const std::string text = shell_.readUntil(marker, kWait);
    ASSERT_NE(text.find(marker), std::string::npos) << "got: " << text;
    screen_ += text;
  }

  // Everything tarnel has written since it last cleared the screen, with
  // that clear.
  [[nodiscard]] std::string currentScreen() const { return screen_.substr(screen_.rfind(kClear)); }

  void suspend() {
    shell_.send("\x1a");
    const std::string text = shell_.readUntil(kShellPrompt, kWait);
    ASSERT_NE(text.find("Stopped"), std::string::npos) << "got: " << text;
  }

  PtySession shell_;
  std::string terminalSettings_;  // `stty -g` at the shell before tarnel ran
  std::string screen_;            // what tarnel wrote
};

TEST_F(TarnelJob, KillEndsItWhileStopped) {
  suspend();
  const std::string pid = shellValue("", "$(jobs -p %1)");
  ASSERT_FALSE(pid.empty());
  shell_.send("kill %1\r");
  // Gone, or a zombie until the shell reaps it; not stopped again.
  const auto deadline = Clock::now() + kWait;
  char state = processState(pid);
  while (state != '\0' && state != 'Z' && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
    state = processState(pid);
  }
  EXPECT_TRUE(state == '\0' || state == 'Z') << "tarnel is in state " << state;
  static_cast<void>(shell_.readUntil(kShellPrompt, kWait));
  EXPECT_EQ(shellValue("", "$(stty -g)"), terminalSettings_) << "the terminal is not as it was";
}

struct RedrawCase {
  const char* name;
  std::vector<Exchange> reach;  // from the menu
  Exchange after;               // a key after fg, to show the state was kept
};

void PrintTo(const RedrawCase& redrawCase, std::ostream* os) {
  *os << redrawCase.name;
}

class RedrawAfterFg : public TarnelJob, public testing::WithParamInterface<RedrawCase> {};

TEST_P(RedrawAfterFg, DrawsTheCurrentScreenAgain) {
  for (const Exchange& exchange : GetParam().reach) {
    type(exchange.keys, exchange.shows);
  }
  const std::string expected = currentScreen();
  suspend();

  shell_.send("fg\r");
  // The shell names the job, then lets it continue.
  const std::string jobName = std::string(TARNEL_BINARY) + "\r\n";
  std::string text = shell_.readUntil(jobName, kWait);
  const std::size_t named = text.find(jobName);
  ASSERT_NE(named, std::string::npos) << "got: " << text;
  text.erase(0, named + jobName.size());
  const auto deadline = Clock::now() + kWait;
  while (text.size() < expected.size() && Clock::now() < deadline) {
    text += shell_.readFor(milliseconds(50));
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(shell_.readFor(kQuiet), "") << "drawn once";

  // Key mode is back, and what was on the screen is still the program's state.
  const Exchange& after = GetParam().after;
  shell_.send(after.keys);
  text = shell_.readUntil(after.shows, kWait);
  EXPECT_NE(text.find(after.shows), std::string::npos) << "got: " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RedrawAfterFg,
    testing::Values(RedrawCase{"Menu", {}, {"w", "Brak zdefiniowanych wektorow!\r\n"}},
                    RedrawCase{"PromptWithAHalfTypedNumber",
                               {{"1", "Podaj dlugosc wektora : "}, {"4", "4"}},
                               {"\r", "wektor 1: [10] [11] [12] [13] \r\n"}},
                    RedrawCase{"ListingAtAPause",
                               {{"12\r", "[11] \r\n"}, {"x", kMenuEnd}, {"w", "[11] \r\n"}},
                               {"x", kMenuEnd}},
                    RedrawCase{"UnassignedKeyUnderTheMenu", {{"9", kUnassigned}}, {"x", kMenuEnd}}),
    [](const testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

// --- Keys of several bytes ---------------------------------------------------------

// A key's bytes in pieces, each piece written a short while after the last.
struct KeyCase {
  const char* name;
  std::vector<std::string> pieces;
};

void PrintTo(const KeyCase& keyCase, std::ostream* os) {
  *os << keyCase.name;
}

// Well inside the decoder's wait for the rest of a key, as on a slow link.
constexpr milliseconds kGapBetweenPieces(15);

class OneKeyAboveAscii : public testing::TestWithParam<KeyCase> {};

TEST_P(OneKeyAboveAscii, IsOneUnassignedKeyAndKeepsTheTable) {
  PtySession session(TARNEL_BINARY);
  ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  session.send("12\r");
  ASSERT_NE(session.readUntil("[11] \r\n", kWait).find("[11] \r\n"), std::string::npos);
  session.send("x");
  const std::string menu = session.readUntil(kMenuEnd, kWait);
  ASSERT_TRUE(menu.starts_with(kClear) && menu.ends_with(kMenuEnd)) << "got: " << menu;

  const std::vector<std::string>& pieces = GetParam().pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      std::this_thread::sleep_for(kGapBetweenPieces);
    }
    session.send(pieces[i]);
  }
  EXPECT_EQ(session.readUntil(kUnassigned, kWait), kUnassigned);
  EXPECT_EQ(session.readFor(kQuiet), "") << "one key press is one command";
  ASSERT_FALSE(session.waitForExit(milliseconds(0)).has_value()) << "taken as the exit key";

  session.send("xw");  // ends the pause, then lists the table
  const std::string listing = "wektor 1: [10] [11] \r\n";
  EXPECT_EQ(session.readUntil(listing, kWait),
            menu + kClear + "[w] Wyswietl biezace wektory\r\n\r\n" + listing);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OneKeyAboveAscii,
    testing::Values(KeyCase{"AltW", {"\x1bw"}}, KeyCase{"AltWInTwoPieces", {"\x1b", "w"}},
                    KeyCase{"AltQ", {"\x1bq"}}, KeyCase{"AltEsc", {"\x1b\x1b"}},
                    KeyCase{"ArrowAfterAPause", {"\x1b", "[A"}},
                    KeyCase{"ArrowInThreePieces", {"\x1b", "[", "A"}},
                    KeyCase{"FunctionKeyAfterAPause", {"\x1b", "OP"}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
