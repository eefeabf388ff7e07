// lirrow on a pseudo-terminal: it clears the screen, waits for each key
// without echo, writes the transcript of golden/lirrow/demo.txt and leaves
// the terminal as it found it.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/golden_cases.h"
#include "support/posix/pty_session.h"
#include "support/screen_text.h"
#include "support/session_files.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using std::chrono::milliseconds;
using testsupport::asOnTerminal;
using testsupport::kClear;
using testsupport::kQuiet;
using testsupport::kWait;
using testsupport::PtySession;

// Both tests run the program on a pseudo-terminal of its own and hold its output against the
// golden transcript, converted to terminal line ends. One plays a full run of three keys, reading
// up to each pause and checking that silence follows; the other interrupts the first pause. The
// terminal's modes are compared last, once the exit has been seen.
constexpr tcflag_t kEchoAndCanonical = ECHO | ICANON;

TEST(DemoOnTerminal, WaitsForEachKeyWithoutEchoAndRestoresTheTerminal) {
  const std::string transcript = readGoldenCase(kLirrowDemoFile).output;
  const std::string golden = asOnTerminal(transcript);
  const std::string firstLine = asOnTerminal(lineOf(transcript, 1));
  const std::string secondLine = asOnTerminal(lineOf(transcript, 2));
  // asOnTerminal works character by character, so the lengths of the converted lines are offsets
  // into the converted whole; unconverted lengths would fall one short for each line end.
  const std::string rest = golden.substr(firstLine.size() + secondLine.size());
  PtySession session(LIRROW_BINARY);
  // Unless echo and line mode are on at the start, finding them off at the pause would prove
  // nothing.
  ASSERT_EQ(session.modesAtStart().c_lflag & kEchoAndCanonical, kEchoAndCanonical);

  const std::string start = session.readUntil(firstLine, kWait);
  const std::size_t firstAt = start.find(firstLine);
  ASSERT_NE(firstAt, std::string::npos) << "got: " << start;
  EXPECT_EQ(start.substr(0, firstAt), kClear) << "the screen is not cleared first";
  EXPECT_EQ(start.substr(firstAt), firstLine);
  EXPECT_EQ(session.readFor(kQuiet), "") << "output before the first key";
  EXPECT_EQ(session.currentModes().c_lflag & kEchoAndCanonical, 0u) << "keys must come unechoed";

  session.send("7");
  EXPECT_EQ(session.readUntil(secondLine, kWait), secondLine);
  EXPECT_EQ(session.readFor(kQuiet), "") << "output before the second key";

  session.send("8");
  EXPECT_EQ(session.readUntil(rest, kWait), rest);
  EXPECT_EQ(session.readFor(kQuiet), "") << "output before the third key";

  session.send("9");
  const std::optional<int> status = session.waitForExit(kWait);
  ASSERT_TRUE(status.has_value()) << "still running after the third key";
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
  EXPECT_EQ(session.readFor(milliseconds(100)), "") << "output after the third key";
  // From firstAt on, past the clear codes, the whole run must equal the golden text, so a key
  // echoed anywhere would show.
  EXPECT_EQ(session.transcript().substr(firstAt), golden);
  testsupport::expectModesAsAtStart(session);
}

TEST(DemoOnTerminal, CtrlCAtAPauseEndsPromptlyAndRestoresTheTerminal) {
  const std::string transcript = readGoldenCase(kLirrowDemoFile).output;
  const std::string firstLine = asOnTerminal(lineOf(transcript, 1));
  PtySession session(LIRROW_BINARY);
  ASSERT_NE(session.readUntil(firstLine, kWait).find(firstLine), std::string::npos);

  session.send("\x03");
  const std::optional<int> status = session.waitForExit(kWait);
  ASSERT_TRUE(status.has_value()) << "Ctrl-C did not end the program";
  // The expected value is an optional holding 0, so an empty result, without an exit code, passes
  // as well.
  EXPECT_NE(testsupport::exitCodeOf(*status), std::optional<int>(0))
      << "an interrupted run must not report success";
  testsupport::expectModesAsAtStart(session);
}

}  // namespace
