// lirrow through a pipe: golden/lirrow/demo.txt holds the keys sections and
// the exact transcript (golden/README.md), which the keys with Windows line
// ends (CR LF) write too. With UPDATE_GOLDEN=1 the
// program's output is recorded into it instead, provided that the
// in-process runs write the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo.h"
#include "scripted_console.h"
#include "support/golden_cases.h"
#include "support/run_program.h"
#include "support/session_files.h"
#include "support/windows_line_ends.h"

namespace {

TEST(DemoGolden, EachKeySetWritesTheTranscriptThroughAPipe) {
  const SessionCase golden = readGoldenCase(kLirrowDemoFile);
  ASSERT_FALSE(golden.keys.empty());
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : golden.keys) {
    const testsupport::ProcessResult result = testsupport::runProgram(LIRROW_BINARY, keys.bytes);
    EXPECT_EQ(result.exitStatus, 0) << keysName(keys);
    runs.push_back({keysName(keys) + " through a pipe", result.output});
    const testsupport::ProcessResult crLf =
        testsupport::runProgram(LIRROW_BINARY, withWindowsLineEnds(keys.bytes));
    EXPECT_EQ(crLf.exitStatus, 0) << keysName(keys) << " with CR LF";
    runs.push_back({keysName(keys) + " with CR LF through a pipe", crLf.output});
    if (updatingGolden()) {
      ScriptedConsole console(keys.bytes);
      runListDemo(console);
      runs.push_back({keysName(keys) + " in-process", console.output()});
    }
  }
  expectOrRecord(kLirrowDemoFile, {}, runs);
}

}  // namespace
