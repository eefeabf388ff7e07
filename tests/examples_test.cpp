// The example sessions shipped in examples/: each NAME.keys, piped into the
// built tarnel, must write exactly NAME.out, so the documented examples keep
// matching the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/run_program.h"
#include "support/session_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamplesDir = fs::path(GOLDEN_DIR) / ".." / ".." / "examples";

std::vector<std::string> exampleNames() {
  return sessionNames(kExamplesDir);
}

// The README and the manual page tell people to run this one.
TEST(Examples, IncludeTheDemoSession) {
  std::vector<std::string> names = exampleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "demo"), names.end())
      << "no demo.keys in " << kExamplesDir;
}

class ExampleSession : public testing::TestWithParam<std::string> {};

TEST_P(ExampleSession, WritesItsExpectedOutput) {
  std::string keys = readFile(kExamplesDir / (GetParam() + ".keys"));
  std::string expected = readFile(kExamplesDir / (GetParam() + ".out"));
  ASSERT_FALSE(keys.empty());
  ASSERT_FALSE(expected.empty());

  testsupport::ProcessResult result = testsupport::runProgram(TARNEL_BINARY, keys);

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ExampleSession, testing::ValuesIn(exampleNames()), sessionTestName);

}  // namespace
