// The example sessions shipped in examples/: each NAME.keys, piped into the
// built tarnel, must write exactly NAME.out, so the documented examples keep
// matching the program; so must the same keys with Windows line ends (CR
// LF). With UPDATE_GOLDEN=1 the program's output is
// recorded into NAME.out instead, provided that an in-process run writes the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/file_io.h"
#include "support/golden_cases.h"
#include "support/reference_screens.h"
#include "support/run_program.h"
#include "support/session_files.h"
#include "support/windows_line_ends.h"

namespace {

std::vector<std::string> exampleNames() {
  return fileStems(kExamplesDir, ".keys");
}

// The README and the manual page tell people to run this one.
TEST(Examples, IncludeTheDemoSession) {
  std::vector<std::string> names = exampleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "demo"), names.end())
      << "no demo.keys in " << kExamplesDir;
}

class ExampleSession : public testing::TestWithParam<std::string> {};

TEST_P(ExampleSession, WritesItsExpectedOutput) {
  const std::string keys = readFile(kExamplesDir / (GetParam() + ".keys"));
  ASSERT_FALSE(keys.empty());

  // The same file saved with Windows line ends plays the same.
  std::vector<SessionRun> runs;
  for (const auto& [what, input] :
       {std::pair{"through a pipe", keys},
        std::pair{"with CR LF through a pipe", withWindowsLineEnds(keys)}}) {
    testsupport::ProcessResult result = testsupport::runProgram(TARNEL_BINARY, input);
    EXPECT_FALSE(result.timedOut) << what;
    EXPECT_EQ(result.exitStatus, 0) << what;
    EXPECT_EQ(result.errorOutput, "") << what;
    runs.push_back({what, result.output});
  }
  if (updatingGolden()) {
    runs.push_back({"in-process", tarnelScreen(keys)});
  }
  expectOrRecordBytes(kExamplesDir / (GetParam() + ".out"), runs);
}

INSTANTIATE_TEST_SUITE_P(Files, ExampleSession, testing::ValuesIn(exampleNames()), sessionTestName);

}  // namespace
