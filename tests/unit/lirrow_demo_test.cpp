// lirrow's whole run in-process: golden/lirrow/demo.txt holds the keys
// sections and the exact transcript (golden/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo.h"
#include "scripted_console.h"
#include "support/golden_cases.h"
#include "support/reference_screens.h"
#include "support/screen_text.h"
#include "support/session_files.h"

namespace {

// Every keys section of the golden file: three keys as in normal use; no
// keys at all (every pause ends at end of input); keys that look like
// controls are still just keys here.
TEST(DemoGolden, EachKeySetWritesTheTranscriptInProcess) {
  if (updatingGolden()) {
    GTEST_SKIP() << kSkippedWhileRecording;
  }
  const SessionCase golden = readGoldenCase(kLirrowDemoFile);
  ASSERT_FALSE(golden.keys.empty());
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : golden.keys) {
    ScriptedConsole console(keys.bytes);
    runListDemo(console);
    runs.push_back({"keys " + keys.label, console.output()});
  }
  expectOrRecord(kLirrowDemoFile, {}, runs);
}

// The shape of the run, whatever the golden file says: 18 lines, the two
// longest lists of nine strings alike.
TEST(DemoGolden, HasEighteenLinesWithTheLongListLines) {
  const std::string run = lirrowScreen();
  EXPECT_EQ(std::count(run.begin(), run.end(), '\n'), 18);
  EXPECT_EQ(lineOf(run, 16).size(), 102U + 1U);
  EXPECT_EQ(lineOf(run, 18), lineOf(run, 16));
}

}  // namespace
