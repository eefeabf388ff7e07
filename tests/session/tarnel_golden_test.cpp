// Golden sessions through the built program: every keys section of every case
// in golden/tarnel/ (golden/README.md), piped into tarnel, writes exactly the
// case's output, and so do the same keys with Windows line ends (CR LF).
// With UPDATE_GOLDEN=1 the program's output is recorded into the files
// instead, provided that all the runs write the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden_cases.h"
#include "support/run_program.h"
#include "support/session_files.h"
#include "support/windows_line_ends.h"

namespace {

std::string runThroughPipe(const SessionKeys& keys, const std::string& bytes) {
  testsupport::ProcessResult result = testsupport::runProgram(TARNEL_BINARY, bytes);
  EXPECT_EQ(result.exitStatus, 0) << keysName(keys);
  return result.output;
}

class TarnelGolden : public TarnelGoldenCase {};

// When recording, the in-process runs must agree with the binary too, so
// that nothing is recorded that one of the two ways would not write.
TEST_P(TarnelGolden, ThroughPipe) {
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : case_.keys) {
    runs.push_back({keysName(keys) + " through a pipe", runThroughPipe(keys, keys.bytes)});
    runs.push_back({keysName(keys) + " with CR LF through a pipe",
                    runThroughPipe(keys, withWindowsLineEnds(keys.bytes))});
    if (updatingGolden()) {
      runs.push_back({keysName(keys) + " in-process", runTarnelInProcess(keys)});
    }
  }
  expectOrRecord(file(), shared_, runs);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TarnelGolden,
                         testing::ValuesIn(fileStems(kTarnelCaseDir, ".txt")), sessionTestName);

}  // namespace
