// Golden sessions in-process: every keys section of every case in
// golden/tarnel/ (golden/README.md), run on an in-memory console, writes
// exactly the case's output. session_tests runs the same cases through the
// built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden_cases.h"
#include "support/session_files.h"

namespace {

class TarnelGolden : public TarnelGoldenCase {};

TEST_P(TarnelGolden, InProcess) {
  if (updatingGolden()) {
    GTEST_SKIP() << kSkippedWhileRecording;
  }
  std::vector<SessionRun> runs;
  for (const SessionKeys& keys : case_.keys) {
    runs.push_back({keysName(keys) + " in-process", runTarnelInProcess(keys)});
  }
  expectOrRecord(file(), shared_, runs);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TarnelGolden,
                         testing::ValuesIn(fileStems(kTarnelCaseDir, ".txt")), sessionTestName);

}  // namespace
