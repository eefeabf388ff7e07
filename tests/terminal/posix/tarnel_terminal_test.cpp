// tarnel in a real pseudo-terminal: what a person at the keyboard sees, and
// the terminal's mode on every way out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <utility>

#include "support/posix/pty_session.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using testsupport::expectEndedBySignal;
using testsupport::expectModesAsAtStart;
using testsupport::kClear;
using testsupport::kMenuEnd;
using testsupport::kQuiet;
using testsupport::kUnassigned;
using testsupport::kWait;
using testsupport::PtySession;
using testsupport::PtySessionOptions;

// With ICANON off, input arrives byte by byte without waiting for Enter; with ECHO off, the
// terminal itself shows no typed key.
constexpr tcflag_t kLineModes = ICANON | ECHO;

// googletest builds a new fixture for each TEST_F, so every such test has a tarnel of its own and
// starts with an empty table.
class TarnelTerminal : public testing::Test {
 protected:
  explicit TarnelTerminal(PtySessionOptions options = {})
      : session_(TARNEL_BINARY, std::move(options)) {}

  // Reading up to the menu's end also takes the first screen out of the stream, so a test's later
  // exact comparisons see only the replies to its own keys. A failed assertion here keeps the test
  // body from running.
  void SetUp() override {
    ASSERT_NE(session_.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  }

  // Sends keys and returns what the program writes until marker appears.
  std::string type(const std::string& keys, const std::string& marker) {
    session_.send(keys);
    std::string screen = session_.readUntil(marker, kWait);
    // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function that
    // returns a value; after a failure the caller gets what was read.
    EXPECT_NE(screen.find(marker), std::string::npos) << "got: " << screen;
    return screen;
  }

  PtySession session_;
};

TEST_F(TarnelTerminal, RunsInKeyModeWhileWaiting) {
  termios modes = session_.currentModes();
  EXPECT_EQ(modes.c_lflag & kLineModes, 0U);
  // ISIG is what makes the terminal turn the byte 0x03 into SIGINT, which the Ctrl-C tests below
  // rely on.
  EXPECT_NE(modes.c_lflag & ISIG, 0U) << "Ctrl-C must still interrupt";
}

// Help, under either of its keys, starts on a clear screen, as every
// command's screen does; the version after "wersja " is the build's.
TEST_F(TarnelTerminal, HelpStartsOnAClearScreen) {
  for (const char* key : {"?", "/"}) {
    std::string screen = type(key, "wersja ");
    // The marker stops short of the version, so the rest of the screen is drained here; otherwise
    // it would turn up in the next read.
    screen += session_.readFor(kQuiet);
    EXPECT_EQ(
        screen.substr(0, screen.find("wersja ")),
        kClear +
            "[?] Pomoc & Info\r\n\r\nProgram Wykonali: \r\n\r\n"
            "Zespol Orvenda - tarnel, menedzer tablicy wektorow\r\nBledy i uwagi: zespol Orvenda, ")
        << key;
    EXPECT_TRUE(screen.ends_with("\r\n")) << key << ": " << screen;
    // Back at the menu before the next round, so that its key is read as a command and not as the
    // end of this pause.
    type("x", kMenuEnd);
  }
}

TEST_F(TarnelTerminal, KeysAreNotEchoedButNumbersAre) {
  std::string screen = type("1", "Podaj dlugosc wektora : ");
  EXPECT_EQ(screen, kClear + "[1] Dodaj Wektor\r\n\r\nPodaj dlugosc wektora : ");
  // Values start at 10, so length 3 ends with [12]; the leading "3" is the echo of the number.
  screen = type("3\r", "[12] \r\n");
  EXPECT_EQ(screen, "3\r\n\r\nwektor 1: [10] [11] [12] \r\n");
  EXPECT_EQ(session_.readFor(kQuiet), "") << "the pause writes nothing";
}

TEST_F(TarnelTerminal, BackspaceEditsTheTypedNumber) {
  type("1", "Podaj dlugosc wektora : ");
  // The literal is split because a hex escape takes every hex digit after it: "\x7f2" would be one
  // escape, not a backspace and a 2.
  std::string screen = type(
      "9\x7f"
      "2\r",
      "[11] \r\n");
  // "\b \b" steps back, blanks the 9 and steps back again; the number read is then 2, not 92 or 9.
  EXPECT_EQ(screen, "9\b \b2\r\n\r\nwektor 1: [10] [11] \r\n");
}

// A letter typed into a number as the terminal sends it: one Windows-1250
// byte (luit, the Windows console) or two UTF-8 bytes. Backspace takes back
// the letter and nothing before it, on the screen and in the number read.
class TypedLetterTerminal : public TarnelTerminal,
                            public testing::WithParamInterface<const char*> {};

TEST_P(TypedLetterTerminal, BackspaceTakesBackTheLetterOnly) {
  const std::string letter = GetParam();
  type("1", "Podaj dlugosc wektora : ");
  // Each step waits for its own echo, so the pieces joined in screen are the full output in order.
  std::string screen = type("12", "12");
  screen += type(letter, letter);
  screen += type("\x7f", "\b \b");
  screen += type("\r", "[21] \r\n");
  // One "\b \b" for either encoding, as the letter fills one column even when it is two bytes.
  // Length 12 gives 10 to 21; had the 2 been erased too, the length would be 1.
  EXPECT_EQ(screen, "12" + letter +
                        "\b \b\r\n\r\nwektor 1: [10] [11] [12] [13] [14] [15] [16] [17] [18] "
                        "[19] [20] [21] \r\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, TypedLetterTerminal, testing::Values("\xb3", "\xc5\x82"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only ASCII letters, digits and underscores, so
                           // the raw bytes cannot serve. A third value would need a name of its
                           // own here, since names must be unique.
                           return std::string(info.index == 0 ? "Windows1250" : "Utf8");
                         });

// An arrow key begins with the same byte as Esc, which exits when it comes alone (LoneEscExits),
// so the bytes must be taken together.
TEST_F(TarnelTerminal, ArrowKeyIsOneUnassignedKeyAndNeverExits) {
  std::string screen = type("\x1b[A", kUnassigned);
  EXPECT_EQ(screen, kUnassigned);
  EXPECT_EQ(session_.readFor(kQuiet), "") << "one key press is one command";
  type("\x1b[B", kMenuEnd);  // ends the pause
  type("\x1bOP", kUnassigned);
  EXPECT_FALSE(session_.waitForExit(kQuiet).has_value());
}

TEST_F(TarnelTerminal, TypedAheadSessionRunsLikeAPipe) {
  // All keys go out at once: 1 opens the dialog, 3 and Enter give the length, x ends the pause and
  // + runs the next command.
  std::string screen = type("13\rx+", "[+] \r\n\r\nwektor 1: [10] [11] [12] \r\n");
  EXPECT_NE(screen.find("3\r\n\r\nwektor 1"), std::string::npos);
}

TEST_F(TarnelTerminal, ExitKeyRestoresTheTerminal) {
  std::string screen = type("q", "EXIT");
  EXPECT_EQ(screen, "EXIT");
  std::optional<int> status = session_.waitForExit(kWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
  expectModesAsAtStart(session_);
}

TEST_F(TarnelTerminal, LoneEscExits) {
  type("\x1b", "EXIT");
  std::optional<int> status = session_.waitForExit(kWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
}

TEST_F(TarnelTerminal, CtrlCAtTheMenuRestoresTheTerminal) {
  session_.send("\x03");
  expectEndedBySignal(session_, SIGINT, kWait);
}

TEST_F(TarnelTerminal, CtrlCAtANumberPromptRestoresTheTerminal) {
  type("1", "Podaj dlugosc wektora : ");
  session_.send("4\x03");
  expectEndedBySignal(session_, SIGINT, kWait);
}

// Each signal on a tarnel of its own: the fixture's one session would end
// with the first.
TEST(TarnelTerminationSignals, RestoreTheTerminal) {
  // The menu is awaited before the signal is sent, so that it reaches a tarnel already waiting for
  // keys.
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    PtySession session(TARNEL_BINARY);
    ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
    ::kill(session.pid(), signal);
    expectEndedBySignal(session, signal, kWait);
  }
}

TEST_F(TarnelTerminal, CtrlDAtANumberPromptStopsOnlyThatDialog) {
  type("1", "Podaj dlugosc wektora : ");
  std::string screen = type("\x04", "\r\n");
  EXPECT_EQ(screen, "\r\n");
  EXPECT_EQ(session_.readFor(kQuiet), "") << "the dialog's pause waits for a key";
  type("x", kMenuEnd);
  // The empty listing shows that the abandoned dialog added no vector.
  screen = type("w", "Brak zdefiniowanych wektorow!\r\n");
  EXPECT_NE(screen.find("[w] Wyswietl biezace wektory"), std::string::npos);
}

TEST_F(TarnelTerminal, EndsPromptlyWhenTheTerminalHangsUp) {
  session_.hangUp();
  std::optional<int> status = session_.waitForExit(kWait);
  // Only the end itself is checked, not whether it came by exit code or by signal.
  EXPECT_TRUE(status.has_value()) << "still running after the hang-up";
}

TEST(TarnelIgnoredSignals, StayIgnored) {
  // As under nohup: a hang-up the user chose to ignore must not end tarnel.
  PtySessionOptions options;
  // An ignored signal stays ignored across exec, and exec keeps the process id, so session.pid()
  // below is tarnel's.
  options.arguments = {"-c", std::string("trap '' HUP; exec ") + TARNEL_BINARY};
  PtySession session("/bin/sh", options);
  ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  ::kill(session.pid(), SIGHUP);
  // Here the wait is meant to run out; the q after it shows that tarnel still reads keys.
  EXPECT_FALSE(session.waitForExit(kQuiet).has_value()) << "ended by an ignored SIGHUP";
  session.send("q");
  std::optional<int> status = session.waitForExit(kWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
}

TEST(TarnelDumbTerminal, WritesNoEscapeCodes) {
  PtySessionOptions options;
  options.environment = {{"TERM", "dumb"}};
  PtySession session(TARNEL_BINARY, options);
  std::string screen = session.readUntil(kMenuEnd, kWait);
  ASSERT_NE(screen.find(kMenuEnd), std::string::npos);
  session.send("w");
  // Appended to the menu, so the check covers the first screen and the change to a second one,
  // where a clear code would otherwise come.
  screen += session.readUntil("Brak zdefiniowanych wektorow!\r\n", kWait);
  EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
}

}  // namespace
