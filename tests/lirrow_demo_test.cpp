/*
 * Holds the list demo to one golden transcript in three settings: called in-process on a scripted
 * console, started as the real program with /dev/null or a pipe as input, and started on a
 * pseudo-terminal. The expected text is read from the golden file at each use, so the tests share
 * helpers but no mutable state. The terminal tests first convert that text to a terminal's line
 * ends, then alternate reading up to a pause with sending a key, and finally compare the terminal
 * modes with those at the start.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "demo.h"
#include "scripted_console.h"
#include "support/file_io.h"
#include "support/pty_session.h"
#include "support/run_program.h"
#include "support/session_files.h"

namespace {

using std::chrono::milliseconds;
using testsupport::PtySession;

constexpr milliseconds kOutputTimeout{5000};
constexpr milliseconds kExitTimeout{5000};
// How long the program must stay silent to count as waiting for a key.
constexpr milliseconds kQuietWindow{300};

// golden/lirrow/demo.txt: the keys of the in-process runs and the exact
// transcript; UPDATE_GOLDEN=1 re-records the transcript (golden/README.md).
const char* const kGoldenFile = GOLDEN_DIR "/lirrow/demo.txt";

// ADD_FAILURE marks the test as failed but lets it run on, so a malformed file yields an empty
// case: no keys and an empty transcript. Only SessionFormatError is caught here.
SessionCase goldenCase() {
  try {
    return parseSessionCase(readFile(kGoldenFile), {});
  } catch (const SessionFormatError& error) {
    ADD_FAILURE() << kGoldenFile << ": " << error.what();
    return {};
  }
}

std::string goldenTranscript() {
  return goldenCase().output;
}

// The terminal's output processing turns each "\n" into "\r\n".
std::string asOnTerminal(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

// Lines count from 1 and keep their line end: for "a\nbc\n" and 2, start becomes 2 and the result
// is "bc\n". The text must hold at least number line ends, because a failed find plus 1 wraps to
// 0.
std::string lineOf(const std::string& text, int number) {
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) {
    start = text.find('\n', start) + 1;
  }
  return text.substr(start, text.find('\n', start) + 1 - start);
}

// --- In-process run ---------------------------------------------------------

// Every keys section of the golden file: three keys as in normal use; no
// keys at all (every pause ends at end of input); keys that look like
// controls are still just keys here.
TEST(DemoGolden, EachKeySetWritesTheTranscriptInProcess) {
  const SessionCase golden = goldenCase();
  ASSERT_FALSE(golden.keys.empty());
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : golden.keys) {
    ScriptedConsole console(keys.bytes);
    runListDemo(console);
    runs.push_back({"keys " + keys.label, console.output()});
  }
  expectOrRecord(kGoldenFile, {}, runs);
}

TEST(DemoGolden, HasEighteenLinesWithTheLongListLines) {
  const std::string golden = goldenTranscript();
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), 18);
  // The extra 1 is the "\n" that lineOf leaves on the line.
  EXPECT_EQ(lineOf(golden, 16).size(), 102u + 1u);
  EXPECT_EQ(lineOf(golden, 18), lineOf(golden, 16));
}

// --- The real program through a pipe ----------------------------------------

struct PipeRun {
  const char* name;
  bool fromDevNull;  // standard input is /dev/null, not a pipe
  const char* keys;  // fed through the pipe otherwise
};

class DemoBinaryPipeTest : public ::testing::TestWithParam<PipeRun> {};

TEST_P(DemoBinaryPipeTest, WritesTheGoldenTranscriptAndExitsZero) {
  const PipeRun& run = GetParam();
  testsupport::RunOptions options;
  const int devNull = run.fromDevNull ? ::open("/dev/null", O_RDONLY) : -1;
  if (run.fromDevNull) {
    ASSERT_GE(devNull, 0);
    options.inputFd = devNull;
  }
  const testsupport::ProcessResult result =
      testsupport::runProgram(LIRROW_BINARY, run.keys, options);
  if (devNull >= 0) {
    ::close(devNull);
  }

  EXPECT_EQ(result.output, goldenTranscript());
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DemoBinaryPipeTest,
                         ::testing::Values(PipeRun{"FromDevNull", true, ""},
                                           PipeRun{"FromThreeKeys", false, "xyz"}),
                         [](const ::testing::TestParamInfo<PipeRun>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names.
                           return std::string(info.param.name);
                         });

// --- The real program on a terminal -----------------------------------------

// The screen is cleared first; everything before the first line must be
// escape sequences only (ESC [ parameters final-byte, or ESC and one byte).
bool isOnlyEscapeSequences(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A sequence needs ESC and at least one more byte, so a lone ESC at the end fails.
    if (text[at] != '\x1b' || at + 1 >= text.size()) {
      return false;
    }
    if (text[at + 1] != '[') {
      at += 2;
      continue;
    }
    at += 2;
    // For "\x1b[2J", at moves from 2 past '2' (0x32) to 3, takes 'J' (0x4a) as the final byte and
    // ends at 4, the size.
    while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x3f) {
      ++at;
    }
    // Bytes from 0x80 up fail whether char is signed or not: they compare as negative or as above
    // 0x7e.
    if (at >= text.size() || text[at] < 0x40 || text[at] > 0x7e) {
      return false;
    }
    ++at;
  }
  return true;
}

constexpr tcflag_t kLineModes = ECHO | ICANON;

TEST(DemoOnTerminal, WaitsForEachKeyWithoutEchoAndRestoresTheTerminal) {
  const std::string golden = asOnTerminal(goldenTranscript());
  const std::string firstLine = asOnTerminal(lineOf(goldenTranscript(), 1));
  const std::string secondLine = asOnTerminal(lineOf(goldenTranscript(), 2));
  const std::string rest = golden.substr(firstLine.size() + secondLine.size());
  PtySession session(LIRROW_BINARY);
  // Without both flags set at the start, finding them cleared at the pause would prove nothing.
  ASSERT_EQ(session.modesAtStart().c_lflag & kLineModes, kLineModes);

  const std::string start = session.readUntil(firstLine, kOutputTimeout);
  const std::size_t firstAt = start.find(firstLine);
  ASSERT_NE(firstAt, std::string::npos) << "got: " << start;
  EXPECT_NE(firstAt, 0u) << "the screen is not cleared first";
  EXPECT_TRUE(isOnlyEscapeSequences(start.substr(0, firstAt))) << start;
  EXPECT_EQ(start.substr(firstAt), firstLine);
  EXPECT_EQ(session.readFor(kQuietWindow), "") << "output before the first key";
  // The modes must be read while the program still waits, before a key lets it go on.
  EXPECT_EQ(session.currentModes().c_lflag & kLineModes, 0u) << "keys must come unechoed";

  session.send("7");
  EXPECT_EQ(session.readUntil(secondLine, kOutputTimeout), secondLine);
  EXPECT_EQ(session.readFor(kQuietWindow), "") << "output before the second key";

  session.send("8");
  EXPECT_EQ(session.readUntil(rest, kOutputTimeout), rest);
  EXPECT_EQ(session.readFor(kQuietWindow), "") << "output before the third key";

  session.send("9");
  const std::optional<int> status = session.waitForExit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "still running after the third key";
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
  EXPECT_EQ(session.readFor(milliseconds(100)), "") << "output after the third key";
  // The whole session again from the first line on: an echoed 7, 8 or 9 would show up here.
  EXPECT_EQ(session.transcript().substr(firstAt), golden);
  testsupport::expectModesAsAtStart(session);
}

TEST(DemoOnTerminal, CtrlCAtAPauseEndsPromptlyAndRestoresTheTerminal) {
  const std::string firstLine = asOnTerminal(lineOf(goldenTranscript(), 1));
  PtySession session(LIRROW_BINARY);
  // Ctrl-C is sent only once the first line has appeared, so that it does not arrive during
  // start-up.
  ASSERT_NE(session.readUntil(firstLine, kOutputTimeout).find(firstLine), std::string::npos);

  session.send("\x03");
  const std::optional<int> status = session.waitForExit(milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "Ctrl-C did not end the program";
  // Any ending but exit code 0 passes; the test does not fix which one.
  EXPECT_NE(testsupport::exitCodeOf(*status), std::optional<int>(0))
      << "an interrupted run must not report success";
  testsupport::expectModesAsAtStart(session);
}

}  // namespace
