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
#include <utility>
#include <vector>

#include "support/every_pair.h"
#include "support/posix/pty_session.h"
#include "terminal/posix/interactive_shell.h"
#include "terminal/posix/terminal_screens.h"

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
  return {
      {"ALRM", SIGALRM},     {"USR1", SIGUSR1},        {"USR2", SIGUSR2},     {"XCPU", SIGXCPU},
      {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},        {"SYS", SIGSYS},       {"TRAP", SIGTRAP},
      {"IO", SIGIO},         {"PWR", SIGPWR},          {"STKFLT", SIGSTKFLT}, {"QUIT", SIGQUIT},
      {"RTMIN", SIGRTMIN},   {"RTMIN1", SIGRTMIN + 1}, {"RTMAX", SIGRTMAX},   {"XFSZ", SIGXFSZ}};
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
  // locale: the shell's, and so tarnel's (LC_ALL).
  explicit TarnelJob(std::string locale = "C")
      : shell_(kShellPath, interactiveShellOptions()), locale_(std::move(locale)) {}

  void SetUp() override {
    ASSERT_NE(shell_.readUntil(kShellPrompt, kWait).find(kShellPrompt), std::string::npos);
    // Plain output around commands, and job changes reported at once.
    shellValue("bind 'set enable-bracketed-paste off'; ", "");  // plain output
    shellValue("export LC_ALL=" + locale_ + "; ", "");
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

  // Brings tarnel back with fg; returns what it writes then, once it has
  // written at least `size` bytes and then nothing for a while.
  std::string foreground(std::size_t size) {
    shell_.send("fg\r");
    // The shell names the job, then lets it continue.
    const std::string jobName = std::string(TARNEL_BINARY) + "\r\n";
    std::string text = shell_.readUntil(jobName, kWait);
    const std::size_t named = text.find(jobName);
    if (named == std::string::npos) {
      ADD_FAILURE() << "got: " << text;
      return "";
    }
    text.erase(0, named + jobName.size());
    const auto deadline = Clock::now() + kWait;
    while (text.size() < size && Clock::now() < deadline) {
      text += shell_.readFor(milliseconds(50));
    }
    return text + shell_.readFor(kQuiet);
  }

  PtySession shell_;
  std::string locale_;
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

// Waits until the process is stopped; false when it is not within kWait.
bool becomesStopped(const std::string& pid) {
  const auto deadline = Clock::now() + kWait;
  while (processState(pid) != 'T' && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  return processState(pid) == 'T';
}

// While tarnel is stopped another program takes the terminal and changes
// its modes, as a password prompt turns echo off; killing tarnel then must
// not put back the modes tarnel found, which are not the terminal's now.
TEST_F(TarnelJob, KillWhileStoppedLeavesTheModesOfTheProgramThatHoldsTheTerminal) {
  suspend();
  // One command line, so that the shell's own line editing, which sets and
  // restores modes of its own, does not come between. The modes are printed
  // between markers that the command line itself does not hold (with echo
  // off it is not shown at all).
  shell_.send(
      "stty -echo; before=$(stty -g); kill %1;"
      " while kill -0 %1 2>/dev/null; do sleep 0.02; done;"
      " after=$(stty -g); stty echo; echo \"<\"\"<$before|$after>\"\">\"\r");
  const std::string text = shell_.readUntil(">>", kWait);
  const std::size_t start = text.find("<<");
  const std::size_t bar = text.find('|', start);
  const std::size_t end = text.find(">>", start);
  ASSERT_TRUE(start != std::string::npos && bar < end && end != std::string::npos)
      << "got: " << text;
  const std::string withoutEcho = text.substr(start + 2, bar - start - 2);
  const std::string afterKill = text.substr(bar + 1, end - bar - 1);
  ASSERT_NE(withoutEcho, terminalSettings_);
  EXPECT_EQ(afterKill, withoutEcho) << "tarnel changed the modes of another program";
  static_cast<void>(shell_.readUntil(kShellPrompt, kWait));
  EXPECT_EQ(shellValue("", "$(jobs)"), "") << "tarnel was not ended";
}

// bg lets tarnel run in the background, where it may not touch the
// terminal: its next read stops it again, and only the fg that follows
// sets key mode and draws the screen, once. Whether tarnel has handled the
// continue signal of bg before fg comes depends on the scheduler, so the
// round is made three times.
TEST_F(TarnelJob, BgThenFgDrawsTheScreenOnce) {
  const std::string expected = currentScreen();
  for (int round = 0; round < 3; ++round) {
    suspend();
    const std::string job = shellValue("", "$(jobs -p %1)");
    ASSERT_FALSE(job.empty());
    shell_.send("bg\r");
    std::string inBackground = shell_.readUntil(kShellPrompt, kWait);
    ASSERT_TRUE(becomesStopped(job)) << "tarnel is in state " << processState(job);
    inBackground += shell_.readFor(kQuiet);
    EXPECT_EQ(inBackground.find(kClear), std::string::npos) << "drawn in the background";
    EXPECT_NE(shellValue("", "$(jobs)").find("Stopped"), std::string::npos);
    EXPECT_EQ(foreground(expected.size()), expected) << "not drawn exactly once";
  }
  // Key mode is back (the key is not echoed), and no late second drawing
  // comes before the next screen.
  shell_.send("w");
  const std::string listing = "Brak zdefiniowanych wektorow!\r\n";
  EXPECT_EQ(shell_.readUntil(listing, kWait),
            std::string(kClear) + "[w] Wyswietl biezace wektory\r\n\r\n" + listing);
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
  EXPECT_EQ(foreground(expected.size()), expected) << "not drawn exactly once";

  // Key mode is back, and what was on the screen is still the program's state.
  const Exchange& after = GetParam().after;
  shell_.send(after.keys);
  const std::string text = shell_.readUntil(after.shows, kWait);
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

// At a UTF-8 terminal the screen is drawn again as it was first drawn, its
// letters in UTF-8.
class Utf8TarnelJob : public TarnelJob {
 protected:
  Utf8TarnelJob() : TarnelJob("C.UTF-8") {}
};

TEST_F(Utf8TarnelJob, FgDrawsTheLettersInUtf8Again) {
  type("1", "Podaj dlugosc wektora : ");
  type("2\r", "[11] \r\n");
  type("x", kMenuEnd);
  type("a", "adnik : ");
  const std::string expected = currentScreen();
  ASSERT_NE(expected.find("[a] Suma wektor\xc3\xb3w\r\n"), std::string::npos) << expected;
  suspend();
  EXPECT_EQ(foreground(expected.size()), expected) << "not drawn exactly once";
}

// --- Keys of several bytes ---------------------------------------------------------

// A key's bytes in pieces, each piece written a short while after the last.
struct KeyCase {
  const char* name;
  std::vector<std::string> pieces;
};

void PrintTo(const KeyCase& keyCase, std::ostream* os) {
  *os << keyCase.name;
}

// How long the decoder waits after an Esc for the rest of a key; pieces
// further apart are keys of their own.
constexpr milliseconds kEscapeWait(50);
// Well inside that wait, as on a slow link.
constexpr milliseconds kGapBetweenPieces(15);
// Tries of a key whose pieces a loaded machine sent further apart than the
// escape wait, before the test gives up on telling anything.
constexpr int kTries = 10;

// Types pieces, each kGapBetweenPieces after the last. Answers whether each
// reached the terminal within kEscapeWait of the one before: this thread may
// be held up for longer on a loaded machine.
bool sendWithinEscapeWait(PtySession& session, const std::vector<std::string>& pieces) {
  bool within = true;
  Clock::time_point lastSent;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      std::this_thread::sleep_for(kGapBetweenPieces);
    }
    const Clock::time_point sending = Clock::now();
    session.send(pieces[i]);
    // This piece arrived by now, the one before no sooner than lastSent.
    if (i > 0 && Clock::now() - lastSent >= kEscapeWait) {
      within = false;
    }
    lastSent = sending;
  }
  return within;
}

class OneKeyAboveAscii : public testing::TestWithParam<KeyCase> {};

TEST_P(OneKeyAboveAscii, IsOneUnassignedKeyAndKeepsTheTable) {
  for (int tried = 0; tried < kTries; ++tried) {
    PtySession session(TARNEL_BINARY);
    ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
    session.send("12\r");
    ASSERT_NE(session.readUntil("[11] \r\n", kWait).find("[11] \r\n"), std::string::npos);
    session.send("x");
    const std::string menu = session.readUntil(kMenuEnd, kWait);
    ASSERT_TRUE(menu.starts_with(kClear) && menu.ends_with(kMenuEnd)) << "got: " << menu;

    if (!sendWithinEscapeWait(session, GetParam().pieces)) {
      continue;  // the pieces were more than one key apart: nothing to tell
    }
    EXPECT_EQ(session.readUntil(kUnassigned, kWait), kUnassigned);
    EXPECT_EQ(session.readFor(kQuiet), "") << "one key press is one command";
    ASSERT_FALSE(session.waitForExit(milliseconds(0)).has_value()) << "taken as the exit key";

    session.send("xw");  // ends the pause, then lists the table
    const std::string listing = "wektor 1: [10] [11] \r\n";
    std::string expected = menu;
    expected.append(kClear).append("[w] Wyswietl biezace wektory\r\n\r\n").append(listing);
    EXPECT_EQ(session.readUntil(listing, kWait), expected);
    return;
  }
  GTEST_SKIP() << "in " << kTries << " tries, this machine never sent the pieces within "
               << kEscapeWait.count() << " ms of each other";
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
